// Saved tickets: the XML property list a session writes, read back by us and by Python's plistlib.
#include <PrintCore/PrintCore.h>

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using testsupport::RunPython;

// The client id that owns most of the items set up below.
CFStringRef kClient = CFSTR("com.example.client");

// The session stores each ticket as a CFNumber handle under dataKey, and PMTicketRefFromHandle
// turns it back into a ticket. It returns null if the key is missing or does not hold an SInt32.
PMTicketRef TicketOf(PMPrintSession session, CFStringRef dataKey)
{
    CFTypeRef data = nullptr;
    SInt32 handle = 0;
    if (PMSessionGetDataFromSession(session, dataKey, &data) != noErr || !data ||
        !CFNumberGetValue(static_cast<CFNumberRef>(data), kCFNumberSInt32Type, &handle))
        return nullptr;
    return PMTicketRefFromHandle(handle);
}

// Copies all bytes, zeros included. It does not release data.
std::string Text(CFDataRef data)
{
    return std::string(reinterpret_cast<const char*>(CFDataGetBytePtr(data)), size_t(CFDataGetLength(data)));
}

// The caller owns the result and must release it.
CFDataRef Data(const std::string& text)
{
    return CFDataCreate(kCFAllocatorDefault, reinterpret_cast<const UInt8*>(text.data()), CFIndex(text.size()));
}

class SavedTicketsTest : public ::testing::Test
{
protected:
    // Fills the print settings with four kinds of item: an integer, a locked string owned by
    // another client, binary data, and an array with a non-ASCII string. The page format gets an
    // orientation.
    void SetUp() override
    {
        ASSERT_EQ(PMCreateSession(&mSession), noErr);
        PMTicketRef settings = TicketOf(mSession, kPMPrintSettingsTicketKey);
        // These bytes cannot stand as plain XML text, so they must survive as binary data in the
        // save.
        const UInt8 bytes[] = {'<', 0, 0xFF};
        CFDataRef data = CFDataCreate(kCFAllocatorDefault, bytes, sizeof bytes);
        const void* elements[] = {CFSTR("é"), CFSTR("x")};
        CFArrayRef array = CFArrayCreate(kCFAllocatorDefault, elements, 2, &kCFTypeArrayCallBacks);
        ASSERT_EQ(PMTicketSetSInt32(settings, kClient, CFSTR("copies"), 3, kPMUnlocked), noErr);
        ASSERT_EQ(PMTicketSetCFString(settings, CFSTR("other.client"), CFSTR("name"), CFSTR("A & <b>"), kPMLocked),
                  noErr);
        ASSERT_EQ(PMTicketSetCFData(settings, kClient, CFSTR("state"), data, kPMUnlocked), noErr);
        ASSERT_EQ(PMTicketSetCFArray(settings, kClient, CFSTR("list"), array, kPMUnlocked), noErr);
        ASSERT_EQ(PMTicketSetSInt32(TicketOf(mSession, kPMPageFormatTicketKey), kClient, CFSTR("orientation"), 2,
                                    kPMUnlocked),
                  noErr);
        CFRelease(data);
        CFRelease(array);
    }
    void TearDown() override { PMRelease(mSession); }

    PMPrintSession mSession = nullptr;
};

TEST_F(SavedTicketsTest, PythonReadsTheSavedSession)
{
    CFDataRef xml = nullptr;
    ASSERT_EQ(PMSessionCopyTicketsXML(mSession, &xml), noErr);
    // plistlib parses the saved XML from stdin. The script prints the settings type, then each
    // item's value, client and lock sorted by key, then the page orientation and the number of
    // printer info items.
    auto result = RunPython(R"(
import plistlib, sys
root = plistlib.loads(sys.stdin.buffer.read())
items = root["PMPrintSettingsTicket"]["items"]
print(root["PMPrintSettingsTicket"]["type"])
for key in sorted(items):
    item = items[key]
    print(key, repr(item["value"]), item["client"], item["locked"])
print(root["PMPageFormatTicket"]["items"]["orientation"]["value"], len(root["PMPrinterInfoTicket"]["items"]))
)",
                            Text(xml));
    CFRelease(xml);
    ASSERT_EQ(result.status, 0) << result.out;
    // The markup characters come back unescaped, the data as bytes, and the lock only on the other
    // client's item. The printer info ticket is saved with no items.
    EXPECT_EQ(result.out,
              "com.apple.print.PrintSettingsTicket\n"
              "copies 3 com.example.client False\n"
              "list ['é', 'x'] com.example.client False\n"
              "name 'A & <b>' other.client True\n"
              "state b'<\\x00\\xff' com.example.client False\n"
              "2 0\n");
}

TEST_F(SavedTicketsTest, LoadRestoresValuesClientsAndLocks)
{
    CFDataRef xml = nullptr;
    ASSERT_EQ(PMSessionCopyTicketsXML(mSession, &xml), noErr);
    PMPrintSession loaded = nullptr;
    ASSERT_EQ(PMCreateSession(&loaded), noErr);
    // Loading into a fresh session and saving again must give byte-identical XML.
    ASSERT_EQ(PMSessionSetTicketsFromXML(loaded, xml), noErr);

    CFDataRef again = nullptr;
    ASSERT_EQ(PMSessionCopyTicketsXML(loaded, &again), noErr);
    EXPECT_EQ(Text(again), Text(xml));
    PMTicketRef settings = TicketOf(loaded, kPMPrintSettingsTicketKey);
    // The lock survives loading: kClient cannot overwrite the string locked by other.client.
    EXPECT_EQ(PMTicketSetCFString(settings, kClient, CFSTR("name"), CFSTR("new"), kPMUnlocked), kPMItemIsLocked);
    SInt32 copies = 0;
    // Asking with kPMTopLevel finds the item even though kClient set it.
    EXPECT_EQ(PMTicketGetSInt32(settings, kPMTopLevel, kPMTopLevel, CFSTR("copies"), &copies), noErr);
    EXPECT_EQ(copies, 3);

    CFRelease(xml);
    CFRelease(again);
    PMRelease(loaded);
}

