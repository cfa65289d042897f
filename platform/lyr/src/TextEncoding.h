// The text encodings a simulated server can answer in, by the names the localization calls use.
#pragma once

#include <string>

namespace lyrica {

bool IsKnownEncoding(const std::string& name);
// Converts UTF-8 text into the named encoding; characters it can't hold become '?'.
std::string ConvertFromUTF8(const std::string& text, const std::string& encoding);

} // namespace lyrica
