// A long CFString's bytes in an encoding, converted a piece at a time, so that a reader never
// holds a second whole copy of the text beside the one it builds.
#pragma once

#include <CoreFoundation/CFString.h>

#include <cstddef>
#include <functional>
#include <string>

namespace platform::cf {

// Hands the string's bytes in the encoding to take, in pieces of a few hundred kilobytes at most
// (a surrogate pair is never split). lossByte stands in for a character the encoding lacks; with
// lossByte 0 such a character (in UTF-8, a lone surrogate) fails the conversion: false, and take
// has been handed nothing. A null string is empty.
bool StringBytesInPieces(CFStringRef string, CFStringEncoding encoding, UInt8 lossByte,
                         const std::function<void(const char* bytes, size_t size)>& take);
// The string's bytes in the encoding, gathered from those pieces; false, out untouched, when the
// conversion fails as above.
bool StringBytes(CFStringRef string, CFStringEncoding encoding, UInt8 lossByte, std::string& out);

}  // namespace platform::cf
