/*
 * Small builders and checks for the PPD suites: code buffers and flag lists in the forms a control
 * takes, a scoped CFString, reading a CFString back as text, both calls of a control's PostScript
 * size protocol, and a round trip of a Settings store through its flattened handle. Send and
 * ThroughFlattened report failures as gtest expectations and still return a result.
 */
#include "PPDTestSupport.h"

#include "CString.h"
#include "PPDObjects/PPDXControl.h"

#include <CoreServices/MacMemory.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace ppdtest {

unsigned char* Code(const std::string& bytes)
{
    // An empty text gives null instead of a zero-byte malloc.
    if (bytes.empty()) return nullptr;
    unsigned char* code = static_cast<unsigned char*>(malloc(bytes.size()));
    memcpy(code, bytes.data(), bytes.size());
    return code;
}

PointerList Flags(std::initializer_list<const char*> words)
{
    PointerList list;
    for (const char* word : words)
        list.PushBack(new CString(word));
    return list;
}

CFText::CFText(const char* text, CFStringEncoding encoding)
    : ref(CFStringCreateWithCString(kCFAllocatorDefault, text, encoding))
{
}

CFText::~CFText()
{
    if (ref) CFRelease(ref);
}

std::string Text(CFStringRef adopted)
{
    if (!adopted) return "<null>";
    // Text of 4096 UTF-8 bytes or more fails to convert and answers "<unconvertible>"; the string
    // is released in either case.
    char buffer[4096];
    bool ok = CFStringGetCString(adopted, buffer, sizeof buffer, kCFStringEncodingUTF8);
    CFRelease(adopted);
    return ok ? buffer : "<unconvertible>";
}

std::string Send(PPDXControl& control)
{
    // Called with null, PostScript answers the size it needs; zero or less means there is nothing
    // to send.
    const SInt32 size = control.PostScript(nullptr);
    if (size <= 0) return "";
    const size_t guard = 16;
    // Sixteen guard bytes of 0xA5 follow the granted size, e.g. size 10 gives a 26-byte buffer
    // whose bytes 10 to 25 must still be 0xA5 after the write.
    std::vector<unsigned char> buffer(size_t(size) + guard, 0xA5);
    const SInt32 written = control.PostScript(buffer.data());
    EXPECT_EQ(written, size) << "the writing call answers what the sizing call answered";
    for (size_t i = size_t(size); i < buffer.size(); ++i)
        EXPECT_EQ(buffer[i], 0xA5) << "byte " << i << " written past the granted size";
    return std::string(reinterpret_cast<char*>(buffer.data()), size_t(size));
}

std::unique_ptr<Settings> ThroughFlattened(Settings& settings)
{
    Handle flattened = nullptr;
    EXPECT_EQ(settings.GetSettingsHandle(&flattened), noErr);
    auto restored = std::make_unique<Settings>(flattened);
    // The handle is disposed right after the new store has been built from it.
    if (flattened) DisposeHandle(flattened);
    EXPECT_TRUE(restored->Valid());
    return restored;
}

} // namespace ppdtest
