// What the property-list reader and writer share: how deep a tree may lie, how many items a piece
// of a long XML container holds, and libplist's trees held.
#pragma once

#include <cstddef>
#include <memory>
#include <plist/plist.h>

namespace platform::cf {

// Deeper trees are refused rather than walked on the stack: documents before libplist parses
// them (its parsers and plist_free recurse), trees before they are converted.
constexpr int kMaximumDepth = 512;

// The items of a piece of a long XML array or dictionary, read or written as a document of its
// own: few enough that libplist's work per dictionary key (it looks for each key among the keys
// before it) stays small.
constexpr size_t kPieceItems = 1024;

struct PlistFree
{
    void operator()(plist_t node) const { plist_free(node); }
};
using Node = std::unique_ptr<void, PlistFree>;

} // namespace platform::cf