TEST_F(SavedTicketsTest, MalformedSavesChangeNothing)
{
    CFDataRef before = nullptr;
    ASSERT_EQ(PMSessionCopyTicketsXML(mSession, &before), noErr);
    const std::string head = R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0">)";
    auto ticket = [](const char* type, const char* items) {
        return std::string("<dict><key>type</key><string>") + type + "</string><key>items</key><dict>" + items +
               "</dict></dict>";
    };
    // Valid page format and printer info tickets with no items. Each case then adds or omits the
    // print settings ticket so that exactly one thing is broken.
    const std::string good = "<key>PMPageFormatTicket</key>" + ticket("com.apple.print.PageFormatTicket", "") +
                             "<key>PMPrinterInfoTicket</key>" + ticket("com.apple.print.PrinterInfoTicket", "");
    const std::pair<const char*, std::string> cases[] = {
        {"not XML", "garbage"},
        {"cut short", head + "<dict><key>PMPrintSettingsTicket</key>"},
        {"root is an array", head + "<array/></plist>"},
        {"a ticket missing", head + "<dict>" + good + "</dict></plist>"},
        {"wrong ticket type",
         head + "<dict><key>PMPrintSettingsTicket</key>" + ticket("com.apple.print.PageFormatTicket", "") + good +
             "</dict></plist>"},
        {"item without client",
         head + "<dict><key>PMPrintSettingsTicket</key>" +
             ticket("com.apple.print.PrintSettingsTicket",
                    "<key>k</key><dict><key>value</key><integer>1</integer><key>locked</key><false/></dict>") +
             good + "</dict></plist>"},
        {"locked not a boolean",
         head + "<dict><key>PMPrintSettingsTicket</key>" +
             ticket("com.apple.print.PrintSettingsTicket",
                    "<key>k</key><dict><key>value</key><integer>1</integer><key>client</key><string>c</string>"
                    "<key>locked</key><string>no</string></dict>") +
             good + "</dict></plist>"},
    };
    for (const auto& [name, text] : cases) {
        SCOPED_TRACE(name);
        CFDataRef data = Data(text);
        // Every malformed save is rejected, and the session's own save must stay byte-identical,
        // so a failed load changes nothing.
        EXPECT_EQ(PMSessionSetTicketsFromXML(mSession, data), kPMInvalidParameter);
        CFRelease(data);
        CFDataRef after = nullptr;
        ASSERT_EQ(PMSessionCopyTicketsXML(mSession, &after), noErr);
        EXPECT_EQ(Text(after), Text(before));
        CFRelease(after);
    }
    CFRelease(before);
}

TEST_F(SavedTicketsTest, SingleTicketRoundTrip)
{
    PMTicketRef settings = TicketOf(mSession, kPMPrintSettingsTicketKey);
    CFDataRef xml = nullptr;
    ASSERT_EQ(PMTicketToXML(settings, &xml), noErr);
    PMTicketRef copy = nullptr;
    ASSERT_EQ(PMXMLToTicket(xml, &copy), noErr);
    // Reading the XML creates a new ticket rather than returning the original.
    EXPECT_NE(copy, settings);
    CFStringRef type = nullptr, name = nullptr;
    EXPECT_EQ(PMTicketGetType(copy, &type), noErr);
    EXPECT_TRUE(CFEqual(type, kPMPrintSettingsTicket));
    // kPMTopLevel finds the locked string that other.client set.
    EXPECT_EQ(PMTicketGetCFString(copy, kPMTopLevel, kPMTopLevel, CFSTR("name"), &name), noErr);
    EXPECT_TRUE(CFEqual(name, CFSTR("A & <b>")));
    PMTicketReleaseAndClear(&copy);

    // A property list whose root is a string is no ticket. It is rejected, and copy is left null.
    CFDataRef bad = Data("<plist><string>x</string></plist>");
    EXPECT_EQ(PMXMLToTicket(bad, &copy), kPMInvalidParameter);
    EXPECT_EQ(copy, nullptr);
    CFRelease(bad);
    CFRelease(xml);
}

TEST_F(SavedTicketsTest, ValueWithoutPropertyListFormIsNotSaved)
{
    CFURLRef url = CFURLCreateWithString(kCFAllocatorDefault, CFSTR("ipp://127.0.0.1/"), nullptr);
    // Setting a URL succeeds, but a URL has no property list form. Saving the session then fails
    // with kPMInvalidParameter and hands back no XML.
    ASSERT_EQ(PMTicketSetItem(TicketOf(mSession, kPMPrintSettingsTicketKey), kClient, CFSTR("url"), url, kPMUnlocked),
              noErr);
    CFRelease(url);
    CFDataRef xml = nullptr;
    EXPECT_EQ(PMSessionCopyTicketsXML(mSession, &xml), kPMInvalidParameter);
    EXPECT_EQ(xml, nullptr);
}

}  // namespace
