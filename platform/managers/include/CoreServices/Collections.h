// Collection Manager: an ordered list of items {tag, id, attributes, bytes}, flattened into a
// handle in this platform's own little-endian form.
#pragma once

#include <MacTypes.h>

typedef struct OpaqueCollection* Collection;
typedef FourCharCode CollectionTag;

enum : OSErr {
    collectionItemNotFoundErr = -5751,
    collectionItemLockedErr = -5752,
    collectionIndexRangeErr = -5753,
    collectionVersionErr = -5754,  // flattened data of another form or version
};

enum : SInt32 {
    kCollectionNoAttributes = 0,
    kCollectionAllAttributes = (SInt32)0xFFFFFFFF,
    kCollectionDefaultAttributes = 0x40000000,
    kCollectionLockBit = 31,
    kCollectionLockMask = (SInt32)0x80000000,
};

extern "C" {

Collection NewCollection(void);
void DisposeCollection(Collection c);
// Replaces dst's items with copies of src's; answers dst.
Collection CopyCollection(Collection src, Collection dst);
SInt32 CountCollectionItems(Collection c);

// An item with the same tag and id keeps its place and gets the new bytes
// (collectionItemLockedErr when it is locked).
OSErr AddCollectionItem(Collection c, CollectionTag tag, SInt32 id, SInt32 itemSize, const void* itemData);
// itemSize: the buffer's size in (never more is copied), the item's size out. A NULL itemData
// answers the size alone; a buffer without a size is paramErr.
OSErr GetCollectionItem(Collection c, CollectionTag tag, SInt32 id, SInt32* itemSize, void* itemData);
OSErr RemoveCollectionItem(Collection c, CollectionTag tag, SInt32 id);
// index is 1-based; any output may be NULL.
OSErr GetCollectionItemInfo(Collection c, CollectionTag tag, SInt32 id, SInt32* index, SInt32* itemSize,
                            SInt32* attributes);
OSErr SetCollectionItemInfo(Collection c, CollectionTag tag, SInt32 id, SInt32 whichAttributes,
                            SInt32 newAttributes);
OSErr GetIndexedCollectionItemInfo(Collection c, SInt32 index, CollectionTag* tag, SInt32* id, SInt32* itemSize,
                                   SInt32* attributes);
OSErr ReplaceIndexedCollectionItem(Collection c, SInt32 index, SInt32 itemSize, const void* itemData);

// The handle's contents become the flattened collection.
OSErr FlattenCollectionToHdl(Collection c, Handle h);
// Adds the flattened items to c (replacing items of the same tag and id). Every length is
// checked against the bytes present; malformed data adds nothing and answers paramErr
// (collectionVersionErr for another form).
OSErr UnflattenCollectionFromHdl(Collection c, Handle h);
}
