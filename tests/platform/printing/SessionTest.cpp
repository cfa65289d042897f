// Print sessions: their tickets by handle, the current printer, and the injected faults.
#include <Platform/PrintFaults.h>
#include <PrintCore/PrintCore.h>

#include <gtest/gtest.h>

namespace {

using platform::printing::ClearFaults;
using platform::printing::DropSessionTicket;
using platform::printing::FailTicketSets;

// Exercises a print session through the PrintCore calls and the fault hooks from PrintFaults. Each
// test gets a fresh session from the fixture. TearDown clears injected faults before it releases
// the session, so a failing-set fault left by one test does not reach the next. TicketOf reads a
// ticket the way the panels do: the session's data item holds a CFNumber handle, and
// PMTicketRefFromHandle turns that handle back into a ticket reference. The tests cover the ticket
// type behind each data key, cleared data items, the current printer's name and URLs, injected set
// failures, dropped tickets, and ticket lifetime after the session is released.
CFStringRef kClient = CFSTR("com.example.client");

class SessionTest : public ::testing::Test
{
protected:
    // ASSERT inside SetUp ends the test if no session can be made, and mSession then stays null.
    void SetUp() override { ASSERT_EQ(PMCreateSession(&mSession), noErr); }
    void TearDown() override
    {
        // ClearFaults takes no session, so the fault state is not tied to mSession and has to be
        // cleared here explicitly.
        ClearFaults();
        PMRelease(mSession);
    }

    // The ticket named by the session's data item, read as the panels read it.
    PMTicketRef TicketOf(CFStringRef dataKey)
    {
        CFTypeRef data = nullptr;
        // EXPECT rather than ASSERT because gtest's ASSERT cannot be used in a function that
        // returns a value; after a failed call, execution still reaches the null checks below.
        EXPECT_EQ(PMSessionGetDataFromSession(mSession, dataKey, &data), noErr);
        SInt32 handle = 0;
        // Anything other than a CFNumber that fits an SInt32 gives nullptr, so callers test for
        // null with ASSERT_NE rather than use a bad handle.
        if (!data || CFGetTypeID(data) != CFNumberGetTypeID() ||
            !CFNumberGetValue(static_cast<CFNumberRef>(data), kCFNumberSInt32Type, &handle))
            return nullptr;
        return PMTicketRefFromHandle(handle);
    }

