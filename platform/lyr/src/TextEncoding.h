// The text encodings of the simulated servers: every text goes to the callers as Mac Roman bytes except
// localized texts, which go in their session's encoding. Conversions use the platform's CFString tables,
// the ones the callers decode with.
#pragma once

#include <CoreFoundation/CoreFoundation.h>

#include <string>

namespace lyrica {

// The encodings a localization session can name.
bool IsKnownEncoding(const std::string& name);
// Converts UTF-8 text into the named encoding; characters it can't hold become '?'.
std::string ConvertFromUTF8(const std::string& text, const std::string& encoding);
// The string as Mac Roman bytes; false when it holds a character Mac Roman lacks.
bool MacRomanBytes(CFStringRef text, std::string& out);
// The string as UTF-8, exactly as long as it needs; false for a lone surrogate.
bool UTF8Bytes(CFStringRef text, std::string& out);

} // namespace lyrica
