// TextConverter against Python's codecs, hexadecimal substrings and in-place conversion.
#include "PPDUtils/TextConverter.h"

#include <CoreServices/MacMemory.h>

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The two texts a PPD model hands to the converter.
struct FakePPD
{
    // Only borrowed pointers are stored, to strings that outlive each converter in these tests.
    const char* encoding;
    const char* version;
    const char* LanguageEncoding() const { return encoding; }
    const char* LanguageVersion() const { return version; }
};

// UTF-8 as a Text Encoding Converter value, the output encoding used by most converters here.
const TextEncoding kUTF8 = CreateTextEncoding(kTextEncodingUnicodeDefault, 0, kUnicodeUTF8Format);

// Takes ownership of string and releases it. A null string returns "<null>", so it cannot be
// mistaken for an empty result. Four bytes per UTF-16 unit is enough room for UTF-8.
std::string Utf8(CFStringRef string)
{
    std::string out;
    if (!string)
        return "<null>";
    std::vector<char> buffer(size_t(CFStringGetLength(string)) * 4 + 1);
    if (CFStringGetCString(string, buffer.data(), CFIndex(buffer.size()), kCFStringEncodingUTF8))
        out = buffer.data();
    CFRelease(string);
    return out;
}

// Reads the hex text two digits per byte; a trailing odd digit is dropped.
std::string FromHex(const std::string& hex)
{
    std::string out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(char(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return out;
}

// Each line: declared encoding name, PPD string (hex), expected text as UTF-8 (hex), or "-"
// when Python can't decode it (the converter then answers the empty string).
const char kOracle[] = R"(
import codecs, random
codecs_by_name = {"MacStandard": "mac_roman", "ISOLatin1": "latin_1", "ISOLatin2": "iso8859_2",
                  "ISOLatin5": "iso8859_9", "WindowsANSI": "cp1252", "JIS83-RKSJ": "cp932"}
texts = {"MacStandard": "Caf\u00e9 \u2206 \u00fc\u00df", "ISOLatin1": "Caf\u00e9 \u00e0 la cr\u00e8me",
         "ISOLatin2": "Za\u017c\u00f3\u0142\u0107 g\u0119\u015bl\u0105 ja\u017a\u0144",
         "ISOLatin5": "\u011e\u00fcne\u015f \u0130stanbul", "WindowsANSI": "\u20ac 5 \u2013 \u201cquoted\u201d",
         "JIS83-RKSJ": "\u65e5\u672c\u8a9e \uff71\uff72 ABC \uff5e\uffe0\uffe1\uffe2\u2225\uff0d"}
def line(name, raw):
    try:
        expected = raw.decode(codecs_by_name[name]).encode("utf-8").hex()
    except UnicodeDecodeError:
        expected = "-"
    print(name, raw.hex(), expected, sep="\t")
rng = random.Random(1104)
for name, codec in codecs_by_name.items():
    if codec != "cp932":
        for b in range(0x20, 0x100):
            if b not in (0x3C,):
                line(name, bytes([b]))
        for _ in range(20):
            line(name, bytes([rng.randrange(0x20, 0x100) for _ in range(12)]).replace(b"<", b"("))
    encoded = texts[name].encode(codec)
    line(name, encoded)
    # The same text with every byte above 0x7F written as a hexadecimal substring.
    hexed = b"".join(b"<%02X>" % c if c > 0x7F else bytes([c]) for c in encoded)
    print(name, hexed.hex(), texts[name].encode("utf-8").hex(), sep="\t")
    spaced = b"".join(b"< %x\t%x >" % (c >> 4, c & 15) if c > 0x7F else bytes([c]) for c in encoded)
    print(name, spaced.hex(), texts[name].encode("utf-8").hex(), sep="\t")
)";

// The oracle seeds its random generator, so it prints the same lines on every run. Per codec other
// than cp932 it prints 223 single bytes (0x3C, '<', is skipped because it opens a hexadecimal
// substring), 20 random lines and 3 text lines. That makes 5 × 246 + 3 = 1233 lines.
TEST(TextConverter, DecodesEveryDeclaredEncodingAsPythonsCodecsDo)
{
    const auto oracle = testsupport::RunPython(kOracle);
    ASSERT_EQ(0, oracle.status) << oracle.out;
    std::istringstream lines(oracle.out);
    std::string line;
    int checked = 0;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string name, input, expected;
        fields >> name >> input >> expected;
        // Each line gets a fresh converter for its declared encoding, with the language version
        // fixed to English.
        FakePPD ppd{name.c_str(), "English"};
        TextConverter converter(&ppd, kUTF8);
        const std::string text = FromHex(input);
        EXPECT_EQ(expected == "-" ? "" : FromHex(expected), Utf8(converter.ConvertToCFString(text.c_str())))
            << name << " " << input;
        ++checked;
    }
    // More than 1000 lines rules out a run where the oracle printed only part of its output.
    EXPECT_GT(checked, 1000);
}

