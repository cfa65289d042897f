// Property lists written: CF trees to libplist's trees and documents.
#include "PropertyListWriter.h"

#include "CFObject.h"
#include "CLocale.h"
#include "Data.h"
#include "Encoding.h"
#include "PlistTree.h"
#include "StringObject.h"

#include <CoreFoundation/CFArray.h>
#include <CoreFoundation/CFDictionary.h>
#include <CoreFoundation/CFNumber.h>
#include <Platform/PropertyListItems.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

namespace platform::cf {

namespace {

// A tree's dictionary entries, keys in order (as the original writes them).
std::vector<std::pair<CFStringRef, CFTypeRef>> SortedEntries(CFDictionaryRef dictionary)
{
    CFIndex count = CFDictionaryGetCount(dictionary);
    std::vector<const void*> keys(static_cast<size_t>(count)), values(static_cast<size_t>(count));
    CFDictionaryGetKeysAndValues(dictionary, keys.data(), values.data());
    std::vector<std::pair<CFStringRef, CFTypeRef>> entries;
    for (CFIndex i = 0; i < count; ++i) entries.emplace_back(static_cast<CFStringRef>(keys[i]), values[i]);
    std::sort(entries.begin(), entries.end(),
              [](const auto& a, const auto& b) { return TextOf(a.first) < TextOf(b.first); });
    return entries;
}

// The text as UTF-8 for a plist string or key; false (with why) when the format can't carry it.
// XML 1.0 has no form at all for the C0 controls other than tab, line feed and carriage return,
// nor for U+FFFE and U+FFFF, so a document holding one would be refused by every XML reader; and
// libplist takes C text, so no format carries U+0000.
bool WritableText(CFStringRef string, bool xml, std::string& utf8, std::string& why)
{
    const std::u16string& text = TextOf(string);
    for (char16_t c : text) {
        const bool control = c < 0x20 && c != '\t' && c != '\n' && c != '\r';
        if (c == 0 || (xml && (control || c == 0xFFFE || c == 0xFFFF))) {
            char code[8];
            std::snprintf(code, sizeof code, "%04X", unsigned(c));
            why = std::string("property list string holds U+") + code + (xml ? ", which XML can't carry" : "");
            return false;
        }
    }
    utf8 = encoding::ToUtf8(text);
    return true;
}

// A dictionary key's text; false (with why) for a key that is no string or holds what the format
// can't carry.
bool WritableKey(CFTypeRef key, bool xml, std::string& utf8, std::string& why)
{
    if (CFGetTypeID(key) != CFStringGetTypeID()) {
        why = "property list dictionary key is not a string";
        return false;
    }
    return WritableText(static_cast<CFStringRef>(key), xml, utf8, why);
}

// The plist node of a CF tree lying depth containers deep; null (with why) when the tree holds
// something else, or a text the format (XML or binary) can't carry.
plist_t ToNode(CFTypeRef value, bool xml, int depth, std::string& why)
{
    if (depth > kMaximumDepth) {
        why = "property list nested too deeply";
        return nullptr;
    }
    CFTypeID type = CFGetTypeID(value);
    if (type == CFStringGetTypeID()) {
        std::string utf8;
        return WritableText(static_cast<CFStringRef>(value), xml, utf8, why) ? plist_new_string(utf8.c_str()) : nullptr;
    }
    if (type == CFBooleanGetTypeID()) return plist_new_bool(CFBooleanGetValue(static_cast<CFBooleanRef>(value)));
    if (type == CFNumberGetTypeID()) {
        auto number = static_cast<CFNumberRef>(value);
        if (CFNumberIsFloatType(number)) {
            double real;
            CFNumberGetValue(number, kCFNumberFloat64Type, &real);
            return plist_new_real(real);
        }
        SInt64 integer;
        CFNumberGetValue(number, kCFNumberSInt64Type, &integer);
        return plist_new_uint(UInt64(integer));
    }
    if (type == CFDataGetTypeID()) {
        auto data = static_cast<CFDataRef>(value);
        return plist_new_data(reinterpret_cast<const char*>(CFDataGetBytePtr(data)), UInt64(CFDataGetLength(data)));
    }
    if (type == CFArrayGetTypeID()) {
        auto array = static_cast<CFArrayRef>(value);
        Node node(plist_new_array());
        for (CFIndex i = 0; i < CFArrayGetCount(array); ++i) {
            plist_t item = ToNode(CFArrayGetValueAtIndex(array, i), xml, depth + 1, why);
            if (!item) return nullptr;
            plist_array_append_item(node.get(), item);
        }
        return node.release();
    }
    if (type == CFDictionaryGetTypeID()) {
        Node node(plist_new_dict());
        for (auto [key, item] : SortedEntries(static_cast<CFDictionaryRef>(value))) {
            std::string keyText;
            if (!WritableKey(key, xml, keyText, why)) return nullptr;
            plist_t child = ToNode(item, xml, depth + 1, why);
            if (!child) return nullptr;
            plist_dict_set_item(node.get(), keyText.c_str(), child);
        }
        return node.release();
    }
    why = "property list holds an object that is not a property-list type";
    return nullptr;
}

// libplist's document of a tree (taken); false (with why) when it writes none.
bool Serialize(plist_t tree, bool xml, std::string& document, std::string& why)
{
    const Node held(tree);
    char* bytes = nullptr;
    uint32_t length = 0;
    {
        CLocaleScope cLocale;
        if (xml) plist_to_xml(held.get(), &bytes, &length);
        else plist_to_bin(held.get(), &bytes, &length);
    }
    if (!bytes) {
        why = "the property list could not be written";
        return false;
    }
    document.assign(bytes, length);
    std::free(bytes);
    return true;
}

// Appends XML text with each carriage return as a character reference: XML readers turn a raw
// one into a line feed; as a reference it comes back as itself. libplist's own layout has none,
// so every one is a string's.
void AppendEscaped(std::string& document, std::string_view text)
{
    for (size_t at = 0;;) {
        const size_t cr = text.find('\r', at);
        document.append(text.substr(at, cr == std::string_view::npos ? cr : cr - at));
        if (cr == std::string_view::npos) return;
        document += "&#13;";
        at = cr + 1;
    }
}

constexpr std::string_view kPlistStart = "<plist version=\"1.0\">\n", kPlistEnd = "</plist>\n";

std::string Tabs(int count)
{
    return std::string(size_t(count), '\t');
}

// A container's first and last lines, depth deep, as libplist writes a non-empty one.
std::string OpenLine(bool dictionary, int depth)
{
    return Tabs(depth) + (dictionary ? "<dict>\n" : "<array>\n");
}
std::string CloseLine(bool dictionary, int depth)
{
    return Tabs(depth) + (dictionary ? "</dict>\n" : "</array>\n");
}

bool IsDictionary(CFTypeRef value)
{
    return CFGetTypeID(value) == CFDictionaryGetTypeID();
}

bool TakeFront(std::string_view& text, std::string_view line)
{
    if (!text.starts_with(line)) return false;
    text.remove_prefix(line.size());
    return true;
}

bool TakeBack(std::string_view& text, std::string_view line)
{
    if (!text.ends_with(line)) return false;
    text.remove_suffix(line.size());
    return true;
}

// What libplist writes before a document's value: the XML declaration, the document type, the
// plist line.
const std::string& DocumentHead()
{
    static const std::string head = [] {
        std::string document, why;
        Serialize(plist_new_array(), true, document, why);
        const size_t start = document.find(kPlistStart);
        return start == std::string::npos ? std::string() : document.substr(0, start + kPlistStart.size());
    }();
    return head;
}

struct Releaser
{
    void operator()(const void* object) const { CFRelease(object); }
};

// The XML document of a tree whose long arrays and dictionaries are written a piece at a time:
// libplist looks for each key it is given among the keys of the dictionary before it (in a table
// of fixed size), so a dictionary made whole costs time in the square of its keys. A long
// container has more than kPieceItems items or holds such a container. A piece is a container of
// its kind with some of its items, which libplist writes wrapped in as many arrays as the long
// one lies deep, so that the items' lines (their indentation, the width of a data's lines) are
// those of the whole tree. A long item ends its piece, holding an empty container in its place,
// and is written there in the same way. The document is byte for byte libplist's of the whole
// tree.
class PieceWriter
{
public:
    PieceWriter(std::string& document, std::string& why) : mDocument(document), mWhy(why) {}
    ~PieceWriter()
    {
        for (CFTypeRef container : mLong)
            CFRelease(container);
    }
    PieceWriter(const PieceWriter&) = delete;
    PieceWriter& operator=(const PieceWriter&) = delete;

