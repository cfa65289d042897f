// Collections as a vector of items in insertion order. Flattened form, little-endian:
// "PDEC", version 1, item count, then per item tag, id, attributes, size and the bytes.
#include <CoreServices/Collections.h>
#include <CoreServices/MacMemory.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <vector>

struct OpaqueCollection
{
    struct Item
    {
        CollectionTag tag;
        SInt32 id;
        SInt32 attributes;
        std::string bytes;  // most items are a few bytes: the short-string buffer saves an allocation
    };
    std::vector<Item> items;
    // The position + 1 of each (tag, id) in items, by open addressing over a power-of-two table
    // at most half used (0: an empty slot). Saved models hold thousands of items: a linear search
    // made restoring one quadratic, and a node per item made it slow.
    std::vector<UInt32> slots;

    static UInt64 Key(CollectionTag tag, SInt32 id) { return UInt64(tag) << 32 | UInt32(id); }
    static size_t Hash(UInt64 key)
    {
        key ^= key >> 33;
        key *= 0xFF51AFD7ED558CCDull;
        return size_t(key ^ (key >> 33));
    }

    // The slot of (tag, id): the one that holds it, or the empty one where it would go.
    size_t SlotOf(CollectionTag tag, SInt32 id) const
    {
        const size_t mask = slots.size() - 1;
        size_t slot = Hash(Key(tag, id)) & mask;
        while (slots[slot] && (items[slots[slot] - 1].tag != tag || items[slots[slot] - 1].id != id))
            slot = (slot + 1) & mask;
        return slot;
    }
    Item* Find(CollectionTag tag, SInt32 id)
    {
        if (slots.empty())
            return nullptr;
        const UInt32 position = slots[SlotOf(tag, id)];
        return position ? &items[position - 1] : nullptr;
    }
    Item* At(SInt32 index)  // 1-based
    {
        return index >= 1 && size_t(index) <= items.size() ? &items[index - 1] : nullptr;
    }
    // Makes room in the index for count items in all.
    void Reserve(size_t count)
    {
        if (2 * count <= slots.size())
            return;
        size_t size = 64;
        while (size < 2 * count)
            size *= 2;
        Reindex(size);
    }
    // Appends an item whose (tag, id) is not present yet.
    void Append(Item&& item)
    {
        Reserve(items.size() + 1);
        items.push_back(std::move(item));
        slots[SlotOf(items.back().tag, items.back().id)] = UInt32(items.size());
    }
    // Replaces the bytes of the item with the same (tag, id), or appends it.
    void Put(Item&& item)
    {
        if (Item* existing = Find(item.tag, item.id))
            *existing = std::move(item);
        else
            Append(std::move(item));
    }
    void Erase(Item* item)
    {
        items.erase(items.begin() + (item - items.data()));
        Reindex(slots.size());
    }

private:
    void Reindex(size_t size)
    {
        std::vector<UInt32> fresh(size, 0);  // when this throws, the index stays as it was
        slots.swap(fresh);
        for (size_t i = 0; i < items.size(); ++i)
            slots[SlotOf(items[i].tag, items[i].id)] = UInt32(i + 1);
    }
};

namespace {

const UInt8 kMagic[4] = {'P', 'D', 'E', 'C'};
const UInt32 kVersion = 1;
const size_t kHeaderSize = 12;
const size_t kItemHeaderSize = 16;

bool Locked(const OpaqueCollection::Item& item)
{
    return (item.attributes & kCollectionLockMask) != 0;
}

void PutLE32(std::vector<UInt8>& out, UInt32 value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(UInt8(value >> (8 * i)));
}

UInt32 GetLE32(const UInt8* p)
{
    return UInt32(p[0]) | UInt32(p[1]) << 8 | UInt32(p[2]) << 16 | UInt32(p[3]) << 24;
}

// Hands each item of the flattened items (after the header) to take; paramErr when the bytes don't
// hold exactly count items.
template <class Take> OSErr ReadItems(const UInt8* bytes, size_t length, UInt32 count, Take take)
{
    size_t at = kHeaderSize;
    for (UInt32 i = 0; i < count; ++i) {
        if (length - at < kItemHeaderSize)
            return paramErr;
        const UInt8* p = bytes + at;
        const UInt32 size = GetLE32(p + 12);
        at += kItemHeaderSize;
        if (size > length - at || size > 0x7FFFFFFF)
            return paramErr;
        take(OpaqueCollection::Item{GetLE32(p), SInt32(GetLE32(p + 4)), SInt32(GetLE32(p + 8)),
                                    std::string(reinterpret_cast<const char*>(bytes) + at, size)});
        at += size;
    }
    return at == length ? OSErr(noErr) : OSErr(paramErr);
}

OSErr SetBytes(OpaqueCollection::Item& item, SInt32 itemSize, const void* itemData)
{
    try {
        if (itemSize > 0)
            item.bytes.assign(static_cast<const char*>(itemData), size_t(itemSize));
        else
            item.bytes.clear();
    } catch (const std::bad_alloc&) {
        return memFullErr;
    }
    return noErr;
}

bool BadData(SInt32 itemSize, const void* itemData)
{
    return itemSize < 0 || (itemSize > 0 && !itemData);
}

}  // namespace

