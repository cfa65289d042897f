// Collections and the handles they flatten into.
#include <CoreServices/Collections.h>
#include <CoreServices/MacMemory.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

class CollectionTest : public ::testing::Test
{
protected:
    // Each test gets a fresh collection c, made at construction and disposed here.
    void TearDown() override { DisposeCollection(c); }

    void Add(CollectionTag tag, SInt32 id, const std::string& bytes)
    {
        // The size comes from the string, so items with zero bytes inside, or no bytes at all, are
        // stored whole.
        ASSERT_EQ(noErr, AddCollectionItem(c, tag, id, SInt32(bytes.size()), bytes.data()));
    }
    // Asks for the size first with a null buffer, then copies that many bytes; any error on the
    // first call reads as "<missing>".
    std::string Get(Collection from, CollectionTag tag, SInt32 id)
    {
        SInt32 size = 0;
        if (GetCollectionItem(from, tag, id, &size, nullptr) != noErr)
            return "<missing>";
        std::string bytes(size_t(size), '\0');
        EXPECT_EQ(noErr, GetCollectionItem(from, tag, id, &size, bytes.data()));
        return bytes;
    }
    // The flattened bytes of c.
    std::string Flatten()
    {
        Handle h = NewHandle(0);
        EXPECT_EQ(noErr, FlattenCollectionToHdl(c, h));
        std::string bytes(*h, size_t(GetHandleSize(h)));
        DisposeHandle(h);
        return bytes;
    }
    OSErr Unflatten(Collection into, const std::string& bytes)
    {
        // The handle is disposed whatever the result.
        Handle h = NewHandle(Size(bytes.size()));
        std::memcpy(*h, bytes.data(), bytes.size());
        OSErr err = UnflattenCollectionFromHdl(into, h);
        DisposeHandle(h);
        return err;
    }

    Collection c = NewCollection();
};

TEST_F(CollectionTest, AddingAnExistingItemReplacesItsBytesInPlace)
{
    Add('KyWd', 1, "one");
    Add(1000, 1001, "two");
    // Replacing keeps the item's place: index 1 is still 'KyWd' 1 with the new 5-byte size, and
    // the count stays 2.
    Add('KyWd', 1, "three");
    ASSERT_EQ(2, CountCollectionItems(c));
    CollectionTag tag = 0;
    SInt32 id = 0, size = 0, attributes = 0;
    ASSERT_EQ(noErr, GetIndexedCollectionItemInfo(c, 1, &tag, &id, &size, &attributes));
    EXPECT_EQ(CollectionTag('KyWd'), tag);
    EXPECT_EQ(1, id);
    EXPECT_EQ(5, size);
    EXPECT_EQ("three", Get(c, 'KyWd', 1));
}

TEST_F(CollectionTest, GetAnswersTheSizeWithoutABufferAndNeverCopiesMoreThanAsked)
{
    Add('data', 7, "0123456789");
    SInt32 size = 0;
    ASSERT_EQ(noErr, GetCollectionItem(c, 'data', 7, &size, nullptr));
    EXPECT_EQ(10, size);

    char buffer[8];
    std::memset(buffer, '#', sizeof buffer);
    // size goes in and out: on entry it caps the copy at 4 bytes, leaving the rest of the buffer
    // as '#', and on return it holds the item's full 10.
    size = 4;
    ASSERT_EQ(noErr, GetCollectionItem(c, 'data', 7, &size, buffer));
    EXPECT_EQ(10, size);
    EXPECT_EQ("0123####", std::string(buffer, sizeof buffer));

    EXPECT_EQ(paramErr, GetCollectionItem(c, 'data', 7, nullptr, buffer));
}

