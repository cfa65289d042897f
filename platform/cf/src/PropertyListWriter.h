// Property lists written: CF trees to XML documents, long containers a piece at a time, and to
// binary ones.
#pragma once

#include <CoreFoundation/CFPropertyList.h>

#include <string>

namespace platform::cf {

// The document of a tree, XML or binary; NULL (with why) when the tree holds something other
// than the property-list types, or a text the format can't carry.
CFDataRef WritePropertyList(CFPropertyListRef tree, CFPropertyListFormat format, std::string& why);

} // namespace platform::cf
