// Ticket items: typed access, client identifiers, locking, handles.
#include <PrintCore/PrintCore.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

// Checks ticket items through a table of typed accessors. Kinds builds one Kind for SInt32 and one
// for each of CFString, CFData, CFArray and CFDictionary. Each Kind pairs a setter that stores a
// fixed sample with a getter that reports whether it read that sample back and checks that a
// failing call clears its output. The TicketTest fixture creates a print settings ticket before
// each test and releases it afterwards. The tests cross every setter with every getter, then check
// locking, client IDs, SInt32 range conversion, argument errors, handle lifetime and the order of
// item keys.
CFStringRef kClient = CFSTR("com.example.client");
CFStringRef kKey = CFSTR("com.example.key");

// One of the five typed item kinds, with a sample value and its typed calls.
struct Kind
{
    const char* name;
    // Stores the kind's own sample under key for the given client, locked or unlocked.
    std::function<OSStatus(PMTicketRef, CFStringRef client, CFStringRef key, Boolean locked)> set;
    // Answers the status and whether the value read equals the sample.
    std::function<OSStatus(PMTicketRef, CFStringRef key, bool* equal)> get;
};

// Wraps a typed CF setter and getter in a Kind that closes over the sample, so all four CF kinds
// share one set of checks.
template <typename Ref>
Kind CFKind(const char* name, Ref sample,
            OSStatus (*setter)(PMTicketRef, CFStringRef, CFStringRef, Ref, Boolean),
            OSStatus (*getter)(PMTicketRef, UInt32, UInt32, CFStringRef, Ref*))
{
    return Kind{name,
                [=](PMTicketRef t, CFStringRef client, CFStringRef key, Boolean locked) {
                    return setter(t, client, key, sample, locked);
                },
                [=](PMTicketRef t, CFStringRef key, bool* equal) {
                    // Seeded with a non-null value, so a getter that fails without writing null to
                    // its output trips the EXPECT below.
                    Ref value = reinterpret_cast<Ref>(uintptr_t(1));  // must be cleared on failure
                    OSStatus status = getter(t, kPMTopLevel, kPMTopLevel, key, &value);
                    *equal = value && CFEqual(value, sample);
                    if (status != noErr) {
                        EXPECT_EQ(value, nullptr) << name;
                    }
                    return status;
                }};
}

std::vector<Kind> Kinds()
{
    // Function-local statics are built once, on the first call, so every Kinds() call hands out
    // the same sample objects.
    static CFStringRef string = CFSTR("text");
    static const UInt8 bytes[] = {0, 1, 2, 0xFF};
    static CFDataRef data = CFDataCreate(kCFAllocatorDefault, bytes, sizeof bytes);
    static const void* elements[] = {CFSTR("a"), CFSTR("b")};
    static CFArrayRef array = CFArrayCreate(kCFAllocatorDefault, elements, 2, &kCFTypeArrayCallBacks);
    static const void* keys[] = {CFSTR("k")};
    static const void* values[] = {CFSTR("v")};
    static CFDictionaryRef dictionary = CFDictionaryCreate(kCFAllocatorDefault, keys, values, 1,
                                                           &kCFTypeDictionaryKeyCallBacks,
                                                           &kCFTypeDictionaryValueCallBacks);
    return {
        Kind{"SInt32",
             [](PMTicketRef t, CFStringRef client, CFStringRef key, Boolean locked) {
                 // -70000 lies outside the SInt16 range, so a value stored or read through 16 bits
                 // could not compare equal.
                 return PMTicketSetSInt32(t, client, key, -70000, locked);
             },
             [](PMTicketRef t, CFStringRef key, bool* equal) {
                 // Seeded with 5 so that a failed read must visibly write 0.
                 SInt32 value = 5;
                 OSStatus status = PMTicketGetSInt32(t, kPMTopLevel, kPMTopLevel, key, &value);
                 *equal = value == -70000;
                 if (status != noErr) {
                     EXPECT_EQ(value, 0);
                 }
                 return status;
             }},
        CFKind<CFStringRef>("CFString", string, PMTicketSetCFString, PMTicketGetCFString),
        CFKind<CFDataRef>("CFData", data, PMTicketSetCFData, PMTicketGetCFData),
        CFKind<CFArrayRef>("CFArray", array, PMTicketSetCFArray, PMTicketGetCFArray),
        CFKind<CFDictionaryRef>("CFDictionary", dictionary, PMTicketSetCFDictionary, PMTicketGetCFDictionary),
    };
}

class TicketTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_EQ(PMTicketCreate(kCFAllocatorDefault, kPMPrintSettingsTicket, &mTicket), noErr); }
    void TearDown() override
    {
        // Skips the release when SetUp failed and left mTicket null.
        if (mTicket) PMTicketReleaseAndClear(&mTicket);
    }
    PMTicketRef mTicket = nullptr;
};

// Every typed setter against every typed getter: the same kind reads back, another kind is the
// wrong type, and nothing set is missing.
TEST_F(TicketTest, TypedGettersTellMissingFromWrongType)
{
    // 5 kinds crossed with 5 kinds gives 25 pairs: 5 read back their own type, and 20 read a type
    // other than the one set.
    for (const Kind& setKind : Kinds()) {
        for (const Kind& getKind : Kinds()) {
            SCOPED_TRACE(std::string(setKind.name) + " read as " + getKind.name);
            bool equal = false;
            // Clears the key so that each pair starts without the item; the status is ignored
            // because releasing a missing key answers kPMKeyNotFound.
            PMTicketReleaseItem(mTicket, kKey);
            EXPECT_EQ(getKind.get(mTicket, kKey, &equal), kPMKeyNotFound);
            ASSERT_EQ(setKind.set(mTicket, kClient, kKey, kPMUnlocked), noErr);
            // Kinds are matched by name: the same kind must read the sample back, and any other
            // kind must answer kPMInvalidType, which tells an item of the wrong type apart from a
            // missing one.
            if (std::string(setKind.name) == getKind.name) {
                EXPECT_EQ(getKind.get(mTicket, kKey, &equal), noErr);
                EXPECT_TRUE(equal);
            } else {
                EXPECT_EQ(getKind.get(mTicket, kKey, &equal), kPMInvalidType);
            }
        }
    }
}

TEST_F(TicketTest, LockedItemRefusesSetAndRelease)
{
    for (const Kind& kind : Kinds()) {
        SCOPED_TRACE(kind.name);
        // Each kind gets its own key, because a locked item from an earlier pass cannot be
        // released and would refuse this pass's set.
        CFStringRef key = CFStringCreateWithCString(kCFAllocatorDefault, kind.name, kCFStringEncodingUTF8);
        ASSERT_EQ(kind.set(mTicket, kClient, key, kPMLocked), noErr);
        // Another client is refused even when it asks for an unlocked item of another type.
        EXPECT_EQ(PMTicketSetSInt32(mTicket, CFSTR("other.client"), key, 1, kPMUnlocked), kPMItemIsLocked);
        // The client that locked the item is refused too.
        EXPECT_EQ(kind.set(mTicket, kClient, key, kPMLocked), kPMItemIsLocked);
        EXPECT_EQ(PMTicketReleaseItem(mTicket, key), kPMItemIsLocked);
        bool equal = false;
        // After the refusals, the value, the lock and the client ID all stay as first set.
        EXPECT_EQ(kind.get(mTicket, key, &equal), noErr);
        EXPECT_TRUE(equal) << "the locked value was changed";
        Boolean locked = false;
        EXPECT_EQ(PMTicketGetLockedState(mTicket, kPMTopLevel, kPMTopLevel, key, &locked), noErr);
        EXPECT_TRUE(locked);
        CFStringRef client = nullptr;
        EXPECT_EQ(PMTicketGetClientID(mTicket, key, &client), noErr);
        EXPECT_TRUE(CFEqual(client, kClient));
        CFRelease(key);
    }
}