TEST_F(CollectionTest, MissingLockedAndOutOfRangeItemsAnswerTheirErrors)
{
    Add('lock', 1, "kept");
    SInt32 size = 0;
    EXPECT_EQ(collectionItemNotFoundErr, GetCollectionItem(c, 'none', 1, &size, nullptr));
    EXPECT_EQ(collectionItemNotFoundErr, RemoveCollectionItem(c, 'none', 1));
    EXPECT_EQ(collectionItemNotFoundErr, GetCollectionItemInfo(c, 'lock', 2, nullptr, nullptr, nullptr));
    // Indexes are 1-based: with one item, both 2 and 0 are out of range.
    EXPECT_EQ(collectionIndexRangeErr, GetIndexedCollectionItemInfo(c, 2, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(collectionIndexRangeErr, ReplaceIndexedCollectionItem(c, 0, 1, "x"));

    // The lock bit is set through mask and value here and cleared below with value 0; while it is
    // set, add, replace and remove all fail and the bytes stay.
    ASSERT_EQ(noErr, SetCollectionItemInfo(c, 'lock', 1, kCollectionLockMask, kCollectionLockMask));
    EXPECT_EQ(collectionItemLockedErr, AddCollectionItem(c, 'lock', 1, 3, "new"));
    EXPECT_EQ(collectionItemLockedErr, ReplaceIndexedCollectionItem(c, 1, 3, "new"));
    EXPECT_EQ(collectionItemLockedErr, RemoveCollectionItem(c, 'lock', 1));
    EXPECT_EQ("kept", Get(c, 'lock', 1));

    ASSERT_EQ(noErr, SetCollectionItemInfo(c, 'lock', 1, kCollectionLockMask, 0));
    EXPECT_EQ(noErr, RemoveCollectionItem(c, 'lock', 1));
    EXPECT_EQ(0, CountCollectionItems(c));
}

TEST_F(CollectionTest, FlattenedItemsComeBackInOrderWithTheirAttributes)
{
    // The tags are not in sorted order, so the order checked below is the order of adding; the
    // items include raw zero bytes and an empty one.
    Add('b', -5, std::string("\0\1\2", 3));
    Add('a', 2, "");
    Add(5000, 5002, "x");
    // Only the bits under the 0x00FF mask take their values from 0x0012; the copy is compared with
    // whatever the original then reports.
    ASSERT_EQ(noErr, SetCollectionItemInfo(c, 'a', 2, 0x00FF, 0x0012));
    const std::string flat = Flatten();

    Collection copy = NewCollection();
    ASSERT_EQ(noErr, Unflatten(copy, flat));
    ASSERT_EQ(3, CountCollectionItems(copy));
    const struct
    {
        CollectionTag tag;
        SInt32 id;
    } order[] = {{'b', -5}, {'a', 2}, {5000, 5002}};
    for (SInt32 i = 0; i < 3; ++i) {
        CollectionTag tag;
        SInt32 id, size, attributes, expected;
        ASSERT_EQ(noErr, GetIndexedCollectionItemInfo(copy, i + 1, &tag, &id, &size, &attributes));
        EXPECT_EQ(order[i].tag, tag);
        EXPECT_EQ(order[i].id, id);
        ASSERT_EQ(noErr, GetCollectionItemInfo(c, tag, id, nullptr, nullptr, &expected));
        EXPECT_EQ(expected, attributes);
        EXPECT_EQ(Get(c, tag, id), Get(copy, tag, id));
    }
    DisposeCollection(copy);
}

TEST_F(CollectionTest, UnflatteningAddsToTheItemsAlreadyThere)
{
    Add('same', 1, "flattened");
    Add('new ', 1, "added");
    const std::string flat = Flatten();

    Collection target = NewCollection();
    AddCollectionItem(target, 'keep', 1, 4, "kept");
    AddCollectionItem(target, 'same', 1, 3, "old");
    // Unflattening merges: 'keep' survives, 'same' takes the flattened bytes over "old", and 'new
    // ' is added, for three items.
    ASSERT_EQ(noErr, Unflatten(target, flat));
    EXPECT_EQ(3, CountCollectionItems(target));
    EXPECT_EQ("kept", Get(target, 'keep', 1));
    EXPECT_EQ("flattened", Get(target, 'same', 1));
    EXPECT_EQ("added", Get(target, 'new ', 1));
    DisposeCollection(target);
}

TEST_F(CollectionTest, ThousandsOfItemsAreFoundThroughAddsRemovalsCopiesAndRoundTrips)
{
    // A saved model's size: the index grows many times over.
    for (SInt32 i = 0; i < 3000; ++i)
        Add(CollectionTag(1000 + i % 7), i, std::to_string(i));
    // Every third id from 0 is removed, leaving 2000; re-adding tag 1000 id 0 (item 0's own tag,
    // since 0 % 7 is 0) gives 2001.
    for (SInt32 i = 0; i < 3000; i += 3)
        ASSERT_EQ(noErr, RemoveCollectionItem(c, CollectionTag(1000 + i % 7), i));
    Add(1000, 0, "back");
    Collection copy = NewCollection();
    ASSERT_EQ(copy, CopyCollection(c, copy));
    Collection again = NewCollection();
    ASSERT_EQ(noErr, Unflatten(again, Flatten()));
    for (Collection each : {c, copy, again}) {
        ASSERT_EQ(2001, CountCollectionItems(each));
        // Starts at 1 because id 0 was re-added with other bytes; (1001, 0) staying missing shows
        // that lookups match tag and id together.
        for (SInt32 i = 1; i < 3000; ++i)
            ASSERT_EQ(i % 3 ? std::to_string(i) : "<missing>", Get(each, CollectionTag(1000 + i % 7), i)) << i;
        EXPECT_EQ("back", Get(each, 1000, 0));
        EXPECT_EQ("<missing>", Get(each, 1001, 0));
    }
    DisposeCollection(copy);
    DisposeCollection(again);
}

TEST_F(CollectionTest, AnItemFlattenedTwiceComesBackOnceWithItsLastBytes)
{
    // The same (tag, id) twice in crafted bytes, into an empty collection and into one with items.
    Add('twin', 1, "first");
    Add('solo', 2, "alone");
    Add('twin', 3, "second");
    std::string flat = Flatten();
    // The header takes 12 bytes and each item 16 plus its data, so 12 + (16+5) + (16+5) reaches
    // the third item, and +4 its id.
    flat[12 + 16 + 5 + 16 + 5 + 4] = 1;  // the third item's id, 3 -> 1 (its low byte, little-endian)
    for (bool withItems : {false, true}) {
        Collection target = NewCollection();
        if (withItems) AddCollectionItem(target, 'keep', 1, 4, "kept");
        ASSERT_EQ(noErr, Unflatten(target, flat));
        // The crafted bytes hold three items, but the duplicate collapses: two items without
        // 'keep', three with it, and the later "second" wins.
        EXPECT_EQ(withItems ? 3 : 2, CountCollectionItems(target));
        EXPECT_EQ("second", Get(target, 'twin', 1));
        EXPECT_EQ("alone", Get(target, 'solo', 2));
        DisposeCollection(target);
    }
}

TEST_F(CollectionTest, MalformedFlattenedDataFailsCleanlyAndAddsNothing)
{
    Add('one ', 1, "first");
    Add('two ', 2, "second item");
    const std::string flat = Flatten();

    auto expectRejected = [&](const std::string& bytes, OSErr expected) {
        Collection target = NewCollection();
        EXPECT_EQ(expected, Unflatten(target, bytes));
        EXPECT_EQ(0, CountCollectionItems(target));
        DisposeCollection(target);
    };
    // Every shorter prefix, the empty one included, and one extra byte are refused with paramErr,
    // and the target is left with no items each time.
    for (size_t length = 0; length < flat.size(); ++length)
        expectRejected(flat.substr(0, length), paramErr);
    expectRejected(flat + "x", paramErr);

    std::string other = flat;
    // A changed first byte or version byte answers collectionVersionErr rather than paramErr.
    other[0] = 'X';
    expectRejected(other, collectionVersionErr);
    std::string version = flat;
    version[4] = 2;
    expectRejected(version, collectionVersionErr);
    // An oversized item count and an oversized first-item size are both refused with paramErr.
    std::string hugeCount = flat;
    hugeCount[11] = char(0x7F);
    expectRejected(hugeCount, paramErr);
    std::string hugeSize = flat;
    hugeSize[12 + 12 + 3] = char(0xFF);  // the first item's size
    expectRejected(hugeSize, paramErr);
}

TEST(Handles, KeepTheirBytesWhenResizedAndReportErrors)
{
    Handle h = NewHandle(4);
    ASSERT_NE(nullptr, h);
    std::memcpy(*h, "abcd", 4);
    // Growing to 100000 keeps the first four bytes and shrinking to 2 keeps the first two;
    // MemError reports the result of the last call.
    SetHandleSize(h, 100000);
    ASSERT_EQ(noErr, MemError());
    EXPECT_EQ(100000, GetHandleSize(h));
    EXPECT_EQ(0, std::memcmp(*h, "abcd", 4));
    SetHandleSize(h, 2);
    EXPECT_EQ(2, GetHandleSize(h));
    EXPECT_EQ(0, std::memcmp(*h, "ab", 2));
    DisposeHandle(h);

    // A null handle reads as size 0 with nilHandleErr, a negative size gives no handle and
    // paramErr, and a zero-size temporary handle still succeeds.
    EXPECT_EQ(0, GetHandleSize(nullptr));
    EXPECT_EQ(nilHandleErr, MemError());
    EXPECT_EQ(nullptr, NewHandle(-1));
    EXPECT_EQ(paramErr, MemError());
    OSErr err = 1;
    Handle temporary = TempNewHandle(0, &err);
    EXPECT_EQ(noErr, err);
    TempDisposeHandle(temporary, &err);
    EXPECT_EQ(noErr, err);
}

}  // namespace
