// The print-ticket wrappers over a print session's tickets.
#include "FrameTestSupport.h"
#include "PrinterUtils.h"

#include <Platform/PrintFaults.h>

using frametest::Text;
using frametest::Utf8;
using platform::CFRef;

namespace {

// Client ID under which the test sets items; PMTicketGetClientID reads it back.
const CFStringRef kClient = CFSTR("com.korvo.test");

using TicketTest = frametest::FrameTest;

// After the session's print-settings item is cleared, JobTicket still reports Valid but holds no
// ticket, so each accessor answers kPMInvalidTicket.
TEST_F(TicketTest, ASessionWithoutPrintSettingsGivesAValidWrapperWithoutTicket)
{
    frametest::Session session;
    PMSessionSetDataInSession(session.get(), kPMPrintSettingsTicketKey, nullptr);
    JobTicket ticket(session.get());
    EXPECT_TRUE(ticket.Valid());
    EXPECT_EQ(ticket.Ticket(), nullptr);
    CFDataRef data = nullptr;
    CFStringRef text = nullptr;
    CFDictionaryRef dictionary = nullptr;
    SInt32 number = 5;
    EXPECT_EQ(ticket.Get(CFSTR("k"), data), kPMInvalidTicket);
    EXPECT_EQ(ticket.Get(CFSTR("k"), text), kPMInvalidTicket);
    EXPECT_EQ(ticket.Get(CFSTR("k"), dictionary), kPMInvalidTicket);
    EXPECT_EQ(ticket.GetInt(CFSTR("k"), number), kPMInvalidTicket);
    // GetInt zeroes its output on failure, turning the 5 above into 0.
    EXPECT_EQ(number, 0);
    EXPECT_EQ(ticket.Set(kClient, CFSTR("k"), CFSTR("v"), false), kPMInvalidTicket);
    EXPECT_EQ(ticket.Set(kClient, CFSTR("k"), SInt32(1), false), kPMInvalidTicket);
    EXPECT_EQ(ticket.Release(CFSTR("k")), kPMInvalidTicket);
    // LastError keeps the status of the latest failed call.
    EXPECT_EQ(ticket.LastError(), kPMInvalidTicket);
    // The typed wrappers report invalid when their ticket is absent or the session is null.
    EXPECT_FALSE(PrintSettingsTicket(session.get()).Valid());
    EXPECT_FALSE(PrinterInfoTicket(nullptr).Valid());
}

// Session data read as a number: a 5 gives noErr and 5, while a zero number or no item gives
// kPMInvalidPrintSettings; a string gives kPMInvalidValue. In each failing case value keeps its
// -1.
TEST_F(TicketTest, SessionNumbersTellMissingZeroAndNotANumberApart)
{
    frametest::Session session;
    JobTicket ticket(session.get());
    struct Case
    {
        CFTypeRef data;
        OSStatus status;
        SInt32 value;
    };
    SInt32 five = 5, zero = 0;
    CFRef<CFNumberRef> fiveNumber(CFNumberCreate(nullptr, kCFNumberSInt32Type, &five));
    CFRef<CFNumberRef> zeroNumber(CFNumberCreate(nullptr, kCFNumberSInt32Type, &zero));
    for (Case c : {Case{fiveNumber.get(), noErr, 5}, Case{zeroNumber.get(), kPMInvalidPrintSettings, -1},
                   Case{nullptr, kPMInvalidPrintSettings, -1}, Case{CFSTR("5"), kPMInvalidValue, -1}}) {
        // Setting nullptr removes the item, which is how the absent case is made.
        PMSessionSetDataInSession(session.get(), CFSTR("Item"), c.data);
        SInt32 value = -1;
        EXPECT_EQ(ticket.Get(CFSTR("Item"), value), c.status);
        EXPECT_EQ(value, c.value);
    }
}

TEST_F(TicketTest, TypedItemsGoToTheTicketUnderTheClient)
{
    frametest::Session session;
    PrintSettingsTicket ticket(session.get());
    ASSERT_TRUE(ticket.Valid());
    // A wrapper built from a session uses the session's own ticket.
    EXPECT_EQ(ticket.Ticket(), session.Ticket(kPMPrintSettingsTicketKey));

    UInt8 bytes[] = {1, 2, 3};
    CFRef<CFDataRef> data(CFDataCreate(nullptr, bytes, 3));
    CFRef<CFDictionaryRef> dictionary(CFDictionaryCreate(nullptr, nullptr, nullptr, 0, &kCFTypeDictionaryKeyCallBacks,
                                                         &kCFTypeDictionaryValueCallBacks));
    const void* one = CFSTR("one");
    CFRef<CFArrayRef> array(CFArrayCreate(nullptr, &one, 1, &kCFTypeArrayCallBacks));
    EXPECT_EQ(ticket.Set(kClient, CFSTR("text"), CFSTR("value"), false), noErr);
    EXPECT_EQ(ticket.Set(kClient, CFSTR("data"), data.get(), false), noErr);
    EXPECT_EQ(ticket.Set(kClient, CFSTR("dict"), dictionary.get(), false), noErr);
    EXPECT_EQ(ticket.Set(kClient, CFSTR("array"), array.get(), false), noErr);
    // The last argument locks the item, so the later unlocked Set on "number" fails with
    // kPMItemIsLocked.
    EXPECT_EQ(ticket.Set(kClient, CFSTR("number"), SInt32(-7), true), noErr);

    CFStringRef text = nullptr;
    CFDataRef readData = nullptr;
    CFDictionaryRef readDictionary = nullptr;
    SInt32 number = 0;
    EXPECT_EQ(ticket.Get(CFSTR("text"), text), noErr);
    EXPECT_EQ(Utf8(text), "value");
    EXPECT_EQ(ticket.Get(CFSTR("data"), readData), noErr);
    EXPECT_TRUE(CFEqual(readData, data.get()));
    EXPECT_EQ(ticket.Get(CFSTR("dict"), readDictionary), noErr);
    EXPECT_EQ(ticket.GetInt(CFSTR("number"), number), noErr);
    EXPECT_EQ(number, -7);
    CFStringRef client = nullptr;
    PMTicketGetClientID(ticket.Ticket(), CFSTR("array"), &client);
    EXPECT_EQ(Utf8(client), "com.korvo.test");

    // A type mismatch answers kPMInvalidType and leaves the output null.
    EXPECT_EQ(ticket.Get(CFSTR("number"), text), kPMInvalidType);
    EXPECT_EQ(text, nullptr);
    EXPECT_EQ(ticket.Get(CFSTR("absent"), readData), kPMKeyNotFound);
    EXPECT_EQ(ticket.Set(kClient, CFSTR("number"), SInt32(1), false), kPMItemIsLocked);
    EXPECT_EQ(ticket.LastError(), kPMItemIsLocked);
    EXPECT_EQ(ticket.Release(CFSTR("text")), noErr);
    EXPECT_EQ(ticket.Get(CFSTR("text"), text), kPMKeyNotFound);

    // A fault injected for the key makes Set answer -4; ClearFaults keeps it from reaching later
    // tests.
    platform::printing::FailTicketSets(CFSTR("text"), -4);
    EXPECT_EQ(ticket.Set(kClient, CFSTR("text"), CFSTR("again"), false), -4);
    platform::printing::ClearFaults();
}

// ReadSavedNumber with range 1 to 2: no item gives kMissing, and 1 or 2 gives kTaken. Out-of-range
// values, a value past 32 bits, a double even of 2, and a string give kUnreadable.
TEST_F(TicketTest, SavedNumbersAreMissingTakenOrUnreadable)
{
    // A panel's saved unit of 1 or 2.
    frametest::Session session;
    PrintSettingsTicket ticket(session.get());
    ASSERT_TRUE(ticket.Valid());
    // Numbers are built as 64-bit so that 4294967298, past the 32-bit range, can be stored.
    auto number = [](SInt64 value) { return CFRef<CFTypeRef>(CFNumberCreate(nullptr, kCFNumberSInt64Type, &value)); };
    double two = 2;
    struct Case
    {
        CFRef<CFTypeRef> item;  // none: no item
        SavedItem read;
        SInt32 value;
    };
    const Case cases[] = {
        {CFRef<CFTypeRef>(), SavedItem::kMissing, -5},
        {number(1), SavedItem::kTaken, 1},
        {number(2), SavedItem::kTaken, 2},
        {number(0), SavedItem::kUnreadable, -5},
        {number(3), SavedItem::kUnreadable, -5},
        {number(-1), SavedItem::kUnreadable, -5},
        {number(4294967298), SavedItem::kUnreadable, -5},
        {CFRef<CFTypeRef>(CFNumberCreate(nullptr, kCFNumberDoubleType, &two)), SavedItem::kUnreadable, -5},
        {CFRef<CFTypeRef>::Retained(CFSTR("2")), SavedItem::kUnreadable, -5},
    };
    for (const Case& c : cases) {
        // Released first so that each case starts with no item.
        PMTicketReleaseItem(ticket.Ticket(), CFSTR("unit"));
        if (c.item) PMTicketSetItem(ticket.Ticket(), kClient, CFSTR("unit"), c.item.get(), false);
        SInt32 value = -5;
        EXPECT_EQ(ReadSavedNumber(ticket, CFSTR("unit"), 1, 2, value), c.read);
        // Only a number taken is handed out.
        EXPECT_EQ(value, c.value);
    }
}

TEST_F(TicketTest, OnlyAWrapperThatMadeItsTicketReleasesIt)
{
    PMTicketRef made = nullptr;
    {
        // A wrapper built from a ticket type creates its own ticket and releases it on
        // destruction, so afterwards PMTicketGetType on it answers kPMInvalidTicket.
        JobTicket own(kPMPageFormatTicket);
        ASSERT_TRUE(own.Valid());
        made = own.Ticket();
        CFStringRef type = nullptr;
        EXPECT_EQ(PMTicketGetType(made, &type), noErr);
        EXPECT_EQ(Utf8(type), "com.apple.print.PageFormatTicket");
    }
    CFStringRef type = nullptr;
    EXPECT_EQ(PMTicketGetType(made, &type), kPMInvalidTicket);

    frametest::Session session;
    PMTicketRef borrowed = nullptr;
    {
        JobTicket fromSession(session.get());
        borrowed = fromSession.Ticket();
    }
    // A ticket borrowed from the session outlives the wrapper.
    EXPECT_EQ(PMTicketGetType(borrowed, &type), noErr);
}

TEST_F(TicketTest, PrinterInformationItems)
{
    frametest::Session session;
    PMTicketRef info = session.Ticket(kPMPrinterInfoTicketKey);
    // Stores value under "com.apple.print.PrinterInfo." plus key, the prefix the printer-info
    // accessors read.
    auto put = [&](const char* key, CFTypeRef value) {
        PMTicketSetItem(info, CFSTR("printer"), Text(std::string("com.apple.print.PrinterInfo.") + key).get(), value,
                        false);
    };
    SInt32 level = 3, revision = 2017, memory = 512;
    double fraction = 2.5;
    CFRef<CFNumberRef> levelNumber(CFNumberCreate(nullptr, kCFNumberSInt32Type, &level));
    CFRef<CFNumberRef> revisionNumber(CFNumberCreate(nullptr, kCFNumberSInt32Type, &revision));
    CFRef<CFNumberRef> memoryNumber(CFNumberCreate(nullptr, kCFNumberSInt32Type, &memory));
    CFRef<CFNumberRef> fractionNumber(CFNumberCreate(nullptr, kCFNumberDoubleType, &fraction));
    put("PMPrinterLongName", CFSTR("Korvo 9000 PS"));
    put("PMMakeAndModelName", CFSTR("Korvo 9000"));
    put("PMSupportsColor", kCFBooleanTrue);
    put("PMDoesCopies", kCFBooleanFalse);
    put("PMDoesCopyCollate", CFSTR("true"));
    put("PMPostScriptLevel", levelNumber.get());
    put("PMPSRevision", revisionNumber.get());
    put("PMTotalMemInstalled", memoryNumber.get());
    put("PMPSTTRasterizer", CFSTR("Type42"));
    put("PMDescriptionFile", CFSTR("/Library/Printers/PPDs/korvo.ppd"));
    put("PMInputFileTypeList", fractionNumber.get());

    PrinterInfoTicket ticket(session.get());
    ASSERT_TRUE(ticket.Valid());
    EXPECT_EQ(ticket.Ticket(), info);
    EXPECT_EQ(Utf8(ticket.GetFullPrinterTypeName()), "Korvo 9000 PS");
    EXPECT_EQ(Utf8(ticket.GetPrinterMakeAndModel()), "Korvo 9000");
    // An absent address gives nullptr and sets Status to kPMKeyNotFound.
    EXPECT_EQ(ticket.GetPrinterAddress(), nullptr);
    EXPECT_EQ(ticket.Status(), kPMKeyNotFound);
    EXPECT_TRUE(ticket.SupportColor());
    EXPECT_FALSE(ticket.SupportCopies());
    EXPECT_FALSE(ticket.SupportCopiesAndCollate());  // a string is not kCFBooleanTrue
    EXPECT_FALSE(ticket.SupportReversePrintingOrder());
    // Memory comes from the 32-bit number 512; the rasterizer, stored as a string, reads as 0.
    EXPECT_EQ(ticket.MemoryInstalled(), 512);
    EXPECT_EQ(ticket.TrueTypeFontRasterizer(), 0);  // of another type
    EXPECT_EQ(ticket.InputFileList(), fractionNumber.get());
    EXPECT_EQ(ticket.OutputTypeList(), nullptr);

    // The CString overloads overwrite their argument when the item exists.
    CString name("old");
    EXPECT_TRUE(ticket.GetFullPrinterTypeName(name));
    EXPECT_EQ(name, "Korvo 9000 PS");
    CString address("kept");
    EXPECT_TRUE(ticket.GetPrinterMakeAndModel(address));
    CString path("old"), uuid("old");
    EXPECT_TRUE(ticket.PPDFile(path));
    EXPECT_EQ(path, "/Library/Printers/PPDs/korvo.ppd");
    // A missing UUID clears the argument to "" and answers false.
    EXPECT_FALSE(ticket.GetColorDeviceUUID(uuid));
    EXPECT_EQ(uuid, "");

    SInt32 readRevision = 0, readLevel = -5;
    CString version("untouched");
    // Null out-pointers are skipped, so one call can read only the revision.
    EXPECT_TRUE(ticket.PostscriptVersion(nullptr, nullptr, &readRevision));
    EXPECT_EQ(readRevision, 2017);
    EXPECT_TRUE(ticket.PostscriptVersion(&readLevel, &version, nullptr));
    EXPECT_EQ(readLevel, 3);
    EXPECT_EQ(version, "untouched");  // no version item
    CFNumberRef levelRef = nullptr, revisionRef = nullptr;
    CFStringRef versionRef = CFSTR("x");
    // The CF overloads hand back the ticket's own number objects and set the version pointer to
    // null when there is no version item.
    ticket.PostscriptVersion(&levelRef, &versionRef, &revisionRef);
    EXPECT_EQ(levelRef, levelNumber.get());
    EXPECT_EQ(versionRef, nullptr);
    EXPECT_EQ(revisionRef, revisionNumber.get());

    // With the printer-info ticket cleared, the wrapper is invalid: getters give nullptr, Status
    // gives kPMInvalidTicket and PostscriptVersion answers false.
    PMSessionSetDataInSession(session.get(), kPMPrinterInfoTicketKey, nullptr);
    PrinterInfoTicket none(session.get());
    EXPECT_FALSE(none.Valid());
    EXPECT_EQ(none.GetFullPrinterTypeName(), nullptr);
    EXPECT_EQ(none.Status(), kPMInvalidTicket);
    EXPECT_FALSE(none.PostscriptVersion(&readLevel, &version, &readRevision));
}

}  // namespace