    PMPrintSession mSession = nullptr;
};

TEST_F(SessionTest, DataItemsNameTicketsOfTheirTypes)
{
    // Each data key is paired with the type string its ticket must report through PMTicketGetType.
    const std::pair<CFStringRef, CFStringRef> expected[] = {
        {kPMPrintSettingsTicketKey, kPMPrintSettingsTicket},
        {kPMPageFormatTicketKey, kPMPageFormatTicket},
        {kPMPrinterInfoTicketKey, kPMPrinterInfoTicket},
    };
    for (auto [dataKey, type] : expected) {
        PMTicketRef ticket = TicketOf(dataKey);
        ASSERT_NE(ticket, nullptr);
        CFStringRef actual = nullptr;
        EXPECT_EQ(PMTicketGetType(ticket, &actual), noErr);
        EXPECT_TRUE(actual && CFEqual(actual, type));
    }
    // The two data items must name different tickets, not one shared ticket.
    EXPECT_NE(TicketOf(kPMPrintSettingsTicketKey), TicketOf(kPMPageFormatTicketKey));
}

TEST_F(SessionTest, AbsentDataItemAnswersNull)
{
    // Storing nullptr clears the item rather than failing.
    ASSERT_EQ(PMSessionSetDataInSession(mSession, kPMPrintSettingsTicketKey, nullptr), noErr);
    // Starts as a non-null value, so the check below shows that the getter writes null and does
    // not leave the output untouched.
    CFTypeRef data = CFSTR("not cleared");
    EXPECT_EQ(PMSessionGetDataFromSession(mSession, kPMPrintSettingsTicketKey, &data), noErr);
    EXPECT_EQ(data, nullptr);
    // A null session is refused with its own status, kPMInvalidPrintSession.
    EXPECT_EQ(PMSessionGetDataFromSession(nullptr, kPMPrintSettingsTicketKey, &data), kPMInvalidPrintSession);
}

TEST_F(SessionTest, PrinterNamePPDAndDeviceURI)
{
    PMPrinter printer = nullptr;
    // A new session has no current printer: the call answers kPMInvalidPrinter and still writes
    // null to the output.
    EXPECT_EQ(PMSessionGetCurrentPrinter(mSession, &printer), kPMInvalidPrinter);
    EXPECT_EQ(printer, nullptr);

    CFURLRef ppd = CFURLCreateWithFileSystemPath(kCFAllocatorDefault, CFSTR("/tmp/Korvo.ppd"), kCFURLPOSIXPathStyle,
                                                 false);
    CFURLRef uri = CFURLCreateWithString(kCFAllocatorDefault, CFSTR("ipp://127.0.0.1/printers/korvo"), nullptr);
    PMPrinter created = nullptr;
    ASSERT_EQ(PMPrinterCreate(CFSTR("Korvo"), ppd, uri, &created), noErr);
    ASSERT_EQ(PMSessionSetCurrentPMPrinter(mSession, created), noErr);
    PMRelease(created);  // the session keeps its own reference

    ASSERT_EQ(PMSessionGetCurrentPrinter(mSession, &printer), noErr);
    EXPECT_TRUE(CFEqual(PMPrinterGetName(printer), CFSTR("Korvo")));
    CFURLRef url = nullptr;
    // The PPD URL is kept under kPMPPDDescriptionType; any other description type answers
    // kPMKeyNotFound and clears url, as the next two lines check.
    ASSERT_EQ(PMPrinterCopyDescriptionURL(printer, kPMPPDDescriptionType, &url), noErr);
    EXPECT_TRUE(CFEqual(url, ppd));
    CFRelease(url);
    EXPECT_EQ(PMPrinterCopyDescriptionURL(printer, CFSTR("OtherType"), &url), kPMKeyNotFound);
    EXPECT_EQ(url, nullptr);
    ASSERT_EQ(PMPrinterCopyDeviceURI(printer, &url), noErr);
    EXPECT_TRUE(CFEqual(url, uri));
    CFRelease(url);
    CFRelease(ppd);
    CFRelease(uri);

    // A printer made without a PPD or a device URI answers kPMKeyNotFound for both and leaves url
    // null.
    PMPrinter bare = nullptr;
    ASSERT_EQ(PMPrinterCreate(CFSTR("Bare"), nullptr, nullptr, &bare), noErr);
    EXPECT_EQ(PMPrinterCopyDescriptionURL(bare, kPMPPDDescriptionType, &url), kPMKeyNotFound);
    EXPECT_EQ(PMPrinterCopyDeviceURI(bare, &url), kPMKeyNotFound);
    EXPECT_EQ(url, nullptr);
    PMRelease(bare);
}

TEST_F(SessionTest, InjectedSetFailureLeavesTheItemAlone)
{
    PMTicketRef ticket = TicketOf(kPMPrintSettingsTicketKey);
    ASSERT_EQ(PMTicketSetSInt32(ticket, kClient, CFSTR("failing"), 1, kPMUnlocked), noErr);
    // From here on, sets on the key "failing" answer the given status, whatever the value type;
    // sets on other keys still succeed.
    FailTicketSets(CFSTR("failing"), -30870);
    EXPECT_EQ(PMTicketSetSInt32(ticket, kClient, CFSTR("failing"), 2, kPMUnlocked), -30870);
    EXPECT_EQ(PMTicketSetCFString(ticket, kClient, CFSTR("failing"), CFSTR("x"), kPMUnlocked), -30870);
    EXPECT_EQ(PMTicketSetSInt32(ticket, kClient, CFSTR("other"), 2, kPMUnlocked), noErr);
    SInt32 value = 0;
    // The item still reads 1, so a failed set wrote nothing.
    EXPECT_EQ(PMTicketGetSInt32(ticket, kPMTopLevel, kPMTopLevel, CFSTR("failing"), &value), noErr);
    EXPECT_EQ(value, 1);

    // A null key makes every set fail, here on "other".
    FailTicketSets(nullptr, -108);
    EXPECT_EQ(PMTicketSetSInt32(ticket, kClient, CFSTR("other"), 3, kPMUnlocked), -108);
    // Once the faults are cleared, the key that failed accepts a new value again.
    ClearFaults();
    EXPECT_EQ(PMTicketSetSInt32(ticket, kClient, CFSTR("failing"), 4, kPMUnlocked), noErr);
}

TEST_F(SessionTest, DroppedTicketKeepsItsHandleButAnswersInvalid)
{
    PMTicketRef before = TicketOf(kPMPageFormatTicketKey);
    // After the drop, the data item still holds the same handle, but reads and writes through it
    // answer kPMInvalidTicket, while the settings ticket keeps working.
    DropSessionTicket(mSession, kPMPageFormatTicketKey);
    PMTicketRef after = TicketOf(kPMPageFormatTicketKey);
    EXPECT_EQ(after, before);
    SInt32 value = 0;
    EXPECT_EQ(PMTicketGetSInt32(after, kPMTopLevel, kPMTopLevel, CFSTR("k"), &value), kPMInvalidTicket);
    EXPECT_EQ(PMTicketSetSInt32(after, kClient, CFSTR("k"), 1, kPMUnlocked), kPMInvalidTicket);
    EXPECT_EQ(PMTicketSetSInt32(TicketOf(kPMPrintSettingsTicketKey), kClient, CFSTR("k"), 1, kPMUnlocked), noErr);
}

TEST(SessionLifetime, TicketsGoWithTheSession)
{
    PMPrintSession session = nullptr;
    ASSERT_EQ(PMCreateSession(&session), noErr);
    CFTypeRef data = nullptr;
    ASSERT_EQ(PMSessionGetDataFromSession(session, kPMPrintSettingsTicketKey, &data), noErr);
    SInt32 handle = 0;
    // Same handle decoding as TicketOf, done by hand because this test has no fixture.
    ASSERT_TRUE(CFNumberGetValue(static_cast<CFNumberRef>(data), kCFNumberSInt32Type, &handle));
    PMTicketRef ticket = PMTicketRefFromHandle(handle);
    ASSERT_EQ(PMTicketRetain(ticket), noErr);  // a holder beyond the session keeps it alive
    // The session's release takes away its hold on the ticket, and the extra retain above keeps
    // the ticket usable.
    PMRelease(session);
    EXPECT_EQ(PMTicketSetSInt32(ticket, kClient, CFSTR("k"), 1, kPMUnlocked), noErr);
    // Dropping the last hold kills the handle, so a reference rebuilt from the same number is
    // refused.
    ASSERT_EQ(PMTicketReleaseAndClear(&ticket), noErr);
    EXPECT_EQ(PMTicketSetSInt32(PMTicketRefFromHandle(handle), kClient, CFSTR("k"), 1, kPMUnlocked), kPMInvalidTicket);
}

}  // namespace
