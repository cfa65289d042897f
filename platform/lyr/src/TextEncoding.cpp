/*
 * Maps the few encoding names a session may use to CFString encodings and converts text through a
 * CFString. ConvertFromUTF8 returns its input unchanged for an unknown name, for UTF-8, or for
 * bytes that are not valid UTF-8. Otherwise StringBytes produces the target bytes, with '?' for
 * characters the target lacks. MacRomanBytes and UTF8Bytes pass 0 in that position and return
 * StringBytes's result.
 */
#include "TextEncoding.h"

#include <CoreFoundation/CFStringEncodingExt.h>
#include <Platform/StringPieces.h>

#include <utility>

namespace lyrica {

namespace {

bool EncodingNamed(const std::string& name, CFStringEncoding& out)
{
    // Names are matched exactly and with case, so "utf-8" is not known.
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
    // CFStringCreateWithBytes returns NULL for invalid UTF-8, and the check below then returns the
    // bytes unconverted.
    CFStringRef string = CFStringCreateWithBytes(nullptr, reinterpret_cast<const UInt8*>(text.data()),
                                                 CFIndex(text.size()), kCFStringEncodingUTF8, false);
    if (!string) return text;
    std::string out;
    platform::cf::StringBytes(string, target, '?', out);
    // Releases the string created above, which this function owns.
    CFRelease(string);
    return out;
}

bool MacRomanBytes(CFStringRef text, std::string& out)
{
    return platform::cf::StringBytes(text, kCFStringEncodingMacRoman, 0, out);
}

bool UTF8Bytes(CFStringRef text, std::string& out)
{
    return platform::cf::StringBytes(text, kCFStringEncodingUTF8, 0, out);
}

} // namespace lyrica
