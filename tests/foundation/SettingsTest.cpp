// The settings store, its byte-order repair and its streams.
#include "Settings.h"

#include <CoreServices/Files.h>
#include <CoreServices/MacMemory.h>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// Reverses the byte order, so 1 becomes 0x01000000.
UInt32 Swapped32(UInt32 value)
{
    return __builtin_bswap32(value);
}

// A store as a machine of the other byte order writes it: the marker item first, then a
// page count, numbers of 4 and 2 bytes, a file specification and a 12-byte item.
Settings ForeignStore(UInt32 pages)
{
    Settings store;
    // The marker item (1000, 1001) holds 1024 in the writer's byte order. The native store in the
    // next test stores it unswapped and is left alone.
    const UInt32 marker = Swapped32(1024), count = Swapped32(pages), one = Swapped32(1);
    const UInt16 two = __builtin_bswap16(2);
    FSSpecRecord spec{};
    // -1 reads the same in either byte order, so only parID (77) shows the swap.
    spec.vRefNum = SInt16(__builtin_bswap16(UInt16(-1)));
    spec.parID = SInt32(Swapped32(77));
    spec.name[0] = 3;
    std::memcpy(spec.name + 1, "ppd", 3);
    store.Add(1000, 1001, &marker, 4);
    store.Add(3000, 3002, &count, 4);
    store.Add('RCVl', 5001, &one, 4);
    store.Add('Ordr', 5001, &two, 2);
    store.Add(1000, 1002, &spec, sizeof spec);
    // The 12-byte item has no byte-order repair; the next test shows such sizes refused.
    store.Add('twlv', 1, "twelve bytes", 12);
    return store;
}

TEST(Settings, RepairsTheByteOrderOfAForeignStore)
{
    // With 0 pages the swapped page count is still 0. The RCVl check at 0 pages shows the repair
    // does not depend on the count's value.
    for (UInt32 pages : {5u, 0u}) {
        Settings store = ForeignStore(pages);
        UInt32 value = 0;
        SInt32 size = 4;
        // size is in and out: it gives the buffer size and comes back as the item size, so it is
        // reset before each Get. true asks for the repair.
        EXPECT_EQ(noErr, store.Get(3000, 3002, &value, size, true));
        EXPECT_EQ(pages, value);
        size = 4;
        EXPECT_EQ(noErr, store.Get('RCVl', 5001, &value, size, true));
        EXPECT_EQ(1u, value) << pages << " pages";
        UInt16 small = 0;
        size = 2;
        EXPECT_EQ(noErr, store.Get('Ordr', 5001, &small, size, true));
        EXPECT_EQ(2, small);
        FSSpecRecord spec;
        size = sizeof spec;
        EXPECT_EQ(noErr, store.Get(1000, 1002, &spec, size, true));
        const SInt16 volume = spec.vRefNum;  // packed fields: copied, not bound
        const SInt32 parent = spec.parID;
        EXPECT_EQ(-1, volume);
        EXPECT_EQ(77, parent);
        EXPECT_EQ(0, std::memcmp(spec.name, "\3ppd", 4));
        // Without the repair the bytes stay as written.
        size = 4;
        // With false, Get returns the stored bytes, still in the writer's order.
        EXPECT_EQ(noErr, store.Get('RCVl', 5001, &value, size, false));
        EXPECT_EQ(Swapped32(1), value);
    }
}

TEST(Settings, LeavesANativeStoreAloneAndRefusesOtherSizesForRepair)
{
    Settings store;
    const UInt32 marker = 1024, five = 5;
    store.Add(1000, 1001, &marker, 4);
    store.Add(3000, 3002, &five, 4);
    store.Add('twlv', 1, "twelve bytes", 12);
    UInt32 value = 0;
    SInt32 size = 4;
    EXPECT_EQ(noErr, store.Get(3000, 3002, &value, size, true));
    EXPECT_EQ(5u, value);

    char text[13] = {};
    size = 12;
    // Repair of a 12-byte item returns kSettingsNoCollection, yet the bytes are still copied into
    // text.
    EXPECT_EQ(kSettingsNoCollection, store.Get('twlv', 1, text, size, true));
    EXPECT_STREQ("twelve bytes", text);

    // A buffer smaller than the item is never written past, with or without the repair.
    Settings foreign = ForeignStore(1);
    UInt16 small[2] = {0x1111, 0x2222};
    size = 2;
    // The item is 70 bytes (2 + 4 + 64, packed) against a 2-byte buffer. Get fails, reports 70 in
    // size and leaves small[1] untouched.
    EXPECT_EQ(kSettingsNoCollection, foreign.Get(1000, 1002, small, size, true));
    EXPECT_EQ(70, size);
    EXPECT_EQ(0x2222, small[1]);
}

