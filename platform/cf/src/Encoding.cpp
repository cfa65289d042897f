// Byte encodings of CFString.
#include "Encoding.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <iconv.h>
#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace platform::cf::encoding {

namespace {

// Marks a table slot whose byte has no mapping. Decode fails on such a byte, and Encode finds no
// reverse entry for it.
constexpr char16_t kUnmapped = 0xFFFF;

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// One iconv conversion descriptor for the life of a call.
class Iconv
{
public:
    // iconv_open returns iconv_t(-1) on failure, which valid() checks before any conversion.
    Iconv(const char* to, const char* from) : mHandle(iconv_open(to, from)) {}
    ~Iconv()
    {
        if (valid()) iconv_close(mHandle);
    }
    Iconv(const Iconv&) = delete;
    Iconv& operator=(const Iconv&) = delete;
    bool valid() const { return mHandle != iconv_t(-1); }
    // Converts all of input; false on any invalid or incomplete sequence.
    bool convert(const char* input, size_t length, std::string& out)
    {
        // Resets the shift state, so one character's conversion never depends on an earlier call
        // on the same descriptor.
        iconv(mHandle, nullptr, nullptr, nullptr, nullptr);
        char* in = const_cast<char*>(input);
        size_t inLeft = length;
        char buffer[256];
        while (inLeft > 0) {
            char* outPtr = buffer;
            size_t outLeft = sizeof buffer;
            // Output comes in 256-byte chunks. E2BIG only means the chunk filled, so the loop
            // keeps going.
            size_t result = iconv(mHandle, &in, &inLeft, &outPtr, &outLeft);
            out.append(buffer, size_t(outPtr - buffer));
            // Any other error, such as an invalid or incomplete sequence, fails the call. Bytes
            // converted before the error have already been appended to out.
            if (result == size_t(-1) && errno != E2BIG) return false;
        }
        char* outPtr = buffer;
        size_t outLeft = sizeof buffer;
        // A final call with no input flushes any closing shift sequence the encoding needs.
        if (iconv(mHandle, nullptr, nullptr, &outPtr, &outLeft) == size_t(-1)) return false;
        out.append(buffer, size_t(outPtr - buffer));
        return true;
    }

private:
    iconv_t mHandle;
};

// A single-byte encoding: byte -> UTF-16 unit (kUnmapped when undefined) and back.
struct ByteTable
{
    std::array<char16_t, 256> toUnicode{};
    std::unordered_map<char16_t, UInt8> fromUnicode;
};

const char* IconvName(CFStringEncoding encoding)
{
    switch (encoding) {
    case kCFStringEncodingMacRoman: return "MACINTOSH";
    case kCFStringEncodingMacCentralEurRoman: return "MAC-CENTRALEUROPE";
    case kCFStringEncodingISOLatin2: return "ISO-8859-2";
    case kCFStringEncodingISOLatin5: return "ISO-8859-9";
    case kCFStringEncodingWindowsLatin1: return "CP1252";
    case kCFStringEncodingWindowsLatin2: return "CP1250";
    case kCFStringEncodingWindowsLatin5: return "CP1254";
    case kCFStringEncodingShiftJIS:
    case kCFStringEncodingDOSJapanese: return "CP932";
    default: return nullptr;
    }
}

bool IsSingleByte(CFStringEncoding encoding)
{
    switch (encoding) {
    case kCFStringEncodingMacRoman:
    case kCFStringEncodingMacCentralEurRoman:
    case kCFStringEncodingISOLatin1:
    case kCFStringEncodingISOLatin2:
    case kCFStringEncodingISOLatin5:
    case kCFStringEncodingWindowsLatin1:
    case kCFStringEncodingWindowsLatin2:
    case kCFStringEncodingWindowsLatin5:
    case kCFStringEncodingASCII: return true;
    default: return false;
    }
}

ByteTable BuildTable(CFStringEncoding encoding)
{
    ByteTable table;
    // Every byte starts unmapped. Only bytes that convert to a single unit get filled in.
    table.toUnicode.fill(kUnmapped);
    if (encoding == kCFStringEncodingASCII || encoding == kCFStringEncodingISOLatin1) {
        // ASCII maps 0x00 to 0x7F to the same units and leaves 0x80 to 0xFF unmapped. Latin-1 maps
        // all 256 bytes to the same units.
        int last = encoding == kCFStringEncodingASCII ? 0x7F : 0xFF;
        for (int byte = 0; byte <= last; ++byte) table.toUnicode[byte] = char16_t(byte);
    } else {
        Iconv cd("UTF-16LE", IconvName(encoding));
        // Each byte is converted on its own. If iconv lacks the encoding, valid() is false and
        // every byte stays unmapped.
        for (int byte = 0; cd.valid() && byte < 256; ++byte) {
            char in = char(byte);
            std::string out;
            // Only a result of exactly one UTF-16LE unit (two bytes) counts. The unit is put
            // together low byte first.
            if (cd.convert(&in, 1, out) && out.size() == 2)
                table.toUnicode[byte] = char16_t(UInt8(out[0]) | (UInt8(out[1]) << 8));
        }
        if (encoding == kCFStringEncodingMacRoman) {
            // glibc's MACINTOSH table predates Apple's current mapping of these two bytes.
            table.toUnicode[0xC6] = 0x2206;
            table.toUnicode[0xF0] = 0xF8FF;
        }
    }
    // Running from 255 down means that when two bytes map to the same unit, the lower byte is
    // written last and is the one Encode produces.
    for (int byte = 255; byte >= 0; --byte)
        if (table.toUnicode[byte] != kUnmapped) table.fromUnicode[table.toUnicode[byte]] = UInt8(byte);
    return table;
}

const ByteTable& TableFor(CFStringEncoding encoding)
{
    static std::mutex lock;
    // Each encoding's table is built once and kept for the whole process. std::map nodes never
    // move on insertion, so a returned reference stays valid while other tables are added.
    static auto* tables = new std::map<CFStringEncoding, ByteTable>;
    std::lock_guard guard(lock);
    auto found = tables->find(encoding);
    // The build runs under the lock, so concurrent first callers build a table only once.
    if (found == tables->end()) found = tables->emplace(encoding, BuildTable(encoding)).first;
    return found->second;
}

enum class Form { kSingleByte, kUtf8, kUtf16, kUtf32, kIconv, kNone };

struct Unicode
{
    Form form;
    bool bigEndian;  // for UTF-16/32
    // False only for Unicode and UTF32: their byte order comes from a BOM, and otherwise from the
    // host (or big-endian for external bytes in Decode).
    bool fixedOrder; // the encoding names its byte order
};

constexpr bool kHostBigEndian = std::endian::native == std::endian::big;

Unicode Classify(CFStringEncoding encoding)
{
    switch (encoding) {
    case kCFStringEncodingUTF8: return {Form::kUtf8, false, true};
    case kCFStringEncodingUnicode: return {Form::kUtf16, kHostBigEndian, false};
    case kCFStringEncodingUTF16BE: return {Form::kUtf16, true, true};
    case kCFStringEncodingUTF16LE: return {Form::kUtf16, false, true};
    case kCFStringEncodingUTF32: return {Form::kUtf32, kHostBigEndian, false};
    case kCFStringEncodingUTF32BE: return {Form::kUtf32, true, true};
    case kCFStringEncodingUTF32LE: return {Form::kUtf32, false, true};
    default:
        if (IsSingleByte(encoding)) return {Form::kSingleByte, false, true};
        if (IconvName(encoding)) return {Form::kIconv, false, true};
        return {Form::kNone, false, true};
    }
}

UInt32 ReadUnit(const UInt8* p, size_t size, bool bigEndian)
{
    UInt32 value = 0;
    // Example: the bytes FE FF read as size 2 give 0xFEFF big-endian and 0xFFFE little-endian.
    for (size_t i = 0; i < size; ++i) value |= UInt32(p[i]) << (8 * (bigEndian ? size - 1 - i : i));
    return value;
}

void WriteUnit(UInt32 value, size_t size, bool bigEndian, std::string& out)
{
    for (size_t i = 0; i < size; ++i) out.push_back(char(value >> (8 * (bigEndian ? size - 1 - i : i))));
}

void AppendCodePoint(UInt32 cp, std::u16string& out)
{
    if (cp >= 0x10000) {
        cp -= 0x10000;
        // Example: U+1F600 minus 0x10000 is 0xF600, which gives the high unit 0xD800 + 0x3D =
        // 0xD83D and the low unit 0xDC00 + 0x200 = 0xDE00.
        out.push_back(char16_t(0xD800 + (cp >> 10)));
        out.push_back(char16_t(0xDC00 + (cp & 0x3FF)));
    } else {
        out.push_back(char16_t(cp));
    }
}

bool DecodeUtf8(const UInt8* p, size_t length, std::u16string& out)
{
    // Room for the units valid text makes (a unit for each lead byte, two for a 4-byte one) made
    // once, so that a long text is never copied as the string grows.
    size_t units = 0;
    for (size_t k = 0; k < length; ++k)
        units += (p[k] & 0xC0) != 0x80 ? 1 + (p[k] >= 0xF0) : 0;
    out.reserve(out.size() + units);
    size_t i = 0;
    while (i < length) {
        UInt8 lead = p[i];
        UInt32 cp;
        size_t extra;
        if (lead < 0x80) {
            out.push_back(lead);
            ++i;
            continue;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            cp = lead & 0x1F, extra = 1;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            cp = lead & 0x0F, extra = 2;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            cp = lead & 0x07, extra = 3;
        } else {
            return false;
        }
        // The last continuation byte sits at i + extra, so it must lie before length. A sequence
        // cut off at the end fails.
        if (i + extra >= length) return false;
        for (size_t k = 1; k <= extra; ++k) {
            if ((p[i + k] & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (p[i + k] & 0x3F);
        }
        static constexpr UInt32 kMinimum[] = {0, 0x80, 0x800, 0x10000};
        // Rejects overlong forms (E0 80 80 decodes to 0, below 0x800), values past U+10FFFF, and
        // encoded surrogates (ED A0 80 decodes to 0xD800).
        if (cp < kMinimum[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        AppendCodePoint(cp, out);
        i += extra + 1;
    }
    return true;
}

// The code point of the character at chars[i] and how many units it takes; an unpaired
// surrogate is answered as itself.
UInt32 CodePointAt(const char16_t* chars, size_t count, size_t i, size_t& units)
{
    // A high surrogate forms a pair only when a low surrogate follows inside count. Otherwise it
    // is returned alone with units 1.
    if (IsHighSurrogate(chars[i]) && i + 1 < count && IsLowSurrogate(chars[i + 1])) {
        units = 2;
        return 0x10000 + ((UInt32(chars[i]) - 0xD800) << 10) + (UInt32(chars[i + 1]) - 0xDC00);
    }
    units = 1;
    return chars[i];
}

void AppendUtf8(UInt32 cp, std::string& out)
{
    if (cp < 0x80) {
        out.push_back(char(cp));
    } else if (cp < 0x800) {
        out.push_back(char(0xC0 | (cp >> 6)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(char(0xE0 | (cp >> 12)));
        out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(char(0xF0 | (cp >> 18)));
        out.push_back(char(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    }
}

bool IsSurrogate(UInt32 cp) { return cp >= 0xD800 && cp <= 0xDFFF; }

}  // namespace

bool IsAvailable(CFStringEncoding encoding)
{
    Unicode kind = Classify(encoding);
    if (kind.form == Form::kNone) return false;
    // Single-byte encodings other than ASCII and Latin-1 build their tables through iconv, so they
    // are available only if iconv knows them.
    const bool byIconv = kind.form == Form::kIconv || (kind.form == Form::kSingleByte && IconvName(encoding));
    if (!byIconv) return true;
    // Asked at every converter made (each PPD parse makes one): opening iconv costs more than
    // the parse of a small file, and the answer never changes, so it is found out once.
    static std::mutex lock;
    static auto* known = new std::map<CFStringEncoding, bool>;
    std::lock_guard guard(lock);
    auto found = known->find(encoding);
    if (found == known->end())
        found = known->emplace(encoding, Iconv("UTF-16LE", IconvName(encoding)).valid()).first;
    return found->second;
}

bool Decode(CFStringEncoding encoding, const UInt8* bytes, size_t length, bool external, std::u16string& out)
{
    out.clear();
    // A null bytes pointer is accepted only with length 0, which decodes to empty text.
    if (length > 0 && !bytes) return false;
    Unicode kind = Classify(encoding);
    switch (kind.form) {
    case Form::kSingleByte: {
        const ByteTable& table = TableFor(encoding);
        out.resize(length);
        for (size_t i = 0; i < length; ++i) {
            const char16_t c = table.toUnicode[bytes[i]];
            // One unmapped byte fails the whole decode and leaves out empty.
            if (c == kUnmapped) {
                out.clear();
                return false;
            }
            out[i] = c;
        }
        return true;
    }
    case Form::kUtf8:
        // The UTF-8 BOM is skipped only for external bytes. Otherwise it decodes as U+FEFF.
        if (external && length >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) {
            bytes += 3;
            length -= 3;
        }
        return DecodeUtf8(bytes, length, out);
    case Form::kUtf16:
    case Form::kUtf32: {
        size_t size = kind.form == Form::kUtf16 ? 2 : 4;
        // A length that is not a whole number of units fails. For example, 5 bytes of UTF-16 fail.
        if (length % size != 0) return false;
        bool bigEndian = kind.bigEndian;
        if (!kind.fixedOrder) {
            // The big-endian reading is tried first. The bytes FF FE read big-endian give 0xFFFE,
            // which does not match, then little-endian give 0xFEFF, so the text is little-endian.
            // With no BOM, external bytes are big-endian and internal ones keep host order.
            if (length >= size && ReadUnit(bytes, size, true) == 0xFEFF) {
                bigEndian = true, bytes += size, length -= size;
            } else if (length >= size && ReadUnit(bytes, size, false) == 0xFEFF) {
                bigEndian = false, bytes += size, length -= size;
            } else if (external) {
                bigEndian = true;
            }
        }
        out.reserve(length / size);
        for (size_t i = 0; i < length; i += size) {
            UInt32 unit = ReadUnit(bytes + i, size, bigEndian);
            if (size == 2) {
                // UTF-16 units are copied unchecked, so unpaired surrogates pass through.
                out.push_back(char16_t(unit));
            } else {
                // A UTF-32 unit past U+10FFFF or inside the surrogate range fails the decode. Any
                // other unit becomes one or two UTF-16 units.
                if (unit > 0x10FFFF || IsSurrogate(unit)) return false;
                AppendCodePoint(unit, out);
            }
        }
        return true;
    }
    case Form::kIconv: {
        Iconv cd("UTF-16LE", IconvName(encoding));
        std::string utf16;
        if (!cd.valid() || !cd.convert(reinterpret_cast<const char*>(bytes), length, utf16)) return false;
        // The iconv output is UTF-16LE, so each unit is put together low byte first.
        for (size_t i = 0; i + 1 < utf16.size(); i += 2)
            out.push_back(char16_t(UInt8(utf16[i]) | (UInt8(utf16[i + 1]) << 8)));
        return true;
    }
    case Form::kNone: break;
    }
    return false;
}

size_t Encode(CFStringEncoding encoding, const char16_t* chars, size_t count, UInt8 lossByte, bool external,
              size_t maxBytes, std::string& out)
{
    out.clear();
    Unicode kind = Classify(encoding);
    // An unknown encoding converts nothing and returns 0.
    if (kind.form == Form::kNone) return 0;
    // Every character takes a byte at least: room for that made once, so that a long text in a
    // one-byte form is never copied as the bytes grow.
    out.reserve(std::min(count, maxBytes));
    const ByteTable* table = kind.form == Form::kSingleByte ? &TableFor(encoding) : nullptr;
    std::unique_ptr<Iconv> cd;
    if (kind.form == Form::kIconv) {
        // Reversed direction from Decode: the input is UTF-16LE and the output is the named
        // encoding.
        cd = std::make_unique<Iconv>(IconvName(encoding), "UTF-16LE");
        if (!cd->valid()) return 0;
    }
    size_t unitSize = kind.form == Form::kUtf16 ? 2 : kind.form == Form::kUtf32 ? 4 : 0;
    if (external && unitSize && !kind.fixedOrder) {
        // The BOM is written in host order, only for external Unicode or UTF32. If maxBytes has no
        // room for it, nothing is converted.
        if (unitSize > maxBytes) return 0;
        WriteUnit(0xFEFF, unitSize, kind.bigEndian, out);
    }
    size_t converted = 0;
    std::string piece;
    // Works one character at a time, so the return value counts the UTF-16 units consumed, not the
    // bytes written.
    while (converted < count) {
        size_t units;
        UInt32 cp = CodePointAt(chars, count, converted, units);
        piece.clear();
        bool mapped = true;
        switch (kind.form) {
        case Form::kSingleByte: {
            // A surrogate pair (units 2) never has a single-byte mapping, so it counts as
            // unmapped.
            auto found = units == 1 ? table->fromUnicode.find(char16_t(cp)) : table->fromUnicode.end();
            if (found == table->fromUnicode.end()) mapped = false;
            else piece.push_back(char(found->second));
            break;
        }
        case Form::kUtf8:
            if (IsSurrogate(cp)) mapped = false;
            else AppendUtf8(cp, piece);
            break;
        case Form::kUtf16:
            // UTF-16 output copies the units as they are, unpaired surrogates included, so it
            // never reports a loss.
            for (size_t k = 0; k < units; ++k) WriteUnit(chars[converted + k], 2, kind.bigEndian, piece);
            break;
        case Form::kUtf32:
            if (IsSurrogate(cp)) mapped = false;
            else WriteUnit(cp, 4, kind.bigEndian, piece);
            break;
        case Form::kIconv: {
            std::string in;
            // Each character goes to iconv alone as little-endian units, so an unmappable
            // character is caught by itself instead of failing the whole text.
            for (size_t k = 0; k < units; ++k) WriteUnit(chars[converted + k], 2, false, in);
            mapped = cd->convert(in.data(), in.size(), piece);
            if (!mapped) piece.clear();
            break;
        }
        case Form::kNone: break;
        }
        if (!mapped) {
            // With lossByte 0 the first unmappable character stops the conversion, and the return
            // value counts only the characters before it. Otherwise that character becomes one
            // lossByte.
            if (lossByte == 0) break;
            piece.assign(1, char(lossByte));
        }
        // A character whose bytes would pass maxBytes stops the loop before any of them is
        // written, so a character is never split. Example with maxBytes 5 and UTF-8 "aé€": a and é
        // take 3 bytes, € would make 6, so 2 units are converted.
        if (out.size() + piece.size() > maxBytes) break;
        out += piece;
        converted += units;
    }
    return converted;
}

bool EncodeAll(CFStringEncoding encoding, const std::u16string& text, std::string& out)
{
    // True only when every unit converted. With lossByte 0 any unmappable character makes the
    // count come up short.
    return Encode(encoding, text.data(), text.size(), 0, false, SIZE_MAX, out) == text.size();
}

size_t MaxBytesPerUnit(CFStringEncoding encoding)
{
    switch (Classify(encoding).form) {
    case Form::kSingleByte: return 1;
    // A BMP unit needs at most 3 UTF-8 bytes. A surrogate pair needs 4 bytes for 2 units, which
    // stays within 3 per unit.
    case Form::kUtf8: return 3;
    case Form::kUtf16: return 2;
    case Form::kUtf32: return 4;
    case Form::kIconv: return 2;
    case Form::kNone: break;
    }
    return 0;
}

std::u16string FromUtf8(const std::string& text)
{
    std::u16string out;
    const auto* bytes = reinterpret_cast<const UInt8*>(text.data());
    // Bytes that are not valid UTF-8 are read as MacRoman instead. Decode clears out first, so if
    // that also fails the result is empty.
    if (!Decode(kCFStringEncodingUTF8, bytes, text.size(), false, out))
        Decode(kCFStringEncodingMacRoman, bytes, text.size(), false, out);
    return out;
}

std::string ToUtf8(const std::u16string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size();) {
        size_t units;
        UInt32 cp = CodePointAt(text.data(), text.size(), i, units);
        // Unpaired surrogates become U+FFFD, so the result is always well-formed UTF-8.
        AppendUtf8(IsSurrogate(cp) ? 0xFFFD : cp, out);
        i += units;
    }
    return out;
}

}  // namespace platform::cf::encoding
