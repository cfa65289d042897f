// Text conversions of the toolbox: CFString, UTF-16, UTF-8, Pascal strings and bytes in the
// application text encoding.
#pragma once

#include <MacTypes.h>
#include <CoreFoundation/CoreFoundation.h>

#include <string>
#include <string_view>

namespace toolbox::detail {

std::u16string U16(CFStringRef string);  // "" for NULL
CFStringRef MakeCFString(const std::u16string& text);  // +1
std::string Utf8(const std::u16string& text);
std::string Utf8(CFStringRef string);
// Malformed sequences become U+FFFD.
std::u16string FromUtf8(std::string_view text);

CFStringEncoding AppEncoding();
// Bytes in the encoding; false (and nothing) when a character can't be represented, unless a
// loss byte is given to stand for it.
bool ToBytes(const std::u16string& text, CFStringEncoding encoding, std::string& bytes, UInt8 lossByte = 0);
// "" when the bytes are not valid in the encoding.
std::u16string FromBytes(const void* bytes, size_t length, CFStringEncoding encoding);
std::u16string FromPascal(ConstStr255Param text);
// "'abcd'" for a four-character code ("0" for none).
std::string FourCC(OSType code);
// Characters that the application encoding can't hold make the result empty; at most 255 bytes.
void ToPascal(const std::u16string& text, Str255 out);

}  // namespace toolbox::detail