TEST(Settings, IteratesInOrderAndReportsTheEnds)
{
    Settings store;
    UInt32 tag = 9;
    SInt32 id = 9, size = 9, attributes = 9;
    // First on an empty store returns kSettingsEmpty and sets tag to 0.
    EXPECT_EQ(kSettingsEmpty, store.First(tag, id, size, attributes));
    EXPECT_EQ(0u, tag);
    EXPECT_TRUE(store.Empty());

    store.Add('KyWd', 3001, "*Page", 5);
    store.Add(2000, 2001, "1.0", 3);
    // Items come back in the order they were added, so 'KyWd' comes first even though 2000 is the
    // smaller tag.
    ASSERT_EQ(noErr, store.First(tag, id, size, attributes));
    EXPECT_EQ(UInt32('KyWd'), tag);
    EXPECT_EQ(3001, id);
    EXPECT_EQ(5, size);
    ASSERT_EQ(noErr, store.Next(tag, id, size, attributes));
    EXPECT_EQ(2000u, tag);
    // Past the last item, Next returns kSettingsPastLastItem and sets size to 0.
    EXPECT_EQ(kSettingsPastLastItem, store.Next(tag, id, size, attributes));
    EXPECT_EQ(0, size);
}

TEST(Settings, SetReplacesOnlyExistingItemsAndLocksHold)
{
    Settings store;
    // Set only replaces an item; for a missing one it returns collectionItemNotFoundErr and adds
    // nothing.
    EXPECT_EQ(collectionItemNotFoundErr, store.Set('none', 1, "x", 1));
    EXPECT_EQ(0, store.Count());

    store.Add('item', 1, "old", 3);
    EXPECT_EQ(noErr, store.Set('item', 1, "new!", 4));
    EXPECT_EQ(noErr, store.Lock('item', 1));
    // A locked item refuses both Set and Remove until it is unlocked.
    EXPECT_EQ(collectionItemLockedErr, store.Set('item', 1, "other", 5));
    EXPECT_EQ(collectionItemLockedErr, store.Remove('item', 1));
    EXPECT_EQ(noErr, store.Unlock('item', 1));
    // GetSettingsString returns a new CString owned by the caller, or nullptr when the item does
    // not exist.
    std::unique_ptr<CString> text(GetSettingsString(store, 'item', 1));
    ASSERT_NE(nullptr, text);
    EXPECT_STREQ("new!", *text);
    EXPECT_EQ(noErr, store.Remove('item', 1));
    EXPECT_EQ(nullptr, GetSettingsString(store, 'item', 1));
}

TEST(Settings, SavesToAndReadsFromStreams)
{
    Settings original = ForeignStore(3);
    CFDataStream out;
    ASSERT_EQ(noErr, original.Save(&out));
    EXPECT_EQ(kSettingsNoStream, original.Save(nullptr));

    CFDataStream in(out.GetData());
    Settings restored;
    restored.Add('mine', 1, "kept", 4);
    // Read appends to what is already in the store: one 'mine' item plus all of the original's
    // items.
    ASSERT_EQ(noErr, restored.Read(&in, 0));
    EXPECT_EQ(original.Count() + 1, restored.Count());
    UInt32 value = 0;
    SInt32 size = 4;
    EXPECT_EQ(noErr, restored.Get(3000, 3002, &value, size, true));
    EXPECT_EQ(3u, value);

    // A stream cut short reports an error and adds nothing.
    CFDataRef whole = out.GetData();
    CFDataRef cut = CFDataCreate(nullptr, CFDataGetBytePtr(whole), CFDataGetLength(whole) - 3);
    CFDataStream shortStream(cut);
    Settings target;
    // A stream three bytes short fails and leaves the target with no items.
    EXPECT_NE(noErr, target.Read(&shortStream, 0));
    EXPECT_EQ(0, target.Count());
    CFDataStream exhausted(cut);
    // A second argument one past the data's length gives eofErr.
    EXPECT_EQ(eofErr, target.Read(&exhausted, UInt32(CFDataGetLength(cut)) + 1));
    CFRelease(cut);

    CFDataStream emptyWriter;
    // A default-constructed stream reads as empty with noErr.
    EXPECT_EQ(noErr, target.Read(&emptyWriter, 0));
    CFDataRef nothing = CFDataCreate(nullptr, nullptr, 0);
    // A stream over zero-length data is not valid, and Save refuses it with kSettingsNoStream.
    CFDataStream invalid(nothing);
    EXPECT_FALSE(invalid.valid());
    EXPECT_EQ(kSettingsNoStream, original.Save(&invalid));
    CFRelease(nothing);
}

