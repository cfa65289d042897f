// Property lists: CF trees to and from XML (and binary) plist documents through libplist.
#include "CFObject.h"
#include "CLocale.h"
#include "Copies.h"
#include "Data.h"
#include "Encoding.h"
#include "Errors.h"
#include "PropertyListScan.h"
#include "StringObject.h"

#include <CoreFoundation/CFArray.h>
#include <CoreFoundation/CFDictionary.h>
#include <CoreFoundation/CFNumber.h>
#include <CoreFoundation/CFPropertyList.h>
#include <Platform/PropertyListItems.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <plist/plist.h>
#include <string>
#include <string_view>
#include <vector>

namespace platform::cf {

namespace {

// Deeper trees are refused rather than walked on the stack: documents before libplist parses
// them (its parsers and plist_free recurse), trees before they are converted.
constexpr int kMaximumDepth = 512;

struct PlistFree
{
    void operator()(plist_t node) const { plist_free(node); }
};
using Node = std::unique_ptr<void, PlistFree>;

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

// The plist node of a CF tree; null (with why) when the tree holds something else, or a text the
// format (XML or binary) can't carry.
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
            if (CFGetTypeID(key) != CFStringGetTypeID()) {
                why = "property list dictionary key is not a string";
                return nullptr;
            }
            std::string keyText;
            if (!WritableText(key, xml, keyText, why)) return nullptr;
            plist_t child = ToNode(item, xml, depth + 1, why);
            if (!child) return nullptr;
            plist_dict_set_item(node.get(), keyText.c_str(), child);
        }
        return node.release();
    }
    why = "property list holds an object that is not a property-list type";
    return nullptr;
}

// Hands take a plist array node's items in order while it answers true; false when it answered
// false. libplist's iterator walks them: asking for each by index would walk the node's list from
// its start every time (a binary document's arrays have no index).
bool EachItem(plist_t array, const std::function<bool(plist_t)>& take)
{
    plist_array_iter iterator = nullptr;
    plist_array_new_iter(array, &iterator);
    const std::unique_ptr<void, void (*)(void*)> holder(iterator, std::free);
    for (plist_t item = nullptr;;) {
        plist_array_next_item(array, iterator, &item);
        if (!item) return true;
        if (!take(item)) return false;
    }
}

// The array of a plist array node's items, each made by item (+1), mutable or not; null when an
// item is null.
CFTypeRef MakeArray(plist_t node, const std::function<CFTypeRef(plist_t)>& item, bool mutableContainers)
{
    CFMutableArrayRef array = CFArrayCreateMutable(nullptr, 0, &kCFTypeArrayCallBacks);
    const bool made = EachItem(node, [&](plist_t child) {
        CFTypeRef value = item(child);
        if (value) {
            CFArrayAppendValue(array, value);
            CFRelease(value);
        }
        return value != nullptr;
    });
    if (!made) {
        CFRelease(array);
        return nullptr;
    }
    if (mutableContainers) return array;
    CFArrayRef frozen = CreateArrayCopy(array);
    CFRelease(array);
    return frozen;
}

// The dictionary as the caller asked for it (consumes the mutable one).
CFTypeRef Finish(CFMutableDictionaryRef dictionary, bool mutableContainers)
{
    if (mutableContainers) return dictionary;
    CFDictionaryRef frozen = CreateDictionaryCopy(dictionary);
    CFRelease(dictionary);
    return frozen;
}