// DehexBufferFill returns the bytes written, terminator included. Spaces and tabs inside a group
// are skipped, <> writes nothing, and <00> writes a NUL that still counts. At the first malformed
// group, decoding stops and the rest is copied as written, so in "a<4>b<41>" even <41> stays
// literal.
TEST(TextConverter, MalformedHexadecimalSubstringsKeepTheRestAsWritten)
{
    const struct
    {
        const char* text;
        std::string decoded;
        OSStatus status;
    } cases[] = {
        {"Caf<E9>", "Caf\xE9", noErr},
        {"<48 65>llo", "Hello", noErr},
        {"<>x", "x", noErr},
        {"<00>x", std::string("\0x", 2), noErr},
        {"a<4>b<41>", "a<4>b<41>", kTextConverterMalformedHex},
        {"a<41><4G>c", "aA<4G>c", kTextConverterMalformedHex},
        {"end<41", "end<41", kTextConverterMalformedHex},
        {"end<", "end<", kTextConverterMalformedHex},
        {"at the end <4142>", "at the end AB", noErr},
    };
    for (const auto& c : cases) {
        // Exactly the text's size: the decoding never writes past it.
        const size_t size = std::strlen(c.text) + 1;
        std::unique_ptr<char[]> out(new char[size]);
        OSStatus status = noErr;
        const long written = TextConverter::DehexBufferFill(c.text, out.get(), status);
        EXPECT_EQ(c.status, status) << c.text;
        ASSERT_EQ(long(c.decoded.size()) + 1, written) << c.text;
        EXPECT_EQ(c.decoded, std::string(out.get(), c.decoded.size())) << c.text;
        EXPECT_EQ('\0', out[size_t(written) - 1]);
    }
}

TEST(TextConverter, UnknownEncodingNamesReadStringsAsUTF8)
{
    // Unknown names and null both map to kTextEncodingUnknown. The converter then has no TEC, yet
    // ConvertToCFString still decodes hex groups and reads the bytes as UTF-8.
    EXPECT_EQ(TextEncoding(kTextEncodingUnknown), TextConverter::LanguageStringToEncoding("UTF8"));
    EXPECT_EQ(TextEncoding(kTextEncodingUnknown), TextConverter::LanguageStringToEncoding(nullptr));
    EXPECT_EQ(TextEncoding(kTextEncodingShiftJIS), TextConverter::LanguageStringToEncoding("JIS83-RKSJ"));

    FakePPD ppd{"UTF8", "English"};
    TextConverter converter(&ppd);
    EXPECT_FALSE(converter.ValidConverter());
    EXPECT_EQ("caf\xC3\xA9", Utf8(converter.ConvertToCFString("caf<C3A9>")));
    EXPECT_EQ("", Utf8(converter.ConvertToCFString(nullptr)));
    char text[] = "abc";
    EXPECT_EQ(noErr, converter.Convert(text, sizeof text));  // no converter: the status stays

    testing::internal::CaptureStdout();
    // For "UTF-8" the lookup prints a diagnostic line with the encoding in hex and decimal; the
    // test pins that exact text.
    const TextEncoding utf8 = TextConverter::LanguageStringToEncoding("UTF-8");
    const std::string printed = testing::internal::GetCapturedStdout();
    char expected[80];
    std::snprintf(expected, sizeof expected, "CFStringGetMostCompatibleMacStringEncoding theEncoding = %x (%d)\n", utf8,
                  int(utf8));
    EXPECT_EQ(expected, printed);
    FakePPD declared{"UTF-8", "English"};
    testing::internal::CaptureStdout();
    TextConverter utf8Converter(&declared, kUTF8);
    // The constructor prints the same line, which is captured here only to keep it off the output.
    testing::internal::GetCapturedStdout();
    EXPECT_EQ("\xE6\x97\xA5", Utf8(utf8Converter.ConvertToCFString("\xE6\x97\xA5")));
}

