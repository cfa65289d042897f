/*
 * Converts job-note texts between CFStrings and bytes in the application text encoding, and tests
 * whether a string converts without loss, so that a lossy text can be kept from being sent.
 */
#include "AppText.h"

#include <CoreServices/TextCommon.h>

#include <algorithm>
#include <vector>

CFStringRef CreateCFStringFromAppText(const std::string& text)
{
    CFStringRef string = CFStringCreateWithBytes(kCFAllocatorDefault, reinterpret_cast<const UInt8*>(text.data()),
                                                 CFIndex(text.size()), GetApplicationTextEncoding(), false);
    // Bytes that are not valid in the encoding fall back to an empty string, which keeps the
    // result non-null.
    return string ? string : CFStringCreateWithCString(kCFAllocatorDefault, "", kCFStringEncodingASCII);
}

bool CarriesAppText(CFStringRef text)
{
    if (!text) return true;
    const CFIndex length = CFStringGetLength(text);
    // Without a loss byte the conversion stops at the first character the encoding can't hold.
    return CFStringGetBytes(text, CFRangeMake(0, length), GetApplicationTextEncoding(), 0, false, nullptr, 0,
                            nullptr) == length;
}

bool CarriesAppText(const UniChar* characters, size_t count)
{
    CFStringRef text = CFStringCreateWithCharacters(kCFAllocatorDefault, characters, CFIndex(count));
    // Units that cannot be made into a string count as not carried.
    const bool carried = text && CarriesAppText(text);
    if (text) CFRelease(text);
    return carried;
}

std::string AppTextFromCFString(CFStringRef text, size_t limit)
{
    if (!text) return {};
    const CFIndex length = CFStringGetLength(text);
    // The buffer has room for four bytes per UTF-16 unit plus one. Characters that cannot be
    // converted become '?' instead of stopping the conversion, and the bytes written are then cut
    // to limit.
    std::vector<UInt8> bytes(size_t(length) * 4 + 1);
    CFIndex used = 0;
    CFStringGetBytes(text, CFRangeMake(0, length), GetApplicationTextEncoding(), '?', false, bytes.data(),
                     CFIndex(bytes.size()), &used);
    return std::string(reinterpret_cast<const char*>(bytes.data()), std::min(size_t(used), limit));
}
