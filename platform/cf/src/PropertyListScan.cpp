// What XML and binary property-list documents hold that libplist must not see (too deep a
// nesting, U+0000 in a string), and the pieces of long XML arrays and dictionaries, found on the
// bytes without building anything.
#include "PropertyListScan.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

namespace platform::cf {

namespace {

bool Refuse(std::string& why, const char* reason)
{
    why = reason;
    return false;
}

constexpr const char* kTooDeep = "property list nested too deeply";
constexpr const char* kNul = "property list string holds U+0000";

// Where markup that starts at from ends: past the first terminator. Readers differ on whether
// quotes hide a terminator, so markup whose end they could see in two places is refused: before
// the terminator there may be one kind of quote only, in pairs, and none of the forbidden
// characters. npos, with why, when it is refused or not closed.
size_t MarkupEnd(std::string_view text, size_t from, std::string_view terminator, std::string_view forbidden,
                 std::string& why)
{
    const size_t at = text.find(terminator, from);
    if (at == std::string_view::npos) {
        why = "property list markup is not closed";
        return at;
    }
    const std::string_view inside = text.substr(from, at - from);
    const auto doubles = std::count(inside.begin(), inside.end(), '"');
    const auto singles = std::count(inside.begin(), inside.end(), '\'');
    if ((doubles && singles) || doubles % 2 || singles % 2) {
        why = "property list markup holds quotes that could hide its end";
        return std::string_view::npos;
    }
    if (inside.find_first_of(forbidden) != std::string_view::npos) {
        why = "property list markup holds '<' or '['";
        return std::string_view::npos;
    }
    return at + terminator.size();
}

// The end of the comment, CDATA section, processing instruction or declaration at at; 0 when
// something else (a tag) is there; npos, with why, when it is refused or not closed.
size_t SkipMarkup(std::string_view text, size_t at, std::string& why)
{
    const std::string_view rest = text.substr(at);
    // Comments and CDATA sections end at their first terminator, quotes or not.
    for (const auto& [start, terminator] : {std::pair<std::string_view, std::string_view>("<!--", "-->"),
                                            std::pair<std::string_view, std::string_view>("<![CDATA[", "]]>")}) {
        if (!rest.starts_with(start)) continue;
        const size_t found = text.find(terminator, at + start.size());
        if (found == std::string_view::npos) why = "property list comment or CDATA is not closed";
        return found == std::string_view::npos ? found : found + terminator.size();
    }
    // "<?>" is a whole instruction to some readers and the start of one to others.
    if (rest.starts_with("<?>")) {
        why = "property list holds \"<?>\"";
        return std::string_view::npos;
    }
    if (rest.starts_with("<?")) return MarkupEnd(text, at + 2, "?>", "", why);
    // A declaration with an internal subset ('[') is refused: readers skip it each their own way.
    if (rest.starts_with("<!")) return MarkupEnd(text, at + 2, ">", "<[", why);
    return 0;
}

// An element tag that WalkElements hands on.
struct Tag
{
    std::string_view name;
    bool closing;      // ends the innermost open element
    bool empty;        // a start tag that closes itself
    size_t depth;      // of the value the element holds: the open elements around it, the
                       // outermost <plist> not counted
    size_t begin, end; // the tag's bytes
};

// Walks the elements of an XML document, handing visit the start tag of each value (or key) and
// the closing tag of each element but the outermost <plist>; comments, CDATA sections,
// processing instructions and declarations are skipped. Values deeper than limit are refused,
// so the open elements never stack up. In a property list an element's depth is its value's
// depth; in anything else it is no less than what a reader could make of it. False (with why)
// when markup could be read more than one way, or when visit answers false.
template <class Visit>
bool WalkElements(std::string_view text, int limit, std::string& why, Visit visit)
{
    // XML has no NUL anywhere, and libplist takes a string's text as C text: a NUL in one would
    // cut it short, or abort libplist when the text is asked for.
    if (text.find('\0') != std::string_view::npos) return Refuse(why, "property list holds a NUL byte");
    std::vector<std::string_view> open; // outermost first
    for (size_t at = text.find('<'); at != std::string_view::npos; at = text.find('<', at)) {
        const size_t skipped = SkipMarkup(text, at, why);
        if (skipped == std::string_view::npos) return false;
        if (skipped) {
            at = skipped;
            continue;
        }
        const size_t end = MarkupEnd(text, at + 1, ">", "<", why);
        if (end == std::string_view::npos) return false;
        const bool closing = text.substr(at).starts_with("</");
        const std::string_view body = text.substr(at + 1 + closing, end - 1 - (at + 1 + closing));
        Tag tag{.name = body.substr(0, body.find_first_of(" \t\r\n/")),
                .closing = closing,
                .empty = !closing && body.ends_with('/'),
                .depth = 0,
                .begin = at,
                .end = end};
        if (tag.name.empty()) return Refuse(why, "property list tag has no name");
        at = end;
        const bool inPlist = !open.empty() && open.front() == "plist";
        if (closing) {
            // Only a closing tag that ends the innermost element counts; whatever a reader makes
            // of another, it leaves the nesting no deeper than counted here.
            if (open.empty() || open.back() != tag.name) continue;
            open.pop_back();
            if (open.empty() && inPlist) continue;
            tag.depth = open.size() - inPlist;
        } else if (open.empty() && tag.name == "plist") {
            if (!tag.empty) open.push_back(tag.name);
            continue;
        } else {
            tag.depth = open.size() - inPlist;
            if (tag.depth > size_t(limit)) return Refuse(why, kTooDeep);
            if (!tag.empty) open.push_back(tag.name);
        }
        if (!visit(tag)) return false;
    }
    return true;
}

bool XmlFitForLibplist(std::string_view text, int limit, std::string& why)
{
    // libplist gathers several values at the top into an array of its own, one level more.
    size_t topValues = 0, wrap = 0, deepest = 0;
    return WalkElements(text, limit, why, [&](const Tag& tag) {
        if (tag.closing) return true;
        if (tag.depth == 0 && ++topValues == 2) wrap = 1;
        deepest = std::max(deepest, tag.depth);
        return deepest + wrap <= size_t(limit) || Refuse(why, kTooDeep);
    });
}

uint64_t BigEndian(const unsigned char* bytes, size_t width)
{
    uint64_t value = 0;
    for (size_t i = 0; i < width; ++i)
        value = value << 8 | bytes[i];
    return value;
}

bool BinaryFitForLibplist(const unsigned char* bytes, size_t length, int limit, std::string& why)
{
    constexpr size_t kHeader = 8, kTrailer = 32;
    if (length < kHeader + kTrailer) return Refuse(why, "binary property list is too short");
    // Objects and the offset table lie between the header and the trailer.
    const size_t end = length - kTrailer;
    const unsigned char* trailer = bytes + end;
    const size_t offsetSize = trailer[6], refSize = trailer[7];
    const uint64_t objects = BigEndian(trailer + 8, 8), root = BigEndian(trailer + 16, 8);
    const uint64_t table = BigEndian(trailer + 24, 8);
    if (offsetSize < 1 || offsetSize > 8 || refSize < 1 || refSize > 8 || table < kHeader || table > end ||
        objects == 0 || objects > (end - table) / offsetSize || root >= objects)
        return Refuse(why, "binary property list trailer is not consistent");

    // An object's kind (its marker's high half), where its content starts and how many units
    // it has: references for a container (a dictionary's keys, then its values), bytes or UTF-16
    // units for a string, none for other objects. False when the object or its content lies
    // outside the data.
    auto content = [&](uint64_t object, unsigned& kind, size_t& first, uint64_t& count) {
        const uint64_t at = BigEndian(bytes + table + object * offsetSize, offsetSize);
        if (at < kHeader || at >= end) return false;
        kind = bytes[at] >> 4;
        first = size_t(at) + 1;
        count = 0;
        const size_t unit = kind == 0x5 ? 1 : kind == 0x6 ? 2 : refSize;
        if (kind != 0x5 && kind != 0x6 && kind != 0xA && kind != 0xC && kind != 0xD) return true;
        count = bytes[at] & 0xF;
        if (count == 0xF) {
            // The count follows as an integer object of 1, 2, 4 or 8 bytes.
            if (first >= end || bytes[first] >> 4 != 0x1) return false;
            const size_t width = size_t(1) << (bytes[first] & 0xF);
            if (width > 8 || width > end - first - 1) return false;
            count = BigEndian(bytes + first + 1, width);
            first += 1 + width;
        }
        if (kind == 0xD) {
            if (count > UINT64_MAX / 2) return false;
            count *= 2;
        }
        return count <= (end - first) / unit;
    };
    // Whether a string's content holds U+0000: libplist cuts an ASCII string short at it and
    // aborts when a UTF-16 one holding it is asked for its text. Each string is looked at once,
    // however many paths lead to it.
    std::vector<bool> looked(objects);
    auto holdsNul = [&](uint64_t object, unsigned kind, size_t first, uint64_t count) {
        if (looked[object]) return false;
        looked[object] = true;
        if (kind == 0x5) return std::memchr(bytes + first, 0, count) != nullptr;
        for (size_t i = first; i < first + 2 * count; i += 2)
            if (!bytes[i] && !bytes[i + 1]) return true;
        return false;
    };

    // The containers on the path to the object being entered, each with its references left.
    struct Frame
    {
        size_t next;
        uint64_t left;
    };
    std::vector<Frame> path;
    uint64_t steps = 0;
    auto enter = [&](uint64_t object) {
        // Without shared containers every value but the root has a reference of its own.
        if (++steps > length)
            return Refuse(why, "binary property list describes more values than it has bytes");
        if (path.size() > size_t(limit)) return Refuse(why, kTooDeep);
        unsigned kind = 0;
        size_t first = 0;
        uint64_t count = 0;
        if (!content(object, kind, first, count))
            return Refuse(why, "binary property list object lies outside the data");
        if (kind == 0x5 || kind == 0x6) return !holdsNul(object, kind, first, count) || Refuse(why, kNul);
        if (count) path.push_back({first, count});
        return true;
    };
    if (!enter(root)) return false;
    while (!path.empty()) {
        Frame& top = path.back();
        if (top.left == 0) {
            path.pop_back();
            continue;
        }
        const uint64_t object = BigEndian(bytes + top.next, refSize);
        top.next += refSize;
        --top.left;
        if (object >= objects) return Refuse(why, "binary property list reference names no object");
        if (!enter(object)) return false;
    }
    return true;
}

} // namespace

bool FindLongContainers(std::string_view xml, int limit, size_t pieceBytes, size_t pieceItems,
                        LongContainers& found, std::string& why)
{
    found = LongContainers{};
    // An open element of the document's value; an array or dictionary also keeps its pieces so far.
    struct Open
    {
        bool container, dictionary;
        size_t begin;                   // of the content
        size_t pieceStart, itemEnd;     // where the current piece starts; the end of the last whole item
        size_t elements = 0, items = 0; // elements in the content; whole items in the current piece
        std::vector<Piece> pieces;
    };
    std::vector<Open> open;
    bool valueRead = false, emptyContainerRead = false;
    // An element of the document's value has ended at end (long: the long container it is, or -1).
    auto ended = [&](size_t end, int long_) {
        if (open.empty()) {
            valueRead = true;
            found.root = long_;
            return true;
        }
        Open& parent = open.back();
        if (!parent.container)
            return long_ < 0 ||
                   Refuse(why, "property list holds a long container inside an element that is not one");
        ++parent.elements;
        // A dictionary's item ends with its value.
        if (parent.dictionary && parent.elements % 2)
            return long_ < 0 ||
                   Refuse(why, "property list holds a long container where a dictionary's key belongs");
        if (long_ >= 0) {
            if (parent.items) parent.pieces.push_back({parent.itemEnd});
            parent.pieces.push_back({end, long_});
            parent.pieceStart = end;
            parent.items = 0;
        } else if (++parent.items >= pieceItems || end - parent.pieceStart >= pieceBytes) {
            parent.pieces.push_back({end});
            parent.pieceStart = end;
            parent.items = 0;
        }
        parent.itemEnd = end;
        return true;
    };
    const bool walked = WalkElements(xml, limit, why, [&](const Tag& tag) {
        // libplist reads the values after an empty array or dictionary at the top into it.
        if (valueRead)
            return !emptyContainerRead || tag.closing ||
                   Refuse(why, "property list holds a value after an empty array or dictionary at its top");
        if (!tag.closing && tag.empty) {
            emptyContainerRead = open.empty() && (tag.name == "dict" || tag.name == "array");
            return ended(tag.end, -1);
        }
        if (!tag.closing) {
            const bool dictionary = tag.name == "dict";
            open.push_back({.container = dictionary || tag.name == "array",
                            .dictionary = dictionary,
                            .begin = tag.end,
                            .pieceStart = tag.end,
                            .itemEnd = tag.end,
                            .pieces = {}});
            return true;
        }
        Open element = std::move(open.back());
        open.pop_back();
        if (element.pieces.empty()) return ended(tag.end, -1);
        element.pieces.push_back({tag.begin});
        found.containers.push_back({element.dictionary, element.begin, tag.begin, std::move(element.pieces)});
        return ended(tag.end, int(found.containers.size() - 1));
    });
    // libplist refuses a value that is not closed, but only once it has read all of it.
    return walked && (open.empty() || Refuse(why, "property list value is not closed"));
}

bool FitForLibplist(const char* bytes, size_t length, bool binary, int limit, std::string& why)
{
    return binary ? BinaryFitForLibplist(reinterpret_cast<const unsigned char*>(bytes), length, limit, why)
                  : XmlFitForLibplist(std::string_view(bytes, length), limit, why);
}

} // namespace platform::cf