// The expected text of bytes decoded with a Python codec, as UTF-8.
std::string PythonDecode(const std::string& codec, const std::string& bytes)
{
    std::string hex;
    for (unsigned char c : bytes) {
        char two[3];
        std::snprintf(two, sizeof two, "%02x", c);
        hex += two;
    }
    const auto result = testsupport::RunPython("import sys\nsys.stdout.buffer.write(bytes.fromhex('" + hex +
                                               "').decode('" + codec + "').encode('utf-8'))\n");
    EXPECT_EQ(0, result.status);
    return result.out;
}

TEST(TextConverter, ConvertKeepsTheDeclaredEncodingOnlyForTheListedLanguages)
{
    const std::string latin2 = "\xA3\xF3" "d\xBF <B1>";
    const struct
    {
        const char* version;
        const char* codec;
    } cases[] = {{"Polish", "iso8859_2"}, {"Japanese", "iso8859_2"}, {"French", "mac_roman"}, {"polish", "mac_roman"}};
    for (const auto& c : cases) {
        FakePPD ppd{"ISOLatin2", c.version};
        TextConverter converter(&ppd, kUTF8);
        ASSERT_TRUE(converter.ValidConverter());
        char text[64];
        std::strcpy(text, latin2.c_str());
        EXPECT_EQ(noErr, converter.Convert(text, sizeof text)) << c.version;
        // <B1> is expected as byte 0xB1 decoded with the same codec as the rest.
        EXPECT_EQ(PythonDecode(c.codec, "\xA3\xF3" "d\xBF \xB1"), text) << c.version;
    }

    FakePPD ppd{"ISOLatin1", "English"};
    TextConverter converter(&ppd, kUTF8);
    char small[6] = "\xE9\xE9\xE9\xE9";  // read as MacRoman from now on: four of U+00C8
    // 0xE9 decodes to U+00C8, which is two bytes in UTF-8. Four of them need 8 bytes, but the
    // 6-byte buffer keeps 5 and a terminator, cutting the third character in half.
    EXPECT_EQ(noErr, converter.Convert(small, sizeof small));
    EXPECT_STREQ("\xC3\x88\xC3\x88\xC3", small);  // cut to the buffer
    char malformed[] = "x<4>";
    EXPECT_EQ(kTextConverterMalformedHex, converter.Convert(malformed, sizeof malformed));
    EXPECT_STREQ("x<4>", malformed);
    char empty[] = "";
    // An empty string gives kTextConverterMalformedHex too, and a null buffer gives paramErr.
    EXPECT_EQ(kTextConverterMalformedHex, converter.Convert(empty, sizeof empty));
    EXPECT_EQ(paramErr, converter.Convert(nullptr, 4));
}

TEST(TextConverter, ConvertTextGrowsTheOutputWhenItIsFull)
{
    // This converter is built from a source encoding directly, without a PPD.
    TextConverter converter(TextEncoding(kTextEncodingISOLatin1), kUTF8);
    TECObjectRef tec = nullptr;
    ASSERT_EQ(noErr, TECCreateConverter(&tec, kTextEncodingISOLatin1, kUTF8));
    std::string input;
    for (int i = 0; i < 100; ++i)
        input += char(0xC0 + i % 60);
    Handle output = NewHandle(0);
    ByteCount read = 0, written = 0;
    ASSERT_EQ(noErr, converter.convertText(tec, input.data(), input.size(), output, &read, &written));
    EXPECT_EQ(input.size(), read);
    EXPECT_EQ(PythonDecode("latin_1", input), std::string(*output, written));
    DisposeHandle(output);
    TECDisposeConverter(tec);
}

TEST(TextConverter, CFStringToCstringFallsBackToTranslationError)
{
    CFStringRef japanese = CFStringCreateWithCString(nullptr, "\xE6\x97\xA5", kCFStringEncodingUTF8);
    CFStringRef plain = CFStringCreateWithCString(nullptr, "plain", kCFStringEncodingUTF8);
    char buffer[32];
    // A string the conversion can't represent is replaced with "Translation Error", cut to size -
    // 1 characters (5 gives "Tran"). A size of 0 leaves the buffer untouched.
    TextConverter::CFStringToCstring(plain, buffer, sizeof buffer);
    EXPECT_STREQ("plain", buffer);
    TextConverter::CFStringToCstring(japanese, buffer, sizeof buffer);
    EXPECT_STREQ("Translation Error", buffer);
    TextConverter::CFStringToCstring(japanese, buffer, 5);
    EXPECT_STREQ("Tran", buffer);
    std::strcpy(buffer, "untouched");
    TextConverter::CFStringToCstring(japanese, buffer, 0);
    EXPECT_STREQ("untouched", buffer);
    CFRelease(japanese);
    CFRelease(plain);
}

}  // namespace
