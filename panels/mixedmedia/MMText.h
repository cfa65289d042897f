// Text helpers of the mixed-media panel: CFStrings to and from UTF-8 std::strings (the form in
// which ranges, the chapters text and the presets keep their texts), the host application's
// strings, the decimal text of an int, and the page numbers a user types.
#pragma once

#include <CoreFoundation/CoreFoundation.h>

#include <cstddef>
#include <string>

// The UTF-8 text of string when it has one of at most maxBytes bytes; false (out unchanged)
// otherwise, also for null.
bool GetUTF8Text(CFStringRef string, std::string& out, size_t maxBytes = std::string::npos);
// The UTF-8 text of string, "" for null or one that doesn't convert.
std::string UTF8Text(CFStringRef string);
// At most maxBytes bytes of the UTF-8 text, cut before a character that would not fit whole.
std::string CutUTF8Text(std::string text, size_t maxBytes);
// A new CFString of UTF-8 text; null when the bytes are not UTF-8. The caller releases it.
CFStringRef CreateCFStringFromUTF8(const std::string& text);

// The key's text in the host application's default table, the key itself when missing. The caller
// releases it.
CFStringRef CopyHostLocalizedString(CFStringRef key);

// The decimal text of value.
std::string myIntToStdStr(int value);
// The int whose decimal text (as myIntToStdStr writes it: an optional "-" and digits) the whole
// text is, into value; false (value unchanged) for any other text ("", "abc", "1x", "0x4", " 7",
// "+7", "1.5") or one past an int.
bool ReadIntText(const std::string& text, int& value);

// A page number as typed: digits only, 1 or more, within an int ("0", "-3", "+7", " 7", "1.5" and
// "" are none).
bool IsPageNumber(const std::string& text);
