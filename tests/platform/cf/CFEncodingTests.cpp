// The encodings of CFString checked against Python's codecs.
#include <CoreFoundation/CoreFoundation.h>

#include <TestSupport.h>
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Pairs the name Python knows a codec by with the CF encoding checked against it.
struct Codec
{
    const char* python;
    CFStringEncoding encoding;
};

// These names must match the list in PythonTables' program, since the tables are keyed by codec
// name.
const Codec kSingleByteCodecs[] = {
    {"mac_roman", kCFStringEncodingMacRoman},     {"latin-1", kCFStringEncodingISOLatin1},
    {"iso8859_2", kCFStringEncodingISOLatin2},    {"iso8859_9", kCFStringEncodingISOLatin5},
    {"cp1252", kCFStringEncodingWindowsLatin1},
};

// Per codec, every code point Python can encode, with its byte.
using Table = std::map<UInt32, int>;

// Each output line is "codec byte codepoint"; bytes Python can't decode print nothing. If two
// bytes decode to one code point, the later byte wins. A failed run yields an empty map, which the
// test's size check catches.
std::map<std::string, Table> PythonTables()
{
    std::string program = "for codec in ['mac_roman', 'latin-1', 'iso8859_2', 'iso8859_9', 'cp1252']:\n"
                          "    for b in range(256):\n"
                          "        try:\n"
                          "            print(codec, b, ord(bytes([b]).decode(codec)))\n"
                          "        except UnicodeDecodeError:\n"
                          "            pass\n";
    testsupport::CommandResult result = testsupport::RunPython(program);
    std::map<std::string, Table> tables;
    std::istringstream lines(result.out);
    std::string codec;
    int byte;
    UInt32 codePoint;
    while (lines >> codec >> byte >> codePoint) tables[codec][codePoint] = byte;
    return tables;
}

CFStringRef StringOf(UInt32 codePoint)
{
    // Truncates to one UTF-16 unit, so it is only correct for BMP code points.
    UniChar unit = UniChar(codePoint);
    return CFStringCreateWithCharacters(nullptr, &unit, 1);
}

// Two lowercase digits per byte, as Python's bytes.hex() prints them; byte 10 becomes "0a". The
// 3-byte buffer holds both digits and the terminator.
std::string Hex(const std::string& bytes)
{
    std::string out;
    char digits[3];
    for (unsigned char c : bytes) {
        std::snprintf(digits, sizeof digits, "%02x", c);
        out += digits;
    }
    return out;
}

std::string HexOf(CFDataRef data)
{
    return Hex(std::string(reinterpret_cast<const char*>(CFDataGetBytePtr(data)), size_t(CFDataGetLength(data))));
}

std::string Utf8Of(CFStringRef string)
{
    // The maximum UTF-8 size plus one byte for the terminator, so any convertible string fits.
    std::vector<char> buffer(size_t(CFStringGetMaximumSizeForEncoding(CFStringGetLength(string), kCFStringEncodingUTF8)) + 1);
    if (!CFStringGetCString(string, buffer.data(), CFIndex(buffer.size()), kCFStringEncodingUTF8)) return "<unconvertible>";
    return buffer.data();
}

