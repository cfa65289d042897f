// The nesting of a property-list document, measured on its bytes before libplist sees them:
// libplist's parsers and its plist_free recurse, so a document nested deeply enough would
// overflow the stack before any check on the tree it built could run.
#pragma once

#include <cstddef>
#include <string>

namespace platform::cf {

// Whether no value of the document lies more than limit containers deep (the root at 0).
// XML: one pass over the elements (comments, CDATA sections, processing instructions and
// declarations skipped; a tag that could be read two ways is refused). Binary: the object
// references are walked path by path with a stack of our own, so a value shared by several
// containers counts once for each path to it, as libplist copies it; the walk refuses to take
// more steps than the data has bytes, which bounds the work and the tree libplist would build.
// False, with why, for a deeper document or one whose structure can't be followed.
bool NestingWithin(const char* bytes, size_t length, bool binary, int limit, std::string& why);

}  // namespace platform::cf
