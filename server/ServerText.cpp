/*
 * Bounded readers of server answers. CopyCut truncates into a caller's buffer, and ReadInt and
 * ReadWholeInt share one strtoll parse that clamps to 32 bits. NewString, NewApplicationString and
 * EncodingNamed turn framework texts and encoding names into CoreFoundation values. None of the
 * functions keeps state.
 */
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
    // strnlen stops at size - 1, so a 10-byte text going into a buffer of 4 copies 3 bytes and
    // puts the terminator at index 3.
    size_t length = text ? strnlen(text, size - 1) : 0;
    std::memcpy(into, text ? text : "", length);
    into[length] = '\0';
}

namespace {

// The leading decimal integer strtoll reads, clamped to 32 bits; end is left after its digits.
SInt32 ReadLeadingInt(const char* text, char*& end)
{
    // Parsing as long long before clamping makes a text such as "3000000000" come back as
    // INT32_MAX rather than wrapped to a negative number.
    const long long value = std::strtoll(text, &end, 10);
    if (value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return SInt32(value);
}

} // namespace

SInt32 ReadInt(const char* text)
{
    char* end = nullptr;
    return text ? ReadLeadingInt(text, end) : 0;
}

bool ReadWholeInt(const char* text, SInt32& value)
{
    value = 0;
    if (!text) return false;
    char* end = nullptr;
    const SInt32 number = ReadLeadingInt(text, end);
    // strtoll leaves end at the start when it read no digit.
    if (end == text || *end != '\0') return false;
    value = number;
    return true;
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