// Decoding each byte and encoding every BMP character agree with Python's codec, both ways.
TEST(CFEncoding, SingleByteTablesMatchPythonCodecs)
{
    std::map<std::string, Table> tables = PythonTables();
    // Fewer than five codecs means python3 failed or printed nothing usable.
    ASSERT_EQ(tables.size(), std::size(kSingleByteCodecs)) << "python3 did not answer";
    for (const Codec& codec : kSingleByteCodecs) {
        const Table& table = tables[codec.python];
        std::map<int, UInt32> byByte;
        // Inverts code point to byte into byte to code point for the decoding direction.
        for (auto [codePoint, byte] : table) byByte[byte] = codePoint;
        for (int byte = 0; byte < 256; ++byte) {
            UInt8 in = UInt8(byte);
            CFStringRef decoded = CFStringCreateWithBytes(nullptr, &in, 1, codec.encoding, false);
            auto expected = byByte.find(byte);
            if (expected == byByte.end()) {
                // A byte Python can't decode must also fail to decode here.
                EXPECT_EQ(decoded, nullptr) << codec.python << " byte " << byte;
            } else {
                ASSERT_NE(decoded, nullptr) << codec.python << " byte " << byte;
                EXPECT_EQ(CFStringGetCharacterAtIndex(decoded, 0), expected->second) << codec.python << " byte " << byte;
            }
            if (decoded) CFRelease(decoded);
        }
        // Starts at 1 because code point 0 would end the C string; 0x10000 stops at the end of the
        // BMP.
        for (UInt32 codePoint = 1; codePoint < 0x10000; ++codePoint) {
            // Lone surrogates are not characters, so neither side encodes them.
            if (codePoint >= 0xD800 && codePoint <= 0xDFFF) continue;
            CFStringRef string = StringOf(codePoint);
            // A single-byte result plus its terminator fits in the four bytes.
            char buffer[4] = {'X', 'X', 'X', 'X'};
            Boolean converted = CFStringGetCString(string, buffer, sizeof buffer, codec.encoding);
            auto expected = table.find(codePoint);
            // CF must convert exactly the code points that Python's table can encode.
            EXPECT_EQ(bool(converted), expected != table.end()) << codec.python << " U+" << std::hex << codePoint;
            if (converted && expected != table.end()) {
                EXPECT_EQ(UInt8(buffer[0]), expected->second) << codec.python << " U+" << std::hex << codePoint;
            }
            CFRelease(string);
        }
    }
}

// Shift-JIS is Windows' CP932 here (as iconv has it): texts of hiragana, katakana, kanji,
// half-width katakana, ASCII and the full-width signs where CP932 and JIS X 0208 differ, encoded as
// Python's cp932 codec encodes them and decoded back to the same text.
TEST(CFEncoding, ShiftJISTextsMatchPythonsCP932BothWays)
{
    const std::vector<std::string> texts = {"ひらがな", "カタカナ", "漢字テスト", "ABC xyz 123", "ｱｲｳｴｵ",
                                            "日本語の文章です。", "～￠￡￢∥－"};
    // One hex line per input line, so output tokens line up with texts in order.
    std::string program = "import sys\nfor line in sys.stdin.read().splitlines():\n"
                          "    print(line.encode('cp932').hex())\n";
    std::string input;
    for (const std::string& text : texts) input += text + "\n";
    testsupport::CommandResult result = testsupport::RunPython(program, input);
    ASSERT_EQ(result.status, 0) << result.out;
    std::istringstream lines(result.out);
    for (const std::string& text : texts) {
        std::string expectedHex;
        lines >> expectedHex;
        CFStringRef string = CFStringCreateWithCString(nullptr, text.c_str(), kCFStringEncodingUTF8);
        ASSERT_NE(string, nullptr);
        // 64 bytes hold the longest encoded text plus its terminator; a shorter buffer would make
        // the conversion fail.
        char buffer[64];
        ASSERT_TRUE(CFStringGetCString(string, buffer, sizeof buffer, kCFStringEncodingShiftJIS)) << text;
        // Hex reads the buffer up to its terminating NUL.
        EXPECT_EQ(Hex(buffer), expectedHex) << text;
        CFStringRef back = CFStringCreateWithCString(nullptr, buffer, kCFStringEncodingShiftJIS);
        ASSERT_NE(back, nullptr) << text;
        // Decoding the bytes back must give the original text.
        EXPECT_TRUE(CFEqual(back, string)) << text;
        CFRelease(back);
        CFRelease(string);
    }
}

