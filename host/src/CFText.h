// Conversions between the host's UTF-8 texts and CoreFoundation strings and values.
#pragma once

#include <CoreFoundation/CoreFoundation.h>
#include <Platform/CFRef.h>

#include <string>

namespace pdehost {

using platform::CFRef;

// "" for null or unconvertible text.
std::string Utf8(CFStringRef string);
CFRef<CFStringRef> MakeString(const std::string& text);

// The property-list type name of a value: integer, real, boolean, string, data, array,
// dictionary, or "other".
std::string TypeName(CFTypeRef value);

}  // namespace pdehost