TEST(CFDataStream, ReadsAllOrNothing)
{
    CFDataRef data = CFDataCreate(nullptr, reinterpret_cast<const UInt8*>("0123456789"), 10);
    CFDataStream stream(data);
    CFRelease(data);
    char buffer[10];
    unsigned long read = 99;
    short error = 99;
    ASSERT_TRUE(stream.in(buffer, 4, &read, &error));
    EXPECT_EQ(4u, read);
    EXPECT_EQ(0, error);
    // The read asks for 10 bytes when only 6 remain. It fails with eofErr and read 0 and does not
    // move the position: the 6-byte read that follows still gets "456789".
    EXPECT_FALSE(stream.in(buffer, 10, &read, &error));
    EXPECT_EQ(0u, read);
    EXPECT_EQ(eofErr, error);
    ASSERT_TRUE(stream.in(buffer, 6, &read, &error));
    EXPECT_EQ("456789", std::string(buffer, 6));
}

TEST(Settings, HandlesRoundTripAndANullHandleIsRefused)
{
    Settings original = ForeignStore(2);
    Handle handle = nullptr;
    ASSERT_EQ(noErr, original.GetSettingsHandle(&handle));
    ASSERT_NE(nullptr, handle);
    // The copy is still valid after the handle is disposed, so it does not depend on the handle's
    // memory.
    Settings copy(handle);
    DisposeHandle(handle);
    EXPECT_TRUE(copy.Valid());
    EXPECT_EQ(original.Count(), copy.Count());

    Settings none(static_cast<Handle>(nullptr));
    EXPECT_FALSE(none.Valid());
    EXPECT_EQ(paramErr, none.LastError());
    EXPECT_EQ(kSettingsNoCollection, none.GetSettingsHandle(&handle));

    // A count that claims more items than the bytes hold.
    ASSERT_EQ(noErr, original.GetSettingsHandle(&handle));
    (*handle)[10] = char(0x7F);
    // The whole handle is rejected: not valid, paramErr and no items at all, rather than a partial
    // read.
    Settings overcounted(handle);
    DisposeHandle(handle);
    EXPECT_FALSE(overcounted.Valid());
    EXPECT_EQ(paramErr, overcounted.LastError());
    EXPECT_EQ(0, overcounted.Count());

    // Five bytes of text are not a settings handle either, and give no items.
    Handle garbage = NewHandle(5);
    std::memcpy(*garbage, "junk!", 5);
    Settings bad(garbage);
    DisposeHandle(garbage);
    EXPECT_FALSE(bad.Valid());
    EXPECT_EQ(0, bad.Count());
}

TEST(Settings, StringItemsRoundTripAcrossByteOrders)
{
    CFStringRef text = CFStringCreateWithCString(nullptr, "Caf\xC3\xA9 \xE6\x97\xA5", kCFStringEncodingUTF8);
    SInt32 length = 0;
    UInt8* external = CFStringToExternal(text, &length);
    ASSERT_NE(nullptr, external);
    // 2 bytes of byte-order mark plus 6 UTF-16 units (C, a, f, é, space and 日, each a single
    // unit).
    ASSERT_EQ(2 + 6 * 2, length);

    // The same text as the other byte order writes it: every UTF-16 unit swapped, mark included.
    std::vector<UInt8> foreign(external, external + length);
    for (size_t i = 0; i + 1 < foreign.size(); i += 2)
        std::swap(foreign[i], foreign[i + 1]);

    Settings store;
    store.Add('LcCF', 3001, external, length);
    store.Add('LcCF', 3002, foreign.data(), SInt32(foreign.size()));
    // The buffer from CFStringToExternal is freed with delete[].
    delete[] external;
    for (SInt32 id : {3001, 3002}) {
        // Both byte orders decode to the same text, so the order is taken from the mark. A missing
        // id gives nullptr.
        CFStringRef back = GetSettingsCFString(store, 'LcCF', id);
        ASSERT_NE(nullptr, back) << id;
        EXPECT_TRUE(CFEqual(text, back)) << id;
        CFRelease(back);
    }
    EXPECT_EQ(nullptr, GetSettingsCFString(store, 'LcCF', 1));
    EXPECT_EQ(nullptr, ExtenalToCFString(nullptr, 4));
    CFRelease(text);
}

}  // namespace
