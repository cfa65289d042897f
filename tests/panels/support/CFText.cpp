/*
 * Turns CF values into values the panel tests compare: a CFString's UTF-8 text, a file URL from a
 * POSIX path, and two parallel arrays as (title, value) pairs. Adopt and AdoptSummary build on
 * Text and then release what they were given, so callers hand them a reference they no longer
 * need.
 */
#include "CFText.h"

#include <gtest/gtest.h>

#include <cstring>

namespace panel_test {

std::string Text(CFStringRef string)
{
    if (!string) return "<null>";
    // The buffer holds the worst-case UTF-8 byte count for the string's length, plus one byte for
    // the terminator CFStringGetCString writes.
    CFIndex size = CFStringGetMaximumSizeForEncoding(CFStringGetLength(string), kCFStringEncodingUTF8) + 1;
    std::string text(size_t(size), '\0');
    if (!CFStringGetCString(string, text.data(), size, kCFStringEncodingUTF8)) return "<unconvertible>";
    // The buffer is usually longer than the text, so the string is cut at the first terminator.
    text.resize(std::strlen(text.c_str()));
    return text;
}

std::string Adopt(CFStringRef string)
{
    std::string text = Text(string);
    if (string) CFRelease(string);
    return text;
}

CFURLRef FileURL(const std::string& path, bool isDirectory)
{
    CFStringRef text = CFStringCreateWithCString(kCFAllocatorDefault, path.c_str(), kCFStringEncodingUTF8);
    CFURLRef url =
        CFURLCreateWithFileSystemPath(kCFAllocatorDefault, text, kCFURLPOSIXPathStyle, isDirectory);
    CFRelease(text);
    return url;
}

SummaryLines AdoptSummary(CFArrayRef titles, CFArrayRef values)
{
    SummaryLines lines;
    // The two arrays come together, a value for each title.
    EXPECT_EQ(titles == nullptr, values == nullptr);
    if (titles && values) {
        EXPECT_EQ(CFArrayGetCount(titles), CFArrayGetCount(values));
    }
    for (CFIndex i = 0; titles && values && i < CFArrayGetCount(titles) && i < CFArrayGetCount(values); ++i)
        lines.emplace_back(Text(static_cast<CFStringRef>(CFArrayGetValueAtIndex(titles, i))),
                           Text(static_cast<CFStringRef>(CFArrayGetValueAtIndex(values, i))));
    if (titles) CFRelease(titles);
    if (values) CFRelease(values);
    return lines;
}

} // namespace panel_test