    bool Document(CFPropertyListRef tree)
    {
        if (!MarkLong(tree, 0)) {
            std::string whole;
            plist_t node = ToNode(tree, true, 0, mWhy);
            if (!node || !Serialize(node, true, whole, mWhy)) return false;
            AppendEscaped(mDocument, whole);
            return true;
        }
        mDocument += DocumentHead();
        if (!LongValue(tree, 0)) return false;
        mDocument += kPlistEnd;
        return true;
    }

    // The document of an array of count items made by item.
    bool ArrayDocument(CFIndex count, const std::function<CFPropertyListRef(CFIndex)>& item)
    {
        if (count == 0) {
            CFArrayRef empty = CFArrayCreate(nullptr, nullptr, 0, &kCFTypeArrayCallBacks);
            const bool written = Document(empty);
            CFRelease(empty);
            return written;
        }
        mDocument += DocumentHead();
        const bool written = Container(false, 0, count, [&](CFIndex i, CFStringRef&) {
            CFTypeRef value = item(i);
            if (value) MarkLong(value, 1);
            return value;
        });
        if (!written) return false;
        mDocument += kPlistEnd;
        return true;
    }

private:
    // Marks value when it is a long container (and the long containers it holds); true when it
    // is one. A tree deeper than a document may be is left to ToNode, which refuses it.
    bool MarkLong(CFTypeRef value, int depth)
    {
        if (depth > kMaximumDepth) return false;
        const CFTypeID type = CFGetTypeID(value);
        bool long_ = false;
        if (type == CFArrayGetTypeID()) {
            auto array = static_cast<CFArrayRef>(value);
            const CFIndex count = CFArrayGetCount(array);
            long_ = size_t(count) > kPieceItems;
            for (CFIndex i = 0; i < count; ++i)
                long_ = MarkLong(CFArrayGetValueAtIndex(array, i), depth + 1) || long_;
        } else if (type == CFDictionaryGetTypeID()) {
            auto dictionary = static_cast<CFDictionaryRef>(value);
            std::vector<const void*> values(size_t(CFDictionaryGetCount(dictionary)));
            CFDictionaryGetKeysAndValues(dictionary, nullptr, values.data());
            long_ = values.size() > kPieceItems;
            for (const void* item : values)
                long_ = MarkLong(item, depth + 1) || long_;
        }
        // Held, so that an item made on demand and released is not taken for another at its address.
        if (long_ && mLong.insert(value).second) CFRetain(value);
        return long_;
    }

