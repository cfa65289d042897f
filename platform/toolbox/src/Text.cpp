/*
 * Converts text between CFString, UTF-16, UTF-8, Pascal strings and bytes in a CFString encoding,
 * with the application text encoding as the usual one. The UTF-8 routines convert by hand and
 * replace lone surrogates and malformed sequences with U+FFFD. The byte and Pascal routines go
 * through a temporary CFString that each releases before returning. FourCC formats four-character
 * codes for messages.
 */
#include "Text.h"

#include <CoreFoundation/CFStringEncodingSettings.h>

#include <vector>

namespace toolbox::detail {

std::u16string U16(CFStringRef string)
{
    if (!string) return {};
    CFIndex length = CFStringGetLength(string);
    std::u16string text(size_t(length), u'\0');
    if (length > 0) CFStringGetCharacters(string, CFRangeMake(0, length), reinterpret_cast<UniChar*>(text.data()));
    return text;
}

CFStringRef MakeCFString(const std::u16string& text)
{
    return CFStringCreateWithCharacters(kCFAllocatorDefault, reinterpret_cast<const UniChar*>(text.data()),
                                        CFIndex(text.size()));
}

std::string Utf8(const std::u16string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        // A high surrogate followed by a low one combines into one code point: D83D DE00 gives
        // 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, which is then written as the four bytes F0 9F
        // 98 80.
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c < 0xE000) {
            c = 0xFFFD;
        }
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xF0 | (c >> 18));
            out += char(0x80 | ((c >> 12) & 0x3F));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::string Utf8(CFStringRef string) { return Utf8(U16(string)); }

std::u16string FromUtf8(std::string_view text)
{
    std::u16string out;
    size_t i = 0;
    while (i < text.size()) {
        unsigned char b = static_cast<unsigned char>(text[i]);
        size_t extra = 0;
        char32_t c = b;
        // The lead byte fixes the count of continuation bytes and keeps its payload bits: C3 A9
        // starts with c = 0x03, then (0x03 << 6) | 0x29 = 0xE9.
        if ((b & 0xE0) == 0xC0) {
            extra = 1;
            c = b & 0x1F;
        } else if ((b & 0xF0) == 0xE0) {
            extra = 2;
            c = b & 0x0F;
        } else if ((b & 0xF8) == 0xF0) {
            extra = 3;
            c = b & 0x07;
        }
        bool good = b < 0x80 || extra > 0;
        for (size_t k = 1; good && k <= extra; ++k) {
            // A sequence cut short by the end of the text reads as 0, which fails the continuation
            // test.
            unsigned char n = i + k < text.size() ? static_cast<unsigned char>(text[i + k]) : 0;
            good = (n & 0xC0) == 0x80;
            c = (c << 6) | (n & 0x3F);
        }
        // On failure only the lead byte is consumed, so the next byte is tried as a fresh start;
        // UTF-8-encoded surrogates and values past U+10FFFF are refused as well.
        if (!good || c > 0x10FFFF || (c >= 0xD800 && c < 0xE000)) {
            out += char16_t(0xFFFD);
            ++i;
            continue;
        }
        i += extra + 1;
        // Code points above the BMP become a surrogate pair: 0x1F600 minus 0x10000 is 0xF600,
        // giving D83D and DE00.
        if (c >= 0x10000) {
            c -= 0x10000;
            out += char16_t(0xD800 + (c >> 10));
            out += char16_t(0xDC00 + (c & 0x3FF));
        } else {
            out += char16_t(c);
        }
    }
    return out;
}

CFStringEncoding AppEncoding() { return platform::cf::ApplicationTextEncoding(); }

bool ToBytes(const std::u16string& text, CFStringEncoding encoding, std::string& bytes, UInt8 lossByte)
{
    bytes.clear();
    if (text.empty()) return true;
    CFStringRef string = MakeCFString(text);
    if (!string) return false;
    CFIndex used = 0;
    CFRange range = CFRangeMake(0, CFIndex(text.size()));
    // The first call only measures: with no buffer it reports through used the byte count needed,
    // and it converts fewer characters than the text holds when one can't be represented and no
    // loss byte is given.
    CFIndex converted = CFStringGetBytes(string, range, encoding, lossByte, false, nullptr, 0, &used);
    bool ok = converted == CFIndex(text.size());
    if (ok) {
        bytes.resize(size_t(used));
        // The second call fills the buffer sized by the measuring call.
        CFStringGetBytes(string, range, encoding, lossByte, false, reinterpret_cast<UInt8*>(bytes.data()), used, &used);
    }
    CFRelease(string);
    if (!ok) bytes.clear();
    return ok;
}

std::u16string FromBytes(const void* bytes, size_t length, CFStringEncoding encoding)
{
    // An empty input yields "" without creating a CFString; CFStringCreateWithBytes returns NULL
    // for bytes invalid in the encoding, and U16 turns that into "".
    if (length == 0) return {};
    CFStringRef string = CFStringCreateWithBytes(kCFAllocatorDefault, static_cast<const UInt8*>(bytes),
                                                 CFIndex(length), encoding, false);
    std::u16string text = U16(string);
    if (string) CFRelease(string);
    return text;
}

std::u16string FromPascal(ConstStr255Param text)
{
    if (!text) return {};
    // The first byte of a Pascal string is its length, and the characters follow it.
    return FromBytes(text + 1, text[0], AppEncoding());
}

std::string FourCC(OSType code)
{
    if (code == 0) return "0";
    std::string text = "'";
    for (int shift = 24; shift >= 0; shift -= 8) {
        char c = char((code >> shift) & 0xFF);
        // Each byte is taken from the high byte down; unprintable bytes show as '?', so 'TEXT'
        // prints as "'TEXT'".
        text += (c >= 0x20 && c < 0x7F) ? c : '?';
    }
    return text + "'";
}

void ToPascal(const std::u16string& text, Str255 out)
{
    std::string bytes;
    // Text that can't be encoded, or that needs more than 255 bytes (300, say), becomes an empty
    // Pascal string with length byte 0.
    if (!ToBytes(text, AppEncoding(), bytes) || bytes.size() > 255) bytes.clear();
    out[0] = static_cast<unsigned char>(bytes.size());
    for (size_t i = 0; i < bytes.size(); ++i) out[i + 1] = static_cast<unsigned char>(bytes[i]);
}

}  // namespace toolbox::detail