// The codes where CP932 and JIS X 0208 (Python's shift_jis) read differently: they read as CP932's
// full-width forms, and the JIS forms (wave dash, cent, pound, not, double vertical line, minus)
// still write the same code, as CP932 writers do.
TEST(CFEncoding, ShiftJISReadsCP932WhereJISDiffers)
{
    struct Pin
    {
        const char* name;
        UInt8 bytes[2];
        UniChar cp932;
        UniChar jis;
    } pins[] = {
        {"wave dash", {0x81, 0x60}, 0xFF5E, 0x301C},  {"cent", {0x81, 0x91}, 0xFFE0, 0x00A2},
        {"pound", {0x81, 0x92}, 0xFFE1, 0x00A3},      {"not", {0x81, 0xCA}, 0xFFE2, 0x00AC},
        {"parallel", {0x81, 0x61}, 0x2225, 0x2016},   {"minus", {0x81, 0x7C}, 0xFF0D, 0x2212},
    };
    for (const Pin& pin : pins) {
        // Names the pin in any failure inside this iteration.
        SCOPED_TRACE(pin.name);
        CFStringRef read = CFStringCreateWithBytes(nullptr, pin.bytes, 2, kCFStringEncodingShiftJIS, false);
        ASSERT_NE(read, nullptr);
        ASSERT_EQ(CFStringGetLength(read), 1);
        EXPECT_EQ(CFStringGetCharacterAtIndex(read, 0), pin.cp932);
        CFRelease(read);
        // Both the CP932 and the JIS character must write the same two bytes.
        for (UniChar character : {pin.cp932, pin.jis}) {
            CFStringRef text = CFStringCreateWithCharacters(nullptr, &character, 1);
            char written[4] = {};
            EXPECT_TRUE(CFStringGetCString(text, written, sizeof written, kCFStringEncodingShiftJIS)) << character;
            EXPECT_EQ(std::string(written), std::string(reinterpret_cast<const char*>(pin.bytes), 2)) << character;
            CFRelease(text);
        }
    }
}

// What Shift-JIS can't carry, and a lead byte without its trail byte.
TEST(CFEncoding, ShiftJISRefusesWhatItCantCarry)
{
    // The text holds a character Shift-JIS has no code for, so the whole conversion fails.
    CFStringRef accented = CFStringCreateWithCString(nullptr, "caf\xC3\xA9", kCFStringEncodingUTF8);
    char buffer[16];
    EXPECT_FALSE(CFStringGetCString(accented, buffer, sizeof buffer, kCFStringEncodingShiftJIS));
    CFRelease(accented);
    const UInt8 truncated[] = {0x82};  // a lead byte without its trail byte
    EXPECT_EQ(CFStringCreateWithBytes(nullptr, truncated, 1, kCFStringEncodingShiftJIS, false), nullptr);
}

// The external representation is Python's 'utf-16' (byte-order mark, host order); big-endian
// text without a mark reads as big-endian.
TEST(CFEncoding, Utf16ExternalRepresentationMatchesPython)
{
    const std::string text = "Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC \xF0\x9F\x98\x80";
    // Prints three hex lines in order: with a byte-order mark in host order, then big-endian and
    // little-endian without a mark.
    std::string program = "import sys\ns = sys.stdin.read()\n"
                          "print(s.encode('utf-16').hex())\nprint(s.encode('utf-16-be').hex())\n"
                          "print(s.encode('utf-16-le').hex())\n";
    testsupport::CommandResult result = testsupport::RunPython(program, text);
    ASSERT_EQ(result.status, 0) << result.out;
    std::istringstream lines(result.out);
    std::string native, bigEndian, littleEndian;
    lines >> native >> bigEndian >> littleEndian;

    CFStringRef string = CFStringCreateWithCString(nullptr, text.c_str(), kCFStringEncodingUTF8);
    EXPECT_EQ(CFStringGetLength(string), 10);  // the emoji takes two units
    // '?' is the loss byte; the result carries a byte-order mark and matches Python's 'utf-16'
    // output.
    CFDataRef external = CFStringCreateExternalRepresentation(nullptr, string, kCFStringEncodingUnicode, '?');
    EXPECT_EQ(HexOf(external), native);

    // Both the marked form and the unmarked big-endian form must read back to the same string.
    for (const std::string& hex : {native, bigEndian}) {
        std::string bytes;
        // Reads the hex two digits at a time back into bytes.
        for (size_t i = 0; i + 1 < hex.size(); i += 2) bytes.push_back(char(std::stoi(hex.substr(i, 2), nullptr, 16)));
        CFDataRef data = CFDataCreate(nullptr, reinterpret_cast<const UInt8*>(bytes.data()), CFIndex(bytes.size()));
        CFStringRef back = CFStringCreateFromExternalRepresentation(nullptr, data, kCFStringEncodingUnicode);
        ASSERT_NE(back, nullptr);
        EXPECT_TRUE(CFEqual(back, string)) << Utf8Of(back);
        CFRelease(back);
        CFRelease(data);
    }
    CFIndex used = 0;
    std::string le(64, '\0');
    // Non-external UTF-16LE writes no mark. Ten units at two bytes each give 20 used bytes, well
    // inside the 64-byte buffer.
    CFStringGetBytes(string, CFRangeMake(0, 10), kCFStringEncodingUTF16LE, 0, false, reinterpret_cast<UInt8*>(le.data()),
                     CFIndex(le.size()), &used);
    le.resize(size_t(used));
    EXPECT_EQ(Hex(le), littleEndian);
    CFRelease(external);
    CFRelease(string);
}