    bool LongValue(CFTypeRef value, int depth)
    {
        if (!IsDictionary(value)) {
            auto array = static_cast<CFArrayRef>(value);
            return Container(false, depth, CFArrayGetCount(array), [&](CFIndex i, CFStringRef&) {
                return CFRetain(CFArrayGetValueAtIndex(array, i));
            });
        }
        const auto entries = SortedEntries(static_cast<CFDictionaryRef>(value));
        return Container(true, depth, CFIndex(entries.size()), [&](CFIndex i, CFStringRef& key) {
            key = entries[size_t(i)].first;
            return CFRetain(entries[size_t(i)].second);
        });
    }

    // The lines of a long container depth deep, its count items made by item (+1, with its
    // borrowed key in a dictionary).
    bool Container(bool dictionary, int depth, CFIndex count,
                   const std::function<CFTypeRef(CFIndex, CFStringRef& key)>& item)
    {
        mDocument += OpenLine(dictionary, depth);
        Node piece;
        size_t items = 0;
        for (CFIndex i = 0; i < count; ++i) {
            CFStringRef key = nullptr;
            const std::unique_ptr<const void, Releaser> value(item(i, key));
            std::string keyText;
            if (!value || (dictionary && !WritableKey(key, true, keyText, mWhy))) return false;
            const bool long_ = mLong.contains(value.get());
            plist_t node = !long_                      ? ToNode(value.get(), true, depth + 1, mWhy)
                           : IsDictionary(value.get()) ? plist_new_dict()
                                                       : plist_new_array();
            if (!node) return false;
            if (!piece) piece.reset(dictionary ? plist_new_dict() : plist_new_array());
            if (dictionary)
                plist_dict_set_item(piece.get(), keyText.c_str(), node);
            else
                plist_array_append_item(piece.get(), node);
            if (long_ || ++items == kPieceItems) {
                const std::string place =
                    long_ ? Tabs(depth + 1) + (IsDictionary(value.get()) ? "<dict/>\n" : "<array/>\n")
                          : std::string();
                if (!WritePiece(piece, dictionary, depth, place) ||
                    (long_ && !LongValue(value.get(), depth + 1)))
                    return false;
                items = 0;
            }
        }
        if (piece && !WritePiece(piece, dictionary, depth, {})) return false;
        mDocument += CloseLine(dictionary, depth);
        return true;
    }

