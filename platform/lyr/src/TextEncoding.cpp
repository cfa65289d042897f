#include "TextEncoding.h"

#include <CoreFoundation/CFStringEncodingExt.h>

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
bool Bytes(CFStringRef text, CFStringEncoding encoding, UInt8 lossByte, std::string& out)
{
    CFRange all = CFRangeMake(0, CFStringGetLength(text));
    CFIndex size = 0;
    if (CFStringGetBytes(text, all, encoding, lossByte, false, nullptr, 0, &size) != all.length) return false;
    std::string bytes(size_t(size), '\0');
    CFStringGetBytes(text, all, encoding, lossByte, false, reinterpret_cast<UInt8*>(bytes.data()), size,
                     &size);
    bytes.resize(size_t(size));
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

} // namespace lyrica