extern "C" {

Collection NewCollection(void)
{
    return new (std::nothrow) OpaqueCollection;
}

void DisposeCollection(Collection c)
{
    delete c;
}

Collection CopyCollection(Collection src, Collection dst)
{
    if (!src || !dst)
        return nullptr;
    if (src != dst) {
        try {
            dst->items = src->items;
            dst->slots = src->slots;
        } catch (const std::bad_alloc&) {
            return nullptr;
        }
    }
    return dst;
}

SInt32 CountCollectionItems(Collection c)
{
    return c ? SInt32(c->items.size()) : 0;
}

OSErr AddCollectionItem(Collection c, CollectionTag tag, SInt32 id, SInt32 itemSize, const void* itemData)
{
    if (!c || BadData(itemSize, itemData))
        return paramErr;
    if (OpaqueCollection::Item* item = c->Find(tag, id))
        return Locked(*item) ? OSErr(collectionItemLockedErr) : SetBytes(*item, itemSize, itemData);
    OpaqueCollection::Item item{tag, id, kCollectionDefaultAttributes, {}};
    if (OSErr err = SetBytes(item, itemSize, itemData))
        return err;
    try {
        c->Append(std::move(item));
    } catch (const std::bad_alloc&) {
        return memFullErr;
    }
    return noErr;
}

OSErr GetCollectionItem(Collection c, CollectionTag tag, SInt32 id, SInt32* itemSize, void* itemData)
{
    if (!c || (itemData && (!itemSize || *itemSize < 0)))
        return paramErr;
    OpaqueCollection::Item* item = c->Find(tag, id);
    if (!item)
        return collectionItemNotFoundErr;
    const SInt32 size = SInt32(item->bytes.size());
    if (itemData && size > 0 && *itemSize > 0)
        std::memcpy(itemData, item->bytes.data(), size_t(std::min(*itemSize, size)));
    if (itemSize)
        *itemSize = size;
    return noErr;
}

OSErr RemoveCollectionItem(Collection c, CollectionTag tag, SInt32 id)
{
    if (!c)
        return paramErr;
    OpaqueCollection::Item* item = c->Find(tag, id);
    if (!item)
        return collectionItemNotFoundErr;
    if (Locked(*item))
        return collectionItemLockedErr;
    try {
        c->Erase(item);
    } catch (const std::bad_alloc&) {
        return memFullErr;
    }
    return noErr;
}

OSErr GetCollectionItemInfo(Collection c, CollectionTag tag, SInt32 id, SInt32* index, SInt32* itemSize,
                            SInt32* attributes)
{
    if (!c)
        return paramErr;
    OpaqueCollection::Item* item = c->Find(tag, id);
    if (!item)
        return collectionItemNotFoundErr;
    if (index)
        *index = SInt32(item - c->items.data()) + 1;
    if (itemSize)
        *itemSize = SInt32(item->bytes.size());
    if (attributes)
        *attributes = item->attributes;
    return noErr;
}

OSErr SetCollectionItemInfo(Collection c, CollectionTag tag, SInt32 id, SInt32 whichAttributes,
                            SInt32 newAttributes)
{
    if (!c)
        return paramErr;
    OpaqueCollection::Item* item = c->Find(tag, id);
    if (!item)
        return collectionItemNotFoundErr;
    item->attributes = (item->attributes & ~whichAttributes) | (newAttributes & whichAttributes);
    return noErr;
}

OSErr GetIndexedCollectionItemInfo(Collection c, SInt32 index, CollectionTag* tag, SInt32* id, SInt32* itemSize,
                                   SInt32* attributes)
{
    if (!c)
        return paramErr;
    OpaqueCollection::Item* item = c->At(index);
    if (!item)
        return collectionIndexRangeErr;
    if (tag)
        *tag = item->tag;
    if (id)
        *id = item->id;
    if (itemSize)
        *itemSize = SInt32(item->bytes.size());
    if (attributes)
        *attributes = item->attributes;
    return noErr;
}

OSErr ReplaceIndexedCollectionItem(Collection c, SInt32 index, SInt32 itemSize, const void* itemData)
{
    if (!c || BadData(itemSize, itemData))
        return paramErr;
    OpaqueCollection::Item* item = c->At(index);
    if (!item)
        return collectionIndexRangeErr;
    return Locked(*item) ? OSErr(collectionItemLockedErr) : SetBytes(*item, itemSize, itemData);
}

OSErr FlattenCollectionToHdl(Collection c, Handle h)
{
    if (!c || !h)
        return paramErr;
    std::vector<UInt8> out;
    try {
        out.assign(kMagic, kMagic + 4);
        PutLE32(out, kVersion);
        PutLE32(out, UInt32(c->items.size()));
        for (const OpaqueCollection::Item& item : c->items) {
            PutLE32(out, item.tag);
            PutLE32(out, UInt32(item.id));
            PutLE32(out, UInt32(item.attributes));
            PutLE32(out, UInt32(item.bytes.size()));
            out.insert(out.end(), item.bytes.begin(), item.bytes.end());
        }
    } catch (const std::bad_alloc&) {
        return memFullErr;
    }
    SetHandleSize(h, Size(out.size()));
    if (OSErr err = MemError())
        return err;
    std::memcpy(*h, out.data(), out.size());
    return noErr;
}

OSErr UnflattenCollectionFromHdl(Collection c, Handle h)
{
    if (!c || !h)
        return paramErr;
    const size_t length = size_t(GetHandleSize(h));
    const UInt8* bytes = reinterpret_cast<const UInt8*>(*h);
    if (length >= 4 && std::memcmp(bytes, kMagic, 4) != 0)
        return collectionVersionErr;
    if (length < kHeaderSize)
        return paramErr;
    if (GetLE32(bytes + 4) != kVersion)
        return collectionVersionErr;
    const UInt32 count = GetLE32(bytes + 8);
    // Every item needs its header, so the count can't exceed what the bytes hold.
    if (count > (length - kHeaderSize) / kItemHeaderSize)
        return paramErr;

    // Into an empty collection the items go straight in, and all go again on a failure; into one
    // with items they are read first, so that a locked item refuses them all before anything
    // changes.
    const bool direct = c->items.empty();
    try {
        if (direct) {
            c->items.reserve(count);
            c->Reserve(count);
            const OSErr err =
                ReadItems(bytes, length, count, [c](OpaqueCollection::Item&& item) { c->Put(std::move(item)); });
            if (err != noErr)
                *c = OpaqueCollection{};
            return err;
        }
        std::vector<OpaqueCollection::Item> read;
        read.reserve(count);
        const OSErr err =
            ReadItems(bytes, length, count, [&read](OpaqueCollection::Item&& item) { read.push_back(std::move(item)); });
        if (err != noErr)
            return err;
        for (const OpaqueCollection::Item& item : read)
            if (const OpaqueCollection::Item* existing = c->Find(item.tag, item.id); existing && Locked(*existing))
                return collectionItemLockedErr;
        c->items.reserve(c->items.size() + count);
        c->Reserve(c->items.size() + count);
        for (OpaqueCollection::Item& item : read)
            c->Put(std::move(item));
    } catch (const std::bad_alloc&) {
        if (direct)
            *c = OpaqueCollection{};
        return memFullErr;
    }
    return noErr;
}
}
