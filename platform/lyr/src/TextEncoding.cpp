#include "TextEncoding.h"

#include <CoreFoundation/CFStringEncodingExt.h>

#include <algorithm>
#include <utility>

namespace lyrica {

namespace {

bool EncodingNamed(const std::string& name, CFStringEncoding& out)
{
    static const std::pair<const char*, CFStringEncoding> kEncodings[] = {
        {"UTF-8", kCFStringEncodingUTF8},          {"MacRoman", kCFStringEncodingMacRoman},
        {"ISOLatin1", kCFStringEncodingISOLatin1}, {"ASCII", kCFStringEncodingASCII},
        {"ShiftJIS", kCFStringEncodingShiftJIS},
    };
    for (auto& [ours, encoding] : kEncodings) {
        if (name == ours) {
            out = encoding;
            return true;
        }
    }
    return false;
}

// The string's bytes in the encoding; lossByte 0 makes a missing character fail the conversion.
// A long text is converted in pieces, so that no more than its result is held at once.
bool Bytes(CFStringRef text, CFStringEncoding encoding, UInt8 lossByte, std::string& out)
{
    constexpr CFIndex kPiece = 1 << 16;
    const CFIndex length = CFStringGetLength(text);
    std::string bytes;
    bytes.reserve(size_t(length));
    for (CFIndex start = 0; start < length;) {
        CFIndex end = std::min(length, start + kPiece);
        // A surrogate pair stays in one piece.
        if (end < length && (CFStringGetCharacterAtIndex(text, end - 1) & 0xFC00) == 0xD800) --end;
        const CFRange range = CFRangeMake(start, end - start);
        CFIndex size = 0;
        if (CFStringGetBytes(text, range, encoding, lossByte, false, nullptr, 0, &size) != range.length) return false;
        const size_t at = bytes.size();
        bytes.resize(at + size_t(size));
        CFStringGetBytes(text, range, encoding, lossByte, false, reinterpret_cast<UInt8*>(bytes.data() + at), size,
                         &size);
        start = end;
    }
    out = std::move(bytes);
    return true;
}

} // namespace

bool IsKnownEncoding(const std::string& name)
{
    CFStringEncoding encoding;
    return EncodingNamed(name, encoding);
}

std::string ConvertFromUTF8(const std::string& text, const std::string& encoding)
{
    CFStringEncoding target;
    if (!EncodingNamed(encoding, target) || target == kCFStringEncodingUTF8) return text;
    CFStringRef string = CFStringCreateWithBytes(nullptr, reinterpret_cast<const UInt8*>(text.data()),
                                                 CFIndex(text.size()), kCFStringEncodingUTF8, false);
    if (!string) return text;
    std::string out;
    Bytes(string, target, '?', out);
    CFRelease(string);
    return out;
}

bool MacRomanBytes(CFStringRef text, std::string& out)
{
    return Bytes(text, kCFStringEncodingMacRoman, 0, out);
}

bool UTF8Bytes(CFStringRef text, std::string& out)
{
    return Bytes(text, kCFStringEncodingUTF8, 0, out);
}

} // namespace lyrica
