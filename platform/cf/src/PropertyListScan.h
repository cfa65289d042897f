// What a property-list document's bytes show before libplist parses them: how deep it nests
// (libplist's parsers and its plist_free recurse, so a document nested deeply enough would
// overflow the stack before any check on the tree it built could run), whether a string holds
// U+0000 (libplist takes text as C text: it cuts such a string short, or aborts when asked for
// it), and where the items of an XML document's root array end (so a long array can be read a
// piece at a time).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace platform::cf {

// Whether libplist may be given the document: no value lies more than limit containers deep
// (the root at 0), and no string holds U+0000 (XML: no NUL byte at all, which XML doesn't allow
// anywhere). XML: one pass over the elements (comments, CDATA sections, processing instructions
// and declarations skipped; a tag that could be read two ways is refused). Binary: the object
// references are walked path by path with a stack of our own, so a value shared by several
// containers counts once for each path to it, as libplist copies it; the walk refuses to take
// more steps than the data has bytes, which bounds the work and the tree libplist would build,
// and looks into each string it reaches once. False, with why, for a deeper document, one with
// U+0000 in a string, or one whose structure can't be followed.
bool FitForLibplist(const char* bytes, size_t length, bool binary, int limit, std::string& why);

// The content of an XML document's root array, [begin, end), and the item ends that cut it into
// pieces of at least pieceSize bytes (each piece whole items, with what lies between them).
struct ArrayPieces
{
    size_t begin = 0, end = 0;
    std::vector<size_t> cuts;
};

// False (with why) unless the document's one value is an array whose items nest no deeper
// than limit, read as FitForLibplist reads the document.
bool CutRootArray(std::string_view xml, int limit, size_t pieceSize, ArrayPieces& pieces, std::string& why);

} // namespace platform::cf
