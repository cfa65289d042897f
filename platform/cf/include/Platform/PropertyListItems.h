// Property lists whose root is a long array (the printer-address store), read and written a
// piece at a time, so that the whole tree, libplist's and ours, never stands in memory at once.
#pragma once

#include <CoreFoundation/CFPropertyList.h>

#include <cstddef>
#include <functional>
#include <string>

namespace platform::cf {

// Hands each item of the array at the root of a property list to visit, in order (immutable,
// borrowed for the call), each made only when it is handed over. An XML document is parsed a few
// hundred kilobytes of items at a time (a binary one, or XML whose root is not one array, whole).
// A text item longer than longestText bytes (UTF-8) is not made: visit gets null in its place, so
// that a reader can refuse a value that can't be what it claims without first holding it. False,
// with why, when the data is not a property list whose root is an array; visit may have seen
// items before that is found.
bool ReadArrayItems(CFDataRef data, size_t longestText, const std::function<void(CFPropertyListRef item)>& visit,
                    std::string& why);

// The XML document of an array of count items, made by item(i) (+1 each, released once
// written), written a piece at a time: the bytes CFPropertyListCreateXMLData writes for the
// whole array. NULL when an item is null or can't be written.
CFDataRef CreateArrayXMLData(CFIndex count, const std::function<CFPropertyListRef(CFIndex)>& item);

} // namespace platform::cf