// The CF tree of a plist node; null (with why) for types and texts outside the subset.
CFTypeRef FromNode(plist_t node, CFOptionFlags mutability, int depth, std::string& why)
{
    if (depth > kMaximumDepth) {
        why = "property list nested too deeply";
        return nullptr;
    }
    bool mutableContainers = mutability != kCFPropertyListImmutable;
    bool mutableLeaves = mutability == kCFPropertyListMutableContainersAndLeaves;
    switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
        UInt8 value = 0;
        plist_get_bool_val(node, &value);
        return CFRetain(value ? kCFBooleanTrue : kCFBooleanFalse);
    }
    case PLIST_UINT: {
        uint64_t value = 0;
        plist_get_uint_val(node, &value);
        SInt64 integer = SInt64(value);
        return CFNumberCreate(nullptr, kCFNumberSInt64Type, &integer);
    }
    case PLIST_REAL: {
        double value = 0;
        plist_get_real_val(node, &value);
        return CFNumberCreate(nullptr, kCFNumberFloat64Type, &value);
    }
    case PLIST_STRING: {
        // The node's own text, not a copy of it: a long string costs its text once in the tree
        // and once in the CFString made of it.
        uint64_t length = 0;
        const char* text = plist_get_string_ptr(node, &length);
        std::u16string chars;
        if (!text || !encoding::Decode(kCFStringEncodingUTF8, reinterpret_cast<const UInt8*>(text), length, false,
                                       chars)) {
            why = "property list string is not valid UTF-8";
            return nullptr;
        }
        return mutableLeaves ? CFTypeRef(StringObject::CreateMutable(std::move(chars)))
                             : CFTypeRef(StringObject::Create(std::move(chars)));
    }
    case PLIST_DATA: {
        uint64_t length = 0;
        const char* bytes = plist_get_data_ptr(node, &length);
        const auto* start = reinterpret_cast<const UInt8*>(bytes);
        if (!mutableLeaves) return CFDataCreate(nullptr, start, CFIndex(bytes ? length : 0));
        CFMutableDataRef data = CFDataCreateMutable(nullptr, 0);
        CFDataAppendBytes(data, start, CFIndex(bytes ? length : 0));
        return data;
    }
    case PLIST_ARRAY:
        return MakeArray(
            node, [&](plist_t item) { return FromNode(item, mutability, depth + 1, why); }, mutableContainers);
    case PLIST_DICT: {
        CFMutableDictionaryRef dictionary = CFDictionaryCreateMutable(nullptr, 0, &kCFTypeDictionaryKeyCallBacks,
                                                                      &kCFTypeDictionaryValueCallBacks);
        plist_dict_iter iterator = nullptr;
        plist_dict_new_iter(node, &iterator);
        for (;;) {
            char* key = nullptr;
            plist_t child = nullptr;
            plist_dict_next_item(node, iterator, &key, &child);
            if (!child) {
                std::free(key);
                break;
            }
            std::u16string keyChars;
            bool validKey = key && encoding::Decode(kCFStringEncodingUTF8, reinterpret_cast<const UInt8*>(key),
                                                    std::strlen(key), false, keyChars);
            std::free(key);
            CFTypeRef item = validKey ? FromNode(child, mutability, depth + 1, why) : nullptr;
            if (!item) {
                if (!validKey) why = "property list key is not valid UTF-8";
                std::free(iterator);
                CFRelease(dictionary);
                return nullptr;
            }
            CFStringRef keyString = StringObject::Create(std::move(keyChars));
            CFDictionarySetValue(dictionary, keyString, item);
            CFRelease(keyString);
            CFRelease(item);
        }
        std::free(iterator);
        return Finish(dictionary, mutableContainers);
    }
    default: why = "property list holds a type this platform does not read (date or uid)"; return nullptr;
    }
}

bool IsBinary(std::string_view bytes)
{
    return bytes.starts_with("bplist00");
}

// libplist's tree of a document whose bytes are followed by a NUL (libplist reads XML up to it);
// null, with why, for anything but a property list libplist may be given.
Node ParseTree(std::string_view bytes, std::string& why)
{
    if (bytes.empty() || bytes.size() > UINT32_MAX) {
        why = "no property-list data";
        return nullptr;
    }
    const bool binary = IsBinary(bytes);
    if (!FitForLibplist(bytes.data(), bytes.size(), binary, kMaximumDepth, why)) return nullptr;
    plist_t root = nullptr;
    {
        CLocaleScope cLocale;
        if (binary) plist_from_bin(bytes.data(), uint32_t(bytes.size()), &root);
        else plist_from_xml(bytes.data(), uint32_t(bytes.size()), &root);
    }
    if (!root) why = "the data is not a well-formed property list";
    return Node(root);
}

