// What a property-list document's bytes show before libplist parses them: how deep it nests
// (libplist's parsers and its plist_free recurse, so a document nested deeply enough would
// overflow the stack before any check on the tree it built could run), whether a string holds
// U+0000 (libplist takes text as C text: it cuts such a string short, or aborts when asked for
// it), and where the items of an XML document's long arrays and dictionaries end (so that they can
// be read a piece at a time).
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

// A long container of an XML document: an array or dictionary of more items or bytes than a
// piece holds, or one that holds such a container. Its content is cut into pieces of whole items
// (a dictionary's item is its key and its value) with what lies between them, each of which reads
// as the content of a container of its own; a long container inside another is the one item of
// its piece. Pieces are [the previous piece's end (the content's begin for the first), end).
struct Piece
{
    size_t end;
    int inner = -1; // the long container the piece holds, its one item; -1 for none
};

struct LongContainer
{
    bool dictionary;
    size_t begin, end; // the content, between the start tag and the closing tag
    std::vector<Piece> pieces;
};

struct LongContainers
{
    std::vector<LongContainer> containers; // each after the long containers it holds
    int root = -1;                         // the document's value, when it is a long container
};

// The long containers of the document's value (its first value at the top: libplist reads no
// further), read as FitForLibplist reads the document, with pieces of at most pieceItems items
// and about pieceBytes bytes. False (with why) for markup FitForLibplist refuses; a value that is
// not closed (libplist refuses it, but only once it has read it all); a value after an empty
// array or dictionary at the top (libplist reads it into that container); and a long container
// that a piece can't hold as its one item: inside an element other than an array or dictionary,
// or where a dictionary's key belongs.
bool FindLongContainers(std::string_view xml, int limit, size_t pieceBytes, size_t pieceItems,
                        LongContainers& found, std::string& why);

} // namespace platform::cf
