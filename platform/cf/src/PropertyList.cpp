// Property lists: CF trees from XML (and binary) plist documents through libplist, and the calls
// that read and write them.
#include "CFObject.h"
#include "CLocale.h"
#include "Copies.h"
#include "Data.h"
#include "Encoding.h"
#include "Errors.h"
#include "PlistTree.h"
#include "PropertyListScan.h"
#include "PropertyListWriter.h"
#include "StringObject.h"

#include <CoreFoundation/CFArray.h>
#include <CoreFoundation/CFDictionary.h>
#include <CoreFoundation/CFNumber.h>
#include <CoreFoundation/CFPropertyList.h>
#include <Platform/PropertyListItems.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform::cf {

namespace {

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

// The same for a plist dictionary node's entries, each with its key (UTF-8 C text, or null).
bool EachEntry(plist_t dictionary, const std::function<bool(const char* key, plist_t value)>& take)
{
    plist_dict_iter iterator = nullptr;
    plist_dict_new_iter(dictionary, &iterator);
    const std::unique_ptr<void, void (*)(void*)> holder(iterator, std::free);
    for (;;) {
        char* key = nullptr;
        plist_t value = nullptr;
        plist_dict_next_item(dictionary, iterator, &key, &value);
        const std::unique_ptr<char, void (*)(void*)> keyHolder(key, std::free);
        if (!value) return true;
        if (!take(key, value)) return false;
    }
}

// Takes value (+1) into the array; false for null.
bool Append(CFMutableArrayRef array, CFTypeRef value)
{
    if (!value) return false;
    CFArrayAppendValue(array, value);
    CFRelease(value);
    return true;
}

// Takes value (+1) into the dictionary under key (a later value of a key replaces the earlier, as
// in libplist's tree); false (with why) for a null value or a key that is not UTF-8.
bool SetEntry(CFMutableDictionaryRef dictionary, const char* key, CFTypeRef value, std::string& why)
{
    std::u16string keyChars;
    const bool validKey = key && encoding::Decode(kCFStringEncodingUTF8, reinterpret_cast<const UInt8*>(key),
                                                  std::strlen(key), false, keyChars);
    if (!validKey && value) why = "property list key is not valid UTF-8";
    if (!validKey || !value) {
        if (value) CFRelease(value);
        return false;
    }
    CFStringRef keyString = StringObject::Create(std::move(keyChars));
    CFDictionarySetValue(dictionary, keyString, value);
    CFRelease(keyString);
    CFRelease(value);
    return true;
}

// An array or a dictionary that fill fills, mutable or not; null when fill answers false.
CFTypeRef MakeArray(bool mutableContainers, const std::function<bool(CFMutableArrayRef)>& fill)
{
    CFMutableArrayRef array = CFArrayCreateMutable(nullptr, 0, &kCFTypeArrayCallBacks);
    if (fill(array)) return mutableContainers ? array : FreezeArray(array);
    CFRelease(array);
    return nullptr;
}

CFTypeRef MakeDictionary(bool mutableContainers, const std::function<bool(CFMutableDictionaryRef)>& fill)
{
    CFMutableDictionaryRef dictionary =
        CFDictionaryCreateMutable(nullptr, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
    if (fill(dictionary)) return mutableContainers ? dictionary : FreezeDictionary(dictionary);
    CFRelease(dictionary);
    return nullptr;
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
        return MakeArray(mutableContainers, [&](CFMutableArrayRef array) {
            return EachItem(node, [&](plist_t item) {
                return Append(array, FromNode(item, mutability, depth + 1, why));
            });
        });
    case PLIST_DICT:
        return MakeDictionary(mutableContainers, [&](CFMutableDictionaryRef dictionary) {
            return EachEntry(node, [&](const char* key, plist_t value) {
                return SetEntry(dictionary, key, FromNode(value, mutability, depth + 1, why), why);
            });
        });
    default: why = "property list holds a type this platform does not read (date or uid)"; return nullptr;
    }
}

bool IsBinary(std::string_view bytes)
{
    return bytes.starts_with("bplist00");
}

// libplist's tree of a document whose bytes are followed by a NUL (libplist reads XML up to it)
// and that FitForLibplist passed; null, with why, when libplist can't read it.
Node ParseFitTree(std::string_view bytes, std::string& why)
{
    plist_t root = nullptr;
    {
        CLocaleScope cLocale;
        if (IsBinary(bytes)) plist_from_bin(bytes.data(), uint32_t(bytes.size()), &root);
        else plist_from_xml(bytes.data(), uint32_t(bytes.size()), &root);
    }
    if (!root) why = "the data is not a well-formed property list";
    return Node(root);
}

// Whether libplist may be given the document (FitForLibplist); false, with why, if not.
bool FitDocument(std::string_view bytes, std::string& why)
{
    if (bytes.empty() || bytes.size() > UINT32_MAX) {
        why = "no property-list data";
        return false;
    }
    return FitForLibplist(bytes.data(), bytes.size(), IsBinary(bytes), kMaximumDepth, why);
}

// libplist's tree of a document (followed by a NUL); null, with why, for anything but a property
// list libplist may be given and can read.
Node ParseTree(std::string_view bytes, std::string& why)
{
    return FitDocument(bytes, why) ? ParseFitTree(bytes, why) : nullptr;
}

// A piece of a long array's or dictionary's XML: whole items, read as the content of a document
// of their own, big enough that libplist's work per document is lost in its work per item.
constexpr size_t kPieceSize = 256 << 10;
constexpr std::string_view kArrayStart = "<plist version=\"1.0\">\n<array>\n",
                           kArrayEnd = "</array>\n</plist>\n";
constexpr std::string_view kDictionaryStart = "<plist version=\"1.0\">\n<dict>\n",
                           kDictionaryEnd = "</dict>\n</plist>\n";

// An XML document (followed by a NUL) that FitForLibplist passed, its long arrays and
// dictionaries read a piece at a time (PropertyListScan.h), so that neither libplist's time per
// dictionary key nor its tree grows with the document.
class PieceReader
{
public:
    PieceReader(std::string_view xml, std::string& why) : mXml(xml), mWhy(why) {}

