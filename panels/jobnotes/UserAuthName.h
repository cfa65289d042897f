// The user name of the user-authentication token: the separator rule that the print controller
// expects, the login name, and the conversion to UTF-8.
#pragma once

#include <CoreFoundation/CoreFoundation.h>
#include <string>

// Copies the text; before the first "/:" one more "/" goes in, and from the first "/:" or "//"
// on the text is copied unchanged (so "a/:b" gives "a//:b", "a//b" and "a/b" stay).
std::string ApplySeparatorRule(const std::string& text);

// The user's full login name (CSCopyUserName, not the short name); the caller releases it.
// Null when the system has none.
CFStringRef CopyLoginUserName();

// The text, in the application text encoding, as UTF-8 with composed characters; "" when it
// does not convert.
std::string AppTextToUTF8(const std::string& text);

// The string as UTF-8; "" for null or when it does not convert.
std::string CFStringToUTF8(CFStringRef string);