// A byte-swapped external representation (mark FF FE on a big-endian reader, or the reverse)
// reads back on either byte order.
TEST(CFEncoding, ExternalRepresentationReadsEitherByteOrder)
{
    // FE FF marks big-endian and FF FE little-endian; each must read as "hi" on any host.
    const UInt8 swapped[] = {0xFE, 0xFF, 0x00, 'h', 0x00, 'i'};
    const UInt8 little[] = {0xFF, 0xFE, 'h', 0x00, 'i', 0x00};
    for (const UInt8* bytes : {swapped, little}) {
        CFDataRef data = CFDataCreate(nullptr, bytes, 6);
        CFStringRef string = CFStringCreateFromExternalRepresentation(nullptr, data, kCFStringEncodingUnicode);
        ASSERT_NE(string, nullptr);
        EXPECT_TRUE(CFEqual(string, CFSTR("hi")));
        CFRelease(string);
        CFRelease(data);
    }
}

// An unmappable character becomes the loss byte; without one the conversion stops there.
TEST(CFEncoding, GetBytesUsesTheLossByte)
{
    CFStringRef string = CFStringCreateWithCString(nullptr, "a\xE2\x82\xAC" "b", kCFStringEncodingUTF8);
    UInt8 buffer[8] = {};
    CFIndex used = 0;
    // The unmappable middle character becomes '?', so all 3 characters are converted and 3 bytes
    // used.
    EXPECT_EQ(CFStringGetBytes(string, CFRangeMake(0, 3), kCFStringEncodingISOLatin1, '?', false, buffer, 8, &used), 3);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), size_t(used)), "a?b");
    // A loss byte of 0 means no substitute, so conversion stops after 'a': 1 character, 1 byte.
    EXPECT_EQ(CFStringGetBytes(string, CFRangeMake(0, 3), kCFStringEncodingISOLatin1, 0, false, buffer, 8, &used), 1);
    EXPECT_EQ(used, 1);
    // Measuring without a buffer; a buffer too small stops before the character that does not fit.
    EXPECT_EQ(CFStringGetBytes(string, CFRangeMake(0, 3), kCFStringEncodingUTF8, 0, false, nullptr, 0, &used), 3);
    // 1 + 3 + 1 bytes for the three characters in UTF-8.
    EXPECT_EQ(used, 5);
    EXPECT_EQ(CFStringGetBytes(string, CFRangeMake(0, 3), kCFStringEncodingUTF8, 0, false, buffer, 3, &used), 1);
    // With only 3 bytes, 'a' fits but the 3-byte character after it does not.
    EXPECT_EQ(used, 1);
    CFRelease(string);
}

TEST(CFEncoding, MalformedUtf8IsRefused)
{
    // Each sequence must be refused outright; Hex prints the bytes of any that are accepted.
    const char* malformed[] = {"\xC3", "\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "ab\xFF"};
    for (const char* bytes : malformed)
        EXPECT_EQ(CFStringCreateWithCString(nullptr, bytes, kCFStringEncodingUTF8), nullptr) << Hex(bytes);
}

TEST(CFEncoding, MostCompatibleMacEncoding)
{
    struct Case
    {
        CFStringEncoding in, out;
    } cases[] = {
        {kCFStringEncodingMacRoman, kCFStringEncodingMacRoman},
        {kCFStringEncodingISOLatin1, kCFStringEncodingMacRoman},
        {kCFStringEncodingWindowsLatin1, kCFStringEncodingMacRoman},
        {kCFStringEncodingISOLatin2, kCFStringEncodingMacCentralEurRoman},
        {kCFStringEncodingShiftJIS, kCFStringEncodingMacJapanese},
        {kCFStringEncodingUTF8, kCFStringEncodingUnicode},
        {0x0FFF, kCFStringEncodingInvalidId},
    };
    for (const Case& c : cases) EXPECT_EQ(CFStringGetMostCompatibleMacStringEncoding(c.in), c.out) << std::hex << c.in;
}

}  // namespace
