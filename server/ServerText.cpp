#include "ServerText.h"

#include <Carbon/Carbon.h>
#include <CoreFoundation/CFStringEncodingExt.h>

#include <climits>
#include <cstdlib>
#include <cstring>

namespace servertext {

void CopyCut(char* into, size_t size, const char* text)
{
    if (!into || size == 0) return;
    size_t length = text ? strnlen(text, size - 1) : 0;
    std::memcpy(into, text ? text : "", length);
    into[length] = '\0';
}

SInt32 ReadInt(const char* text)
{
    if (!text) return 0;
    long long value = std::strtoll(text, nullptr, 10);
    if (value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return SInt32(value);
}

CFStringRef NewString(const char* text, CFStringEncoding encoding)
{
    return text ? CFStringCreateWithCString(kCFAllocatorDefault, text, encoding) : nullptr;
}

CFStringRef NewApplicationString(const char* text)
{
    return NewString(text, GetApplicationTextEncoding());
}

CFStringEncoding EncodingNamed(const char* name)
{
    static const struct
    {
        const char* name;
        CFStringEncoding encoding;
    } kNames[] = {{"UTF-8", kCFStringEncodingUTF8},
                  {"MacRoman", kCFStringEncodingMacRoman},
                  {"ISOLatin1", kCFStringEncodingISOLatin1},
                  {"ASCII", kCFStringEncodingASCII},
                  {"ShiftJIS", kCFStringEncodingShiftJIS}};
    for (const auto& entry : kNames)
        if (name && std::strcmp(name, entry.name) == 0) return entry.encoding;
    return kCFStringEncodingInvalidId;
}

} // namespace servertext
