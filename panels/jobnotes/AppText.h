// Texts of the job-notes pane and model between CFStrings and bytes in the application text
// encoding (the encoding the PPD model's note texts are kept in).
#pragma once

#include <CoreFoundation/CoreFoundation.h>
#include <string>

// A new string (the caller releases it) of the bytes; the empty string when they are not text in
// that encoding. Never null.
CFStringRef CreateCFStringFromAppText(const std::string& text);

// The string's bytes, characters the encoding can't hold written as "?", at most limit bytes;
// "" for null. What is sent is checked with CarriesAppText first: a "?" is never sent in place of
// a character.
std::string AppTextFromCFString(CFStringRef text, size_t limit = std::string::npos);

// Every character of the string has its bytes in the application text encoding (null: true).
bool CarriesAppText(CFStringRef text);
// The same for count UTF-16 units.
bool CarriesAppText(const UniChar* characters, size_t count);