TEST_F(TicketTest, UnlockedItemTakesNewValueClientAndLock)
{
    ASSERT_EQ(PMTicketSetSInt32(mTicket, kClient, kKey, 1, kPMUnlocked), noErr);
    // An unlocked item can be overwritten by another client with a value of another type, and the
    // new set may lock it.
    ASSERT_EQ(PMTicketSetCFString(mTicket, CFSTR("second.client"), kKey, CFSTR("two"), kPMLocked), noErr);
    CFStringRef client = nullptr, text = nullptr;
    Boolean locked = false;
    EXPECT_EQ(PMTicketGetClientID(mTicket, kKey, &client), noErr);
    EXPECT_TRUE(CFEqual(client, CFSTR("second.client")));
    EXPECT_EQ(PMTicketGetCFString(mTicket, kPMTopLevel, kPMTopLevel, kKey, &text), noErr);
    EXPECT_TRUE(CFEqual(text, CFSTR("two")));
    EXPECT_EQ(PMTicketGetLockedState(mTicket, kPMTopLevel, kPMTopLevel, kKey, &locked), noErr);
    EXPECT_TRUE(locked);

    // Both calls answer kPMKeyNotFound for a key that was never set, and GetClientID writes null
    // to its output.
    EXPECT_EQ(PMTicketReleaseItem(mTicket, CFSTR("never.set")), kPMKeyNotFound);
    EXPECT_EQ(PMTicketGetClientID(mTicket, CFSTR("never.set"), &client), kPMKeyNotFound);
    EXPECT_EQ(client, nullptr);
}