CFPropertyListRef Read(CFDataRef data, CFOptionFlags mutability, CFPropertyListFormat* format, std::string& why)
{
    const std::string_view bytes = TerminatedBytes(data);
    Node tree = ParseTree(bytes, why);
    CFPropertyListRef result = tree ? FromNode(tree.get(), mutability, 0, why) : nullptr;
    if (result && format)
        *format = IsBinary(bytes) ? kCFPropertyListBinaryFormat_v1_0 : kCFPropertyListXMLFormat_v1_0;
    return result;
}

// The document of a tree, XML or binary; false (with why) when the tree holds something else.
bool Serialize(CFPropertyListRef propertyList, CFPropertyListFormat format, std::string& document, std::string& why)
{
    if (format != kCFPropertyListXMLFormat_v1_0 && format != kCFPropertyListBinaryFormat_v1_0) {
        why = "property lists are written only as XML or binary";
        return false;
    }
    const bool xml = format == kCFPropertyListXMLFormat_v1_0;
    Node root(ToNode(propertyList, xml, 0, why));
    if (!root) return false;
    char* bytes = nullptr;
    uint32_t length = 0;
    {
        CLocaleScope cLocale;
        if (xml) plist_to_xml(root.get(), &bytes, &length);
        else plist_to_bin(root.get(), &bytes, &length);
    }
    if (!bytes) {
        why = "the property list could not be written";
        return false;
    }
    document.assign(bytes, length);
    std::free(bytes);
    // XML readers turn a raw carriage return into a line feed; as a character reference it comes
    // back as itself. libplist's own layout has none, so every one is a string's.
    if (xml)
        for (size_t at = document.find('\r'); at != std::string::npos; at = document.find('\r', at))
            document.replace(at, 1, "&#13;");
    return true;
}

CFDataRef Write(CFPropertyListRef propertyList, CFPropertyListFormat format, std::string& why)
{
    std::string document;
    if (!Serialize(propertyList, format, document, why)) return nullptr;
    return CreateDataTaking(std::move(document));
}

// A piece of a long array's XML: whole items, read or written as the array of a document of
// their own. Big enough that libplist's work per document is lost in its work per item.
constexpr size_t kPieceSize = 256 << 10;
constexpr CFIndex kPieceItems = 4096;
constexpr std::string_view kArrayStart = "<plist version=\"1.0\">\n<array>\n", kArrayEnd = "</array>\n</plist>\n";

// Hands visit the items of a tree whose root is an array, each made just before it is handed over
// and released after (texts longer than longestText bytes not made: null in their place). False
// (with why) for another root or an item that can't be made.
bool VisitItems(const Node& tree, size_t longestText, const std::function<void(CFPropertyListRef)>& visit,
                std::string& why)
{
    if (!tree) return false;
    if (plist_get_node_type(tree.get()) != PLIST_ARRAY) {
        why = "property list root is not an array";
        return false;
    }
    return EachItem(tree.get(), [&](plist_t node) {
        uint64_t length = 0;
        if (plist_get_node_type(node) == PLIST_STRING && plist_get_string_ptr(node, &length) && length > longestText) {
            visit(nullptr);
            return true;
        }
        CFPropertyListRef item = FromNode(node, kCFPropertyListImmutable, 1, why);
        if (item) {
            visit(item);
            CFRelease(item);
        }
        return item != nullptr;
    });
}

// The tree of a piece of a long array's XML, its items read as the array of a document of their
// own; the document is let go before any item is made of the tree.
Node PieceTree(std::string_view items, std::string& why)
{
    std::string document(kArrayStart);
    document.append(items).append(kArrayEnd);
    return ParseTree(document, why);
}

}  // namespace