    // The items' lines of a piece (taken) depth deep, less the last line, place, where it ends
    // with a long item's place.
    bool WritePiece(Node& piece, bool dictionary, int depth, std::string_view place)
    {
        Node tree(piece.release());
        for (int i = 0; i < depth; ++i) {
            plist_t wrapper = plist_new_array();
            plist_array_append_item(wrapper, tree.release());
            tree.reset(wrapper);
        }
        std::string whole;
        if (!Serialize(tree.release(), true, whole, mWhy)) return false;
        std::string_view lines = whole;
        bool cut = TakeFront(lines, DocumentHead()) && TakeBack(lines, kPlistEnd);
        for (int i = 0; cut && i < depth; ++i)
            cut = TakeFront(lines, OpenLine(false, i)) && TakeBack(lines, CloseLine(false, i));
        cut = cut && TakeFront(lines, OpenLine(dictionary, depth)) &&
              TakeBack(lines, CloseLine(dictionary, depth)) && TakeBack(lines, place);
        if (!cut) {
            mWhy = "the property list could not be written";
            return false;
        }
        AppendEscaped(mDocument, lines);
        return true;
    }

    std::string& mDocument;
    std::string& mWhy;
    std::unordered_set<CFTypeRef> mLong;
};

} // namespace

CFDataRef WritePropertyList(CFPropertyListRef tree, CFPropertyListFormat format, std::string& why)
{
    if (format != kCFPropertyListXMLFormat_v1_0 && format != kCFPropertyListBinaryFormat_v1_0) {
        why = "property lists are written only as XML or binary";
        return nullptr;
    }
    std::string document;
    if (format == kCFPropertyListXMLFormat_v1_0) {
        if (!PieceWriter(document, why).Document(tree)) return nullptr;
    } else {
        plist_t node = ToNode(tree, false, 0, why);
        if (!node || !Serialize(node, false, document, why)) return nullptr;
    }
    return CreateDataTaking(std::move(document));
}

CFDataRef CreateArrayXMLData(CFIndex count, const std::function<CFPropertyListRef(CFIndex)>& item)
{
    std::string document, why;
    if (!PieceWriter(document, why).ArrayDocument(count, item)) return nullptr;
    return CreateDataTaking(std::move(document));
}

} // namespace platform::cf