TEST_F(TicketTest, SInt32RejectsNumbersOutsideItsRange)
{
    struct Case
    {
        const char* name;
        CFNumberRef number;
        OSStatus status;
        SInt32 value;
    };
    // big is 2147483648, one above INT32_MAX; low is INT32_MIN, stored in a 64-bit number.
    SInt64 big = SInt64(INT32_MAX) + 1, low = INT32_MIN;
    double real = 2.5;
    SInt16 small = -3;
    // PMTicketSetItem stores each raw CFNumber, and PMTicketGetSInt32 converts it. A whole number
    // that fits 32 bits reads back whatever its storage width. A number beyond that range, or a
    // real, answers kPMInvalidType and writes 0.
    const Case cases[] = {
        {"above 32 bits", CFNumberCreate(kCFAllocatorDefault, kCFNumberSInt64Type, &big), kPMInvalidType, 0},
        {"lowest 32-bit", CFNumberCreate(kCFAllocatorDefault, kCFNumberSInt64Type, &low), noErr, INT32_MIN},
        {"real", CFNumberCreate(kCFAllocatorDefault, kCFNumberFloat64Type, &real), kPMInvalidType, 0},
        {"16-bit", CFNumberCreate(kCFAllocatorDefault, kCFNumberSInt16Type, &small), noErr, -3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(PMTicketSetItem(mTicket, kClient, kKey, c.number, kPMUnlocked), noErr);
        // Seeded with 99 so the failing cases show that the getter overwrites its output with 0.
        SInt32 value = 99;
        EXPECT_EQ(PMTicketGetSInt32(mTicket, kPMTopLevel, kPMTopLevel, kKey, &value), c.status);
        EXPECT_EQ(value, c.value);
        CFRelease(c.number);
    }
}

TEST_F(TicketTest, BadArgumentsAnswerTheirOwnStatus)
{
    SInt32 value = 0;
    CFTypeRef item = nullptr;
    // Each missing argument gets a distinct status: a null client gives kPMInvalidParameter, a
    // null key gives kPMInvalidKey and a null value gives kPMInvalidValue.
    EXPECT_EQ(PMTicketSetSInt32(mTicket, nullptr, kKey, 1, kPMUnlocked), kPMInvalidParameter);
    EXPECT_EQ(PMTicketSetSInt32(mTicket, kClient, nullptr, 1, kPMUnlocked), kPMInvalidKey);
    EXPECT_EQ(PMTicketSetItem(mTicket, kClient, kKey, nullptr, kPMUnlocked), kPMInvalidValue);
    EXPECT_EQ(PMTicketSetSInt32(mTicket, kClient, kKey, 1, kPMUnlocked), noErr);
    // With the item present, a first level of 1 instead of kPMTopLevel is refused with
    // kPMInvalidParameter.
    EXPECT_EQ(PMTicketGetSInt32(mTicket, 1, kPMTopLevel, kKey, &value), kPMInvalidParameter);
    // A null ticket and a handle that was never issued, 0x7FFFFFF0, both answer kPMInvalidTicket.
    EXPECT_EQ(PMTicketGetSInt32(nullptr, kPMTopLevel, kPMTopLevel, kKey, &value), kPMInvalidTicket);
    EXPECT_EQ(PMTicketGetItem(PMTicketRefFromHandle(0x7FFFFFF0), kPMTopLevel, kPMTopLevel, kKey, &item),
              kPMInvalidTicket);
}

TEST(TicketHandles, ReleasedHandleIsDeadAndNeverReused)
{
    PMTicketRef ticket = nullptr;
    ASSERT_EQ(PMTicketCreate(kCFAllocatorDefault, kPMPageFormatTicket, &ticket), noErr);
    // stale keeps the reference, because ReleaseAndClear sets ticket to null.
    const PMTicketRef stale = ticket;
    // The retain makes two holds, so the first ReleaseAndClear leaves the ticket alive.
    ASSERT_EQ(PMTicketRetain(ticket), noErr);
    ASSERT_EQ(PMTicketReleaseAndClear(&ticket), noErr);
    EXPECT_EQ(ticket, nullptr);
    EXPECT_EQ(PMTicketSetSInt32(stale, kClient, kKey, 1, kPMUnlocked), noErr) << "a retained ticket lives on";
    ticket = stale;
    // The second release drops the last hold. After it, the handle is refused for use and also for
    // a third release.
    ASSERT_EQ(PMTicketReleaseAndClear(&ticket), noErr);
    EXPECT_EQ(PMTicketSetSInt32(stale, kClient, kKey, 1, kPMUnlocked), kPMInvalidTicket);
    ticket = stale;
    EXPECT_EQ(PMTicketReleaseAndClear(&ticket), kPMInvalidTicket);

    PMTicketRef next = nullptr;
    // A ticket of the same type created after the release gets a different handle from the dead
    // one.
    ASSERT_EQ(PMTicketCreate(kCFAllocatorDefault, kPMPageFormatTicket, &next), noErr);
    EXPECT_NE(next, stale);
    CFStringRef type = nullptr;
    EXPECT_EQ(PMTicketGetType(next, &type), noErr);
    EXPECT_TRUE(CFEqual(type, kPMPageFormatTicket));
    PMTicketReleaseAndClear(&next);
}

TEST_F(TicketTest, ItemKeysListInOrder)
{
    // Keys are added as b, c, a, and the copy lists them sorted as a, b, c.
    for (CFStringRef key : {CFSTR("b"), CFSTR("c"), CFSTR("a")})
        ASSERT_EQ(PMTicketSetSInt32(mTicket, kClient, key, 1, kPMUnlocked), noErr);
    CFArrayRef keys = nullptr;
    ASSERT_EQ(PMTicketCopyItemKeys(mTicket, &keys), noErr);
    ASSERT_EQ(CFArrayGetCount(keys), 3);
    EXPECT_TRUE(CFEqual(CFArrayGetValueAtIndex(keys, 0), CFSTR("a")));
    EXPECT_TRUE(CFEqual(CFArrayGetValueAtIndex(keys, 2), CFSTR("c")));
    CFRelease(keys);
}

}  // namespace