bool ReadArrayItems(CFDataRef data, size_t longestText, const std::function<void(CFPropertyListRef)>& visit,
                    std::string& why)
{
    const std::string_view bytes = TerminatedBytes(data);
    ArrayPieces pieces;
    if (IsBinary(bytes) || !CutRootArray(bytes, kMaximumDepth, kPieceSize, pieces, why)) {
        why.clear();
        return VisitItems(ParseTree(bytes, why), longestText, visit, why);
    }
    // What lies around the items must read as the (emptied) array; each piece of items, as the
    // array of a document of its own.
    std::string around(bytes.substr(0, pieces.begin));
    around += bytes.substr(pieces.end);
    if (!VisitItems(ParseTree(around, why), longestText, [](CFPropertyListRef) {}, why)) return false;
    pieces.cuts.push_back(pieces.end);
    size_t from = pieces.begin;
    for (size_t cut : pieces.cuts) {
        if (!VisitItems(PieceTree(bytes.substr(from, cut - from), why), longestText, visit, why)) return false;
        from = cut;
    }
    return true;
}

CFDataRef CreateArrayXMLData(CFIndex count, const std::function<CFPropertyListRef(CFIndex)>& item)
{
    // Each piece is written as a whole array. Its items, between the array's first and last
    // lines, are the lines the whole array would have: they lie as deep in either.
    CFMutableDataRef data = CFDataCreateMutable(nullptr, 0);
    CFIndex index = 0;
    do {
        const bool first = index == 0;
        CFMutableArrayRef piece = CFArrayCreateMutable(nullptr, 0, &kCFTypeArrayCallBacks);
        bool made = true;
        while (made && index < count && CFArrayGetCount(piece) < kPieceItems) {
            CFPropertyListRef value = item(index++);
            made = value != nullptr;
            if (made) {
                CFArrayAppendValue(piece, value);
                CFRelease(value);
            }
        }
        std::string document, why;
        made = made && Serialize(piece, kCFPropertyListXMLFormat_v1_0, document, why);
        CFRelease(piece);
        const size_t start = document.find(kArrayStart), end = document.rfind(kArrayEnd);
        // An empty array is written as "<array/>", whole.
        if (made && count > 0 && (start == std::string::npos || end == std::string::npos)) made = false;
        if (!made) {
            CFRelease(data);
            return nullptr;
        }
        const size_t from = first || count == 0 ? 0 : start + kArrayStart.size();
        const size_t to = index < count ? end : document.size();
        CFDataAppendBytes(data, reinterpret_cast<const UInt8*>(document.data() + from), CFIndex(to - from));
    } while (index < count);
    return data;
}

}  // namespace platform::cf

using namespace platform::cf;

CFPropertyListRef CFPropertyListCreateFromXMLData(CFAllocatorRef, CFDataRef xmlData, CFOptionFlags mutabilityOption,
                                                  CFStringRef* errorString)
{
    if (errorString) *errorString = nullptr;
    std::string why;
    CFPropertyListRef result = Read(xmlData, mutabilityOption, nullptr, why);
    if (!result && errorString) *errorString = StringObject::Create(encoding::FromUtf8(why));
    return result;
}

CFDataRef CFPropertyListCreateXMLData(CFAllocatorRef, CFPropertyListRef propertyList)
{
    std::string why;
    return Write(propertyList, kCFPropertyListXMLFormat_v1_0, why);
}

CFDataRef CFPropertyListCreateData(CFAllocatorRef, CFPropertyListRef propertyList, CFPropertyListFormat format,
                                   CFOptionFlags, CFErrorRef* error)
{
    if (error) *error = nullptr;
    std::string why;
    CFDataRef data = Write(propertyList, format, why);
    if (!data && error) *error = CreateError(kCFErrorDomainCocoa, kCFPropertyListWriteInvalidError, why);
    return data;
}

CFPropertyListRef CFPropertyListCreateWithData(CFAllocatorRef, CFDataRef data, CFOptionFlags options,
                                               CFPropertyListFormat* format, CFErrorRef* error)
{
    if (error) *error = nullptr;
    std::string why;
    CFPropertyListRef result = Read(data, options, format, why);
    if (!result && error) *error = CreateError(kCFErrorDomainCocoa, kCFPropertyListReadCorruptError, why);
    return result;
}