    // Finds the long containers; false (with why) when the document can't be read in pieces.
    bool Scan() { return FindLongContainers(mXml, kMaximumDepth, kPieceSize, kPieceItems, mFound, mWhy); }
    // The document's value, when it is a long container; -1 otherwise.
    int Root() const { return mFound.root; }
    bool IsDictionary(int container) const { return mFound.containers[size_t(container)].dictionary; }

    // Whether what lies around the long root reads as the root emptied (an empty container of
    // its kind); false with why if not.
    bool AroundRootReads()
    {
        const LongContainer& root = mFound.containers[size_t(Root())];
        std::string around(mXml.substr(0, root.begin));
        around += mXml.substr(root.end);
        const Node tree = ParseTree(around, mWhy);
        if (!tree) return false;
        const bool empties =
            root.dictionary
                ? plist_get_node_type(tree.get()) == PLIST_DICT && plist_dict_get_size(tree.get()) == 0
                : plist_get_node_type(tree.get()) == PLIST_ARRAY && plist_array_get_size(tree.get()) == 0;
        if (!empties) mWhy = "the data is not a well-formed property list";
        return empties;
    }

    // Hands take each item of a long container in order while it answers true: its key (null
    // in an array), its node, and the long container it is (-1 for none; its node, an empty
    // container, stands in for it). False when take answered false or a piece can't be read.
    bool EachPieceItem(int container,
                       const std::function<bool(const char* key, plist_t node, int inner)>& take)
    {
        const LongContainer& long_ = mFound.containers[size_t(container)];
        size_t from = long_.begin;
        for (const Piece& piece : long_.pieces) {
            // The piece's bytes less those of the long container it holds, in a document made at its
            // size (a piece may be one long text).
            const size_t cut = piece.inner < 0 ? piece.end : Inner(piece).begin;
            const size_t resume = piece.inner < 0 ? piece.end : Inner(piece).end;
            const std::string_view open = long_.dictionary ? kDictionaryStart : kArrayStart;
            const std::string_view close = long_.dictionary ? kDictionaryEnd : kArrayEnd;
            std::string document;
            document.reserve(open.size() + (cut - from) + (piece.end - resume) + close.size());
            document.append(open).append(mXml.substr(from, cut - from));
            document.append(mXml.substr(resume, piece.end - resume)).append(close);
            from = piece.end;
            const Node tree = ParseTree(document, mWhy);
            const auto item = [&](const char* key, plist_t node) { return take(key, node, piece.inner); };
            const bool taken =
                tree &&
                (long_.dictionary ? EachEntry(tree.get(), item)
                                  : EachItem(tree.get(), [&](plist_t node) { return item(nullptr, node); }));
            if (!taken) return false;
        }
        return true;
    }

