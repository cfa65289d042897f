// Panel identity, bundle strings and the PDE utilities.
#include "FrameTestSupport.h"
#include "PDE/PDEBundle.h"
#include "PDE/PDEIdentity.h"
#include "PDE/PDEUtilities.h"

#include <cstdio>
#include <cstdlib>

using frametest::Text;
using frametest::Utf8;
using platform::CFRef;

namespace {

// The panel's bundle identifier ending in its creator code; the key and identifier tests build
// their expected text from it.
const std::string kBundleID = "com.korvo.print.pde.53A79BB8-7FA3-40A8-A58D-46FAD2354BE4.TsPF";

using UtilitiesTest = frametest::FrameTest;

TEST_F(UtilitiesTest, IdentityFunctionsAnswerThePanelsConstants)
{
    EXPECT_EQ(Utf8(GetBundleID()), kBundleID);
    EXPECT_EQ(GetBundleRef(), frametest::TestBundle());
    unsigned long creator = 0;
    GetCreatorID(creator);
    EXPECT_EQ(creator, static_cast<unsigned long>('TsPF'));
    // The Create functions return strings the caller owns, hence the CFRef wrappers.
    CFRef<CFStringRef> nib(CreateNIBFileName());
    EXPECT_EQ(Utf8(nib.get()), "PrintFrameTest");
    CFRef<CFStringRef> key(CreatePostscriptDataFileKey());
    EXPECT_EQ(Utf8(key.get()), "Qal.PSData." + kBundleID);

    // A null suffix gives the bundle ID alone.
    CFRef<CFMutableStringRef> plain(CreateClientIdentifier(nullptr));
    EXPECT_EQ(Utf8(plain.get()), kBundleID);
    // Appending to the result leaves GetBundleID unchanged, showing the result is a copy.
    CFStringAppend(plain.get(), CFSTR(".x"));  // a mutable copy, not the constant
    EXPECT_EQ(Utf8(GetBundleID()), kBundleID);
    CFRef<CFMutableStringRef> colour(CreateClientIdentifier(CFSTR(".ColorMode")));
    EXPECT_EQ(Utf8(colour.get()), kBundleID + ".ColorMode");
}

TEST_F(UtilitiesTest, CachedBundleAndCustomTitle)
{
    CFBundleRef bundle = MyGetBundle(GetBundleID());
    EXPECT_EQ(bundle, frametest::TestBundle());
    MyFreeBundle(GetBundleID());
    // After MyFreeBundle the bundle is looked up again and the same one is found.
    EXPECT_EQ(MyGetBundle(GetBundleID()), bundle);  // looked up again
    // While a bundle is cached, even an unknown identifier gets it.
    EXPECT_EQ(MyGetBundle(CFSTR("com.korvo.unknown")), bundle);  // the cache answers

    CFRef<CFURLRef> contents(CreatePDEContentsURL(GetBundleID()));
    std::string path = Utf8(CFURLGetString(contents.get()));
    // Only the tail is compared, since the build tree's location varies.
    EXPECT_EQ(path.substr(path.size() - std::string("PrintFrameTest.plugin/Contents/").size()),
              "PrintFrameTest.plugin/Contents/");
    MyFreeBundle(GetBundleID());
    // With the cache freed, an unknown identifier finds no bundle and no contents URL.
    EXPECT_EQ(CreatePDEContentsURL(CFSTR("com.korvo.unknown")), nullptr);

    CFStringRef title = MyGetCustomTitle(true, GetBundleID());
    EXPECT_EQ(Utf8(title), "Custom Title");
    // A second call answers the same cached string object.
    EXPECT_EQ(MyGetCustomTitle(true, GetBundleID()), title);
    MyFreeTitle(GetBundleID());
    // After MyFreeTitle, a call with false answers null and so does MyGetTitle.
    EXPECT_EQ(MyGetCustomTitle(false, GetBundleID()), nullptr);
    EXPECT_EQ(MyGetTitle(), nullptr);
}

TEST_F(UtilitiesTest, BundleStringsAndTheirConversion)
{
    // The bundle must be set before the string look-ups below can read it.
    PDEBundle::InitBundle(frametest::TestBundle());
    CFRef<CFStringRef> title(PDEBundle::GetLocalizedCFString(CFSTR("PDE Panel Title")));
    EXPECT_EQ(Utf8(title.get()), "Frame Test Panel");
    CFRef<CFStringRef> custom(
        PDEBundle::GetLocalizedCFStringFromFile(CFSTR("String Desired "), CFSTR("Localized File Resource Name")));
    EXPECT_EQ(Utf8(custom.get()), "Custom Title");
    // A key missing from the table comes back as the key itself.
    CFRef<CFStringRef> missing(PDEBundle::GetLocalizedCFStringFromFile(CFSTR("No Such Key"), CFSTR("Localizable")));
    EXPECT_EQ(Utf8(missing.get()), "No Such Key");

    struct Case
    {
        const char* key;
        unsigned long size;
        const char* text;  // MacRoman
        int beeps;
    };
    // "Frame Test Panel" is 16 characters: a size of 17 fits it with the terminator, 16 does not
    // and gives an empty buffer and two beeps; "Arrow" fails with two beeps even in 64 bytes.
    for (Case c : {Case{"PDE Panel Title", 64, "Frame Test Panel", 0}, Case{"PDE Panel Title", 17, "Frame Test Panel", 0},
                   Case{"PDE Panel Title", 16, "", 2}, Case{"Accented", 8, "Caf\x8E", 0}, Case{"Arrow", 64, "", 2}}) {
        toolbox::ClearRecords();
        char buffer[64];
        // The buffer starts as "old" so the check shows failures clear it to empty.
        std::snprintf(buffer, sizeof buffer, "old");
        unsigned long length = PDEBundle::GetLocalizedString(Text(c.key).get(), buffer, c.size);
        EXPECT_STREQ(buffer, c.text) << c.key << " " << c.size;
        // The answered length is the length of the text written, 0 when the buffer was cleared.
        EXPECT_EQ(length, std::string(c.text).size());
        EXPECT_EQ(toolbox::BeepCount(), c.beeps) << c.key << " " << c.size;
    }

    toolbox::ClearRecords();
    char small[4] = "abc";
    // Seven characters do not fit in 4 bytes, so the buffer keeps its old text; "abc" with its
    // terminator fills the 4 bytes exactly.
    EXPECT_FALSE(PDEBundle::ConvertCFString(CFSTR("toolong"), small, sizeof small, kCFStringEncodingMacRoman));
    EXPECT_STREQ(small, "abc");
    EXPECT_TRUE(PDEBundle::ConvertCFString(CFSTR("abc"), small, sizeof small, kCFStringEncodingMacRoman));
    EXPECT_STREQ(small, "abc");
    // Only the failed conversion beeped, once.
    EXPECT_EQ(toolbox::BeepCount(), 1);
}

TEST_F(UtilitiesTest, HostApplicationStringsFitOrStayEmpty)
{
    char buffer[8] = "old";
    // A missing key is written as itself: 7 characters plus the terminator fill 8 bytes, while the
    // 8-character "Missing!" does not fit, so the buffer is emptied and 0 answered.
    EXPECT_EQ(GetLocalizedString(CFSTR("Missing"), buffer, 8), 7u);  // the key itself
    EXPECT_STREQ(buffer, "Missing");
    EXPECT_EQ(GetLocalizedString(CFSTR("Missing!"), buffer, 8), 0u);  // must be shorter than the buffer
    EXPECT_STREQ(buffer, "");
}

TEST_F(UtilitiesTest, SessionTicketsAndThePrintersFile)
{
    frametest::Session session(frametest::FixturePath("PrinterList.plist"), "ipp://printer.example/queue");
    PMTicketRef ticket = nullptr;
    // MyGetTicket finds the same ticket as the session's stored handle.
    EXPECT_EQ(MyGetTicket(session.get(), kPMPrintSettingsTicketKey, &ticket), noErr);
    EXPECT_EQ(ticket, session.Ticket(kPMPrintSettingsTicketKey));
    // Missing data and data that is text rather than a number both answer kPMInvalidValue, and the
    // ticket output is set to null.
    EXPECT_EQ(MyGetTicket(session.get(), CFSTR("NoSuchData"), &ticket), kPMInvalidValue);
    EXPECT_EQ(ticket, nullptr);
    PMSessionSetDataInSession(session.get(), CFSTR("Text"), CFSTR("12"));
    EXPECT_EQ(MyGetTicket(session.get(), CFSTR("Text"), &ticket), kPMInvalidValue);

    CFURLRef url = nullptr;
    FSRef ref{};
    EXPECT_EQ(GetPPDFile(session.get(), url, ref), noErr);
    CFRef<CFURLRef> owned(url);
    // The file handed back is the path the session's printer was created with.
    EXPECT_EQ(std::string(ref.path), frametest::FixturePath("PrinterList.plist"));

    frametest::Session gone("/nonexistent/korvo.ppd");
    // A PPD file that does not exist answers fnfErr but still hands out a URL, which the caller
    // must release.
    EXPECT_EQ(GetPPDFile(gone.get(), url, ref), fnfErr);
    CFRef<CFURLRef> stillHandedOut(url);
    EXPECT_NE(url, nullptr);

    PMPrintSession bare = nullptr;
    PMCreateSession(&bare);
    // A session without a printer gives kPMInvalidPrinter with a null URL, and no printer name or
    // connection type.
    EXPECT_EQ(GetPPDFile(bare, url, ref), kPMInvalidPrinter);
    EXPECT_EQ(url, nullptr);
    EXPECT_EQ(GetCurrentPrinterName(bare), nullptr);
    EXPECT_EQ(CopyPrinterConnectionType(bare), nullptr);
    PMRelease(bare);
    EXPECT_EQ(Utf8(GetCurrentPrinterName(session.get())), "Korvo Test Printer");
}

TEST_F(UtilitiesTest, ConnectionTypeComparesTheSchemeExactly)
{
    struct Case
    {
        const char* uri;
        bool usb, appleTalk, ip;
    };
    // The scheme is compared exactly: uppercase IPP and lpd are not IP connections, and an empty
    // URI matches none.
    for (Case c : {Case{"usb://Korvo/1", true, false, false}, Case{"pap://zone/printer", false, true, false},
                   Case{"ipp://10.0.0.5/q", false, false, true}, Case{"IPP://10.0.0.5/q", false, false, false},
                   Case{"lpd://10.0.0.5/q", false, false, false}, Case{"", false, false, false}}) {
        frametest::Session session("", c.uri);
        EXPECT_EQ(isUSBPrinterConnection(session.get()), c.usb) << c.uri;
        EXPECT_EQ(isAppleTalkPrinterConnection(session.get()), c.appleTalk) << c.uri;
        EXPECT_EQ(isIPPrinterConnection(session.get()), c.ip) << c.uri;
    }
    frametest::Session ipp("", "ipp://10.0.0.5/q");
    // The scheme is returned as an owned copy.
    CFRef<CFStringRef> scheme(CopyPrinterConnectionType(ipp.get()));
    EXPECT_EQ(Utf8(scheme.get()), "ipp");
}

// A NIB window's content is centred in the dialog's pane, or put at its corner when larger.
TEST_F(UtilitiesTest, EmbeddingCentresTheWindowContentInThePane)
{
    struct Case
    {
        SInt16 windowWidth, windowHeight;
        SInt16 left, top;  // the control's place in the dialog afterwards
    };
    Rect dialogBounds = {100, 100, 600, 800};
    // The pane is 525 by 200 at 30,40 and the check box sits at 20,10 in its window; a 500 by 180
    // window is centred with offsets 12 and 10 (left 62, top 60); a larger one sits at the pane's
    // corner; 524 by 199 gives offsets of 0 because half of 1 rounds down to 0.
    for (Case c : {Case{500, 180, 20 + 30 + 12, 10 + 40 + 10}, Case{600, 300, 20 + 30, 10 + 40},
                   Case{525, 200, 20 + 30, 10 + 40}, Case{524, 199, 20 + 30, 10 + 40}}) {
        WindowRef dialog = nullptr, nib = nullptr;
        CreateNewWindow(kDocumentWindowClass, kWindowNoAttributes, &dialogBounds, &dialog);
        Rect paneBounds = {40, 30, 240, 555};  // 525 x 200
        ControlRef pane = nullptr;
        CreateUserPaneControl(dialog, &paneBounds, kControlSupportsEmbedding, &pane);
        Rect nibBounds = {50, 50, SInt16(50 + c.windowHeight), SInt16(50 + c.windowWidth)};
        CreateNewWindow(kDocumentWindowClass, kWindowNoAttributes, &nibBounds, &nib);
        Rect checkBounds = {10, 20, 30, 120};
        ControlRef check = nullptr;
        CreateCheckBoxControl(nib, &checkBounds, CFSTR("Staple"), 0, true, &check);
        // Hidden in the source window; after embedding and ShowWindow it is visible.
        SetControlVisibility(check, false, false);
        ControlID id = {'TsPF', 1};
        SetControlID(check, &id);

        ControlRef embedded = nullptr;
        // The control is found by ID in the source window and moved into the pane, so its owner
        // becomes the dialog and its width of 100 is kept.
        ASSERT_EQ(MyEmbedControl(nib, pane, id, &embedded), noErr);
        EXPECT_EQ(embedded, check);
        Rect bounds{};
        GetControlBounds(check, &bounds);
        EXPECT_EQ(bounds.left, c.left) << c.windowWidth;
        EXPECT_EQ(bounds.top, c.top) << c.windowHeight;
        EXPECT_EQ(bounds.right - bounds.left, 100);
        EXPECT_EQ(GetControlOwner(check), dialog);
        ShowWindow(dialog);
        EXPECT_TRUE(IsControlVisible(check));
        DisposeWindow(nib);
        DisposeWindow(dialog);
    }

    Rect bounds = {100, 100, 300, 400};
    WindowRef window = nullptr;
    CreateNewWindow(kDocumentWindowClass, kWindowNoAttributes, &bounds, &window);
    ControlRef root = nullptr;
    GetRootControl(window, &root);
    ControlRef embedded = root;
    ControlID missing = {'None', 9};
    // An ID that no control has answers errUnknownControl and clears the output, even though it
    // started as the root control.
    EXPECT_EQ(MyEmbedControl(window, root, missing, &embedded), errUnknownControl);
    EXPECT_EQ(embedded, nullptr);
}

TEST_F(UtilitiesTest, HelpHandlerReadsTheCommandAndPassesItOn)
{
    Rect bounds = {100, 100, 300, 400};
    WindowRef window = nullptr;
    CreateNewWindow(kDocumentWindowClass, kWindowNoAttributes, &bounds, &window);
    EventHandlerRef handler = nullptr;
    EventHandlerUPP upp = nullptr;
    ASSERT_EQ(MyInstallHelpEventHandler(window, &handler, &upp), noErr);
    EXPECT_NE(handler, nullptr);
    EXPECT_NE(upp, nullptr);

    EventRef event = nullptr;
    CreateEvent(kCFAllocatorDefault, kEventClassCommand, kEventCommandProcess, 0, 0, &event);
    // attributes 0, commandID 'help'.
    HICommand command{0, 'help', {nullptr, 0}};
    SetEventParameter(event, kEventParamDirectObject, typeHICommand, sizeof command, &command);
    // The handler does not claim the command, so sending it answers eventNotHandledErr.
    EXPECT_EQ(SendEventToEventTarget(event, GetWindowEventTarget(window)), eventNotHandledErr);
    ReleaseEvent(event);

    // Removal clears both handler and UPP; a second removal with them null still answers noErr.
    EXPECT_EQ(MyRemoveHelpEventHandler(&handler, &upp), noErr);
    EXPECT_EQ(handler, nullptr);
    EXPECT_EQ(upp, nullptr);
    EXPECT_EQ(MyRemoveHelpEventHandler(&handler, &upp), noErr);

    // A null context is accepted, as is a block from NewPtr, which the test does not use again.
    MyReleaseContext(nullptr);
    MyReleaseContext(NewPtr(32));
}

}  // namespace