    // The CF tree of an item EachPieceItem handed over (+1); null with why.
    CFTypeRef Make(plist_t node, int inner, CFOptionFlags mutability, int depth)
    {
        return inner < 0 ? FromNode(node, mutability, depth, mWhy) : MakeLong(inner, mutability, depth);
    }

    CFTypeRef MakeLong(int container, CFOptionFlags mutability, int depth)
    {
        const bool mutableContainers = mutability != kCFPropertyListImmutable;
        if (IsDictionary(container))
            return MakeDictionary(mutableContainers, [&](CFMutableDictionaryRef dictionary) {
                return EachPieceItem(container, [&](const char* key, plist_t node, int inner) {
                    return SetEntry(dictionary, key, Make(node, inner, mutability, depth + 1), mWhy);
                });
            });
        return MakeArray(mutableContainers, [&](CFMutableArrayRef array) {
            return EachPieceItem(container, [&](const char*, plist_t node, int inner) {
                return Append(array, Make(node, inner, mutability, depth + 1));
            });
        });
    }

private:
    const LongContainer& Inner(const Piece& piece) const { return mFound.containers[size_t(piece.inner)]; }

    std::string_view mXml;
    std::string& mWhy;
    LongContainers mFound;
};

CFPropertyListRef Read(CFDataRef data, CFOptionFlags mutability, CFPropertyListFormat* format, std::string& why)
{
    const std::string_view bytes = TerminatedBytes(data);
    const bool binary = IsBinary(bytes);
    PieceReader reader(bytes, why);
    if (!FitDocument(bytes, why) || (!binary && !reader.Scan())) return nullptr;
    CFPropertyListRef result = nullptr;
    if (!binary && reader.Root() >= 0) {
        if (reader.AroundRootReads()) result = reader.MakeLong(reader.Root(), mutability, 0);
    } else if (const Node tree = ParseFitTree(bytes, why)) {
        result = FromNode(tree.get(), mutability, 0, why);
    }
    if (result && format) *format = binary ? kCFPropertyListBinaryFormat_v1_0 : kCFPropertyListXMLFormat_v1_0;
    return result;
}

} // namespace

bool ReadArrayItems(CFDataRef data, size_t longestText, const std::function<void(CFPropertyListRef)>& visit,
                    std::string& why)
{
    const std::string_view bytes = TerminatedBytes(data);
    const bool binary = IsBinary(bytes);
    PieceReader reader(bytes, why);
    if (!FitDocument(bytes, why) || (!binary && !reader.Scan())) return false;
    const bool pieces = !binary && reader.Root() >= 0;
    const Node tree = pieces ? nullptr : ParseFitTree(bytes, why);
    if (!pieces && !tree) return false;
    if (pieces ? reader.IsDictionary(reader.Root()) : plist_get_node_type(tree.get()) != PLIST_ARRAY) {
        why = "property list root is not an array";
        return false;
    }
    // Each item is made just before it is handed over and released after.
    const auto take = [&](const char*, plist_t node, int inner) {
        uint64_t length = 0;
        if (plist_get_node_type(node) == PLIST_STRING && plist_get_string_ptr(node, &length) && length > longestText) {
            visit(nullptr);
            return true;
        }
        CFPropertyListRef item = reader.Make(node, inner, kCFPropertyListImmutable, 1);
        if (item) {
            visit(item);
            CFRelease(item);
        }
        return item != nullptr;
    };
    if (!pieces) return EachItem(tree.get(), [&](plist_t node) { return take(nullptr, node, -1); });
    return reader.AroundRootReads() && reader.EachPieceItem(reader.Root(), take);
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
    return WritePropertyList(propertyList, kCFPropertyListXMLFormat_v1_0, why);
}

CFDataRef CFPropertyListCreateData(CFAllocatorRef, CFPropertyListRef propertyList, CFPropertyListFormat format,
                                   CFOptionFlags, CFErrorRef* error)
{
    if (error) *error = nullptr;
    std::string why;
    CFDataRef data = WritePropertyList(propertyList, format, why);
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
