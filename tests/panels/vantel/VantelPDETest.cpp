// The image-shift PDE object with a print session: when the panel is left out, both directions of
// Sync, what a failed commit or a PPD that stops parsing leaves behind, what the pane keeps over
// a switch to another panel, the summary, and the page pictures of the orientation.
#include "UI_Panel.h"
#include "VantelData.h"
#include "VantelKeys.h"
#include "VantelPDE.h"
#include "VantelTestSupport.h"

#include "CFText.h"
#include "JobTicketFiles.h"
#include "PDECalls.h"
#include "PanelDialog.h"
#include "PrintSession.h"

#include "PDE/PDEIdentity.h"
#include "QalJobTicket.h"

#include <HIToolbox/Records.h>
#include <HIToolbox/UserActions.h>
#include <Platform/CFRef.h>
#include <Platform/PrintFaults.h>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>
#include <sys/stat.h>

namespace {

using panel_test::Adopt;
using panel_test::Session;
using panel_test::Text;
using vantel_test::MakePPD;
using vantel_test::PPDParts;

class PDETest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(vantel_test::VantelBundle(), nullptr);
        // The PPD is written to mPath here, before any test builds a Session from that path; tests
        // that need another PPD overwrite the same file and then make their Session.
        mPath = mDir.file("Korvo.ppd");
        ASSERT_TRUE(testsupport::WriteFile(mPath, MakePPD()));
        // The dialog is an optional so that tests can emplace a fresh one, with a fresh pane,
        // whenever they replace mPDE and initialize again.
        mDialog.emplace(vantel_test::kPaneBounds);
        mPDE = std::make_unique<VantelPDE>();
        ASSERT_TRUE(mPDE->Valid());
        // mKey keeps as plain text the key under which a commit records the job-ticket file path;
        // JobTicketPath and the left-out test turn it back into a CFString for each lookup.
        mKey = Adopt(CreatePostscriptDataFileKey());
    }
    void TearDown() override
    {
        // Every alert was answered; no modal loop was left running.
        EXPECT_TRUE(toolbox::Failures().empty());
        // Any faults injected by FailTicketSets are cleared at the end of each test so that they
        // cannot reach the next one. The PDE is destroyed before that happens.
        mPDE.reset();
        platform::printing::ClearFaults();
    }

    // Tests expect noErr when the panel is shown and 1 when it is left out; in the second case no
    // controls are built.
    OSStatus Initialize(Session& session) { return panel_test::InitializePDE(*mPDE, mDialog->pane, session.get()); }

    // Looks up a pane control by the Vantel signature and its id. The left-out tests check it
    // against nullptr when the control is absent.
    ControlRef C(SInt32 id) { return toolbox::FindControl(mDialog->pane, kVantelSignature, id); }

    // The job-ticket path the last commit left in the ticket (removed at the end), or "".
    std::string JobTicketPath(Session& session)
    {
        CFStringRef key = CFStringCreateWithCString(kCFAllocatorDefault, mKey.c_str(), kCFStringEncodingUTF8);
        // Several tests call this and throw the result away, only so that the file is recorded for
        // removal. When no commit has stored a path, the result is "".
        std::string path = mJobTickets.FromTicket(session.printSettings(), key);
        CFRelease(key);
        return path;
    }

    std::string OffsetKey(Session& session, VantelKeyIndex key)
    {
        CFStringRef text = nullptr;
        // The status of the get is ignored, so a missing key leaves text null. The offsets are
        // stored as text in the field's unit with two decimals, for example "10.00".
        PMTicketGetCFString(session.printSettings(), kPMTopLevel, kPMTopLevel, VantelKey(key), &text);
        return Text(text);
    }

    // Declared first, so that it is destroyed last, after the PDE, the dialog and the temp
    // directory.
    panel_test::ToolboxScope mToolbox;
    testsupport::TempDir mDir;
    std::string mPath;
    std::string mKey;
    std::optional<panel_test::Dialog> mDialog;
    std::unique_ptr<VantelPDE> mPDE;
    panel_test::JobTicketFiles mJobTickets;
    // This answers the alerts the pane raises, so that a refused value does not leave a modal loop
    // running, which TearDown checks for.
    panel_test::AlertAnswerer mAnswerer;
};

TEST_F(PDETest, PaneSizeAndTitle)
{
    unsigned long width = 0, height = 0;
    mPDE->PaneSize(width, height);
    EXPECT_EQ(width, 525u);
    EXPECT_EQ(height, 200u);
    EXPECT_EQ(Text(mPDE->Title()), "Image Shift");
}

TEST_F(PDETest, LeftOutWithoutACompiledPPD)
{
    // The false second argument gives a Session without a compiled PPD. The panel is then left out
    // and builds no controls.
    Session session(mPath, false);
    EXPECT_EQ(Initialize(session), 1);
    EXPECT_EQ(C(kVnAlignBox), nullptr);
}

TEST_F(PDETest, LeftOutForAPPDNotInThePrinterListAndThePathItemGoes)
{
    PPDParts parts;
    parts.pcFileName = "OTHER.PPD";
    ASSERT_TRUE(testsupport::WriteFile(mPath, MakePPD(parts)));
    Session session(mPath);
    CFStringRef key = CFStringCreateWithCString(kCFAllocatorDefault, mKey.c_str(), kCFStringEncodingUTF8);
    // A stale path stored in advance under the job-ticket key. The panel is left out for a PPD
    // file name outside the printer list, and Initialize removes this item, so the get below
    // fails.
    PMTicketSetCFString(session.printSettings(), CFSTR("test"), key, CFSTR("/tmp/old"), kPMUnlocked);
    EXPECT_EQ(Initialize(session), 1);
    CFStringRef path = nullptr;
    EXPECT_NE(PMTicketGetCFString(session.printSettings(), kPMTopLevel, kPMTopLevel, key, &path), noErr);
    CFRelease(key);
}

TEST_F(PDETest, LeftOutWhenThePPDDoesNotMakeAModel)
{
    PPDParts withoutBackY;
    withoutBackY.backY = false;
    std::string wrongVersion = MakePPD();
    // Only the first "4.3" in the generated text is replaced; the test expects it to be the
    // version that the model check reads.
    wrongVersion.replace(wrongVersion.find("4.3"), 3, "4.2");
    // Both a wrong version and a missing back Y keyword leave the panel out. The summary gives no
    // arrays, and a commit still returns noErr but records no job-ticket file.
    for (const std::string& text : {wrongVersion, MakePPD(withoutBackY)}) {
        ASSERT_TRUE(testsupport::WriteFile(mPath, text));
        Session session(mPath);
        EXPECT_EQ(Initialize(session), 1);
        CFArrayRef titles = nullptr, values = nullptr;
        EXPECT_EQ(mPDE->GetSummaryText(&titles, &values), noErr);
        EXPECT_EQ(titles, nullptr);
        EXPECT_EQ(mPDE->Sync(session.get(), false), noErr);
        EXPECT_EQ(JobTicketPath(session), "");
    }
}

TEST_F(PDETest, SummaryBeforeAnyDataHasNoArrays)
{
    // Both pointers are preset to a non-null sentinel, so the test shows that GetSummaryText
    // writes nullptr into them itself, before any Initialize.
    CFArrayRef titles = reinterpret_cast<CFArrayRef>(1), values = reinterpret_cast<CFArrayRef>(1);
    EXPECT_EQ(mPDE->GetSummaryText(&titles, &values), noErr);
    EXPECT_EQ(titles, nullptr);
    EXPECT_EQ(values, nullptr);
    // Syncing tickets to the panel with a null session and no data returns -30879 rather than
    // crashing.
    EXPECT_EQ(mPDE->Sync(nullptr, true), -30879);
}

TEST_F(PDETest, CommitWritesTheKeysTheSavedModelAndTheJobTicket)
{
    Session session(mPath);
    ASSERT_EQ(Initialize(session), noErr);
    ASSERT_EQ(mPDE->Open(), noErr);
    ASSERT_TRUE(toolbox::Choose(C(kVnUnitGroup), kVantelMM).ok());
    ASSERT_TRUE(toolbox::Type(C(kVnFrontXField), "10").ok());
    ASSERT_EQ(mPDE->Sync(session.get(), false), noErr);

    // Millimetres with front X typed as 10. The key holds the value in the chosen unit, while the
    // job ticket further down carries 10 mm × 72 / 25.4 = 28.35 pt, sent as 2835 hundredths.
    EXPECT_EQ(OffsetKey(session, kKeyFrontX), "10.00");
    SInt32 units = 0;
    PMTicketGetSInt32(session.printSettings(), kPMTopLevel, kPMTopLevel, VantelKey(kKeyUnits), &units);
    EXPECT_EQ(units, kVantelMM);
    CFDataRef saved = nullptr;
    // The saved model is kept as CFData under the bundle ID, next to the separate per-option keys.
    EXPECT_EQ(PMTicketGetCFData(session.printSettings(), kPMTopLevel, kPMTopLevel, GetBundleID(), &saved), noErr);

    std::string path = JobTicketPath(session);
    // An rfind starting at position 0 acts as a starts-with test: the file must sit in the
    // job-ticket folder, with a name beginning "Korvo.temp".
    ASSERT_EQ(path.rfind(JobTicketFolderPath() + "/Korvo.temp", 0), 0u) << path;
    struct stat status {};
    ASSERT_EQ(stat(path.c_str(), &status), 0);
    // Only the permission bits are compared; the file must be readable by others and writable only
    // by its owner.
    EXPECT_EQ(status.st_mode & 0777, 0644u);
    testsupport::CommandResult read = testsupport::RunPython(
        "import plistlib, sys\n"
        "entries = plistlib.load(open(sys.stdin.read(), 'rb'))\n"
        "print(entries[0], entries[1].decode(), entries[2], entries[4], entries[5].decode(), entries[12],\n"
        "      entries[13].decode().splitlines()[0], len(entries))\n",
        path);
    EXPECT_EQ(read.status, 0) << read.out;
    // The plist is a flat list of site and data pairs, so it has 20 entries, or 10 pairs. Entry 12
    // is site 81, and entry 13 is the front X feature, whose first line ends in 2835.
    EXPECT_EQ(read.out, "-9 *QvImageFlag 81 -9 *QvImageUnit 81 %%BeginFeature: *QvImageFrontX 2835 20\n");

    panel_test::SummaryLines lines = panel_test::SummaryOf(*mPDE);
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[1].second, "10.00  Millimeters");
}

TEST_F(PDETest, AnotherPanelRestoresFromTheTickets)
{
    Session session(mPath);
    ASSERT_EQ(Initialize(session), noErr);
    ASSERT_EQ(mPDE->Open(), noErr);
    ASSERT_TRUE(toolbox::Click(C(kVnAlignBox)).ok());
    ASSERT_TRUE(toolbox::Choose(C(kVnUnitGroup), kVantelInches).ok());
    ASSERT_TRUE(toolbox::Type(C(kVnFrontXField + 1), "0.5").ok());
    ASSERT_EQ(mPDE->Sync(session.get(), false), noErr);
    // Called only so that the committed file is recorded for removal.
    JobTicketPath(session);

    // A new PDE and a new pane on the same session must rebuild everything from the tickets: the
    // align box, inches, front Y as " 0.50", and a range minimum of -1.00 (72 pt is one inch).
    mPDE = std::make_unique<VantelPDE>();
    mDialog.emplace(vantel_test::kPaneBounds);
    ASSERT_EQ(Initialize(session), noErr);
    ASSERT_EQ(mPDE->Open(), noErr);
    EXPECT_EQ(GetControl32BitValue(C(kVnAlignBox)), 1);
    EXPECT_EQ(GetControl32BitValue(C(kVnUnitGroup)), kVantelInches);
    std::vector<toolbox::ControlSnapshot> fields = toolbox::Snapshot(C(kVnFrontXField + 1));
    EXPECT_EQ(fields[0].text, " 0.50");
    EXPECT_EQ(toolbox::Snapshot(C(kVnFrontRangeMin))[0].text, "-1.00");
    // With align on, the back X field is disabled.
    EXPECT_FALSE(IsControlEnabled(C(kVnFrontXField + 2)));

    // Tickets to panel rebuilds the same.
    ASSERT_EQ(mPDE->Sync(session.get(), true), noErr);
    EXPECT_EQ(toolbox::Snapshot(C(kVnFrontXField + 1))[0].text, " 0.50");
}

// The features of a job-ticket file's site 81 entries, as "keyword option".
std::vector<std::string> Features(const std::string& path)
{
    std::vector<std::string> features;
    // "%%BeginFeature: " is 16 characters, so this keeps the rest of the first line. For an entry
    // without a newline, find gives npos and the substring runs to the entry's end.
    for (const std::string& entry : panel_test::AtSite(panel_test::EntriesOfFile(path), 81))
        features.push_back(entry.substr(std::string("%%BeginFeature: ").size(), entry.find('\n') - 16));
    return features;
}

TEST_F(PDETest, SavedKeysThatCantBeWhatTheyClaimLeaveThePanelOnItsDefaults)
{
    // A first dialog saves the PPD state with the switch off; a second one the keys: switch on,
    // millimetres, front X 5 mm.
    Session session(mPath);
    ASSERT_EQ(Initialize(session), noErr);
    ASSERT_EQ(mPDE->Open(), noErr);
    ASSERT_TRUE(toolbox::Click(C(kVnEnableBox)).ok());
    ASSERT_EQ(mPDE->Sync(session.get(), false), noErr);
    JobTicketPath(session);
    CFTypeRef item = nullptr;
    // The model item saved by the first commit, with the switch off. It is retained so that it can
    // be put back in every case below.
    ASSERT_EQ(PMTicketGetItem(session.printSettings(), kPMTopLevel, kPMTopLevel, GetBundleID(), &item), noErr);
    platform::CFRef<CFTypeRef> model = platform::CFRef<CFTypeRef>::Retained(item);
    ASSERT_TRUE(toolbox::Click(C(kVnEnableBox)).ok());
    ASSERT_TRUE(toolbox::Choose(C(kVnUnitGroup), kVantelMM).ok());
    ASSERT_TRUE(toolbox::Type(C(kVnFrontXField), "5").ok());
    ASSERT_EQ(mPDE->Sync(session.get(), false), noErr);
    JobTicketPath(session);
    std::vector<platform::CFRef<CFTypeRef>> keys;
    // Every key from kKeyImageFlag to kKeyBackY, as written by the second commit. The restore loop
    // indexes this vector by the key index itself, so it is filled in the same order.
    for (int k = kKeyImageFlag; k <= kKeyBackY; ++k) {
        ASSERT_EQ(PMTicketGetItem(session.printSettings(), kPMTopLevel, kPMTopLevel, VantelKey(VantelKeyIndex(k)), &item),
                  noErr);
        keys.push_back(platform::CFRef<CFTypeRef>::Retained(item));
    }

    using Item = platform::CFRef<CFTypeRef>;
    // SInt64 numbers let a case store a value such as 4294967298, which does not fit in 32 bits.
    auto number = [](SInt64 value) { return Item(CFNumberCreate(kCFAllocatorDefault, kCFNumberSInt64Type, &value)); };
    const struct
    {
        VantelKeyIndex key;
        Item value;  // none: as saved
        const char* what;
    } cases[] = {
        {kKeyUnits, Item(), "as saved"},
        {kKeyUnits, number(4294967298), "units too big for 32 bits"},
        {kKeyUnits, number(-1), "negative units"},
        {kKeyUnits, number(70000), "units of no unit"},
        {kKeyUnits, Item::Retained(CFSTR("3")), "units as a text"},
        {kKeyImageFlag, number(7), "a switch of 7"},
        {kKeyFrontX, Item::Retained(CFSTR("5,00")), "an offset that is no number"},
        {kKeyBackX, number(0), "an offset as a number"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case first puts back the model and every key, so that the key broken in the
        // previous case does not carry over.
        PMTicketSetItem(session.printSettings(), CFSTR("test"), GetBundleID(), model.get(), kPMUnlocked);
        for (int k = kKeyImageFlag; k <= kKeyBackY; ++k)
            PMTicketSetItem(session.printSettings(), CFSTR("test"), VantelKey(VantelKeyIndex(k)), keys[k].get(),
                            kPMUnlocked);
        // An empty Item marks the unchanged "as saved" case; every other case overwrites exactly
        // one key.
        bool broken = bool(c.value);
        if (broken) PMTicketSetItem(session.printSettings(), CFSTR("test"), VantelKey(c.key), c.value.get(), kPMUnlocked);

        // Nothing of the entry is read another way: not the offsets in the PPD's unit, not the
        // switch of the saved PPD state.
        mPDE = std::make_unique<VantelPDE>();
        mDialog.emplace(vantel_test::kPaneBounds);
        ASSERT_EQ(Initialize(session), noErr);
        ASSERT_EQ(mPDE->Open(), noErr);
        // A broken key drops the panel to the PPD defaults, points and "0". The intact set
        // restores millimetres and " 5.00".
        EXPECT_EQ(GetControl32BitValue(C(kVnUnitGroup)), broken ? kVantelPoints : kVantelMM);
        EXPECT_EQ(toolbox::Snapshot(C(kVnFrontXField))[0].text, broken ? "0" : " 5.00");
        // The switch is on in every case, even though the saved model has it off, so the model's
        // switch is never used as a fallback.
        EXPECT_EQ(GetControl32BitValue(C(kVnEnableBox)), 1);
        ASSERT_EQ(mPDE->Sync(session.get(), false), noErr);
        EXPECT_EQ(panel_test::SummaryTexts(*mPDE)[1],
                  broken ? "Front X Offset| 0.00  Points" : "Front X Offset| 5.00  Millimeters");
        // Intact, 5 mm is sent as 5 × 72 / 25.4 = 14.17 pt, that is 1417 hundredths.
        EXPECT_EQ(Features(JobTicketPath(session)),
                  (std::vector<std::string>{"*QvImageFlag True", broken ? "*QvImageUnit Points" : "*QvImageUnit MM",
                                            "*QvImageAlign False", broken ? "*QvImageFrontX 0" : "*QvImageFrontX 1417",
                                            "*QvImageFrontY 0", "*QvImageBackX 0", "*QvImageBackY 0"}));
    }
    // Not one case raises an alert, even though the restored values are refused.
    EXPECT_TRUE(toolbox::Alerts().empty());
}

TEST_F(PDETest, EditsSurviveASwitchToAnotherPanelAndBack)
{
    Session session(mPath);
    ASSERT_EQ(Initialize(session), noErr);
    ASSERT_EQ(mPDE->Open(), noErr);
    ASSERT_TRUE(toolbox::Choose(C(kVnUnitGroup), kVantelMM).ok());
    ASSERT_TRUE(toolbox::Type(C(kVnFrontXField), "10").ok());
    // The front page's up arrow moves front Y one step, taking the focus from front X.
    ASSERT_TRUE(toolbox::Click(C(kVnFrontUp)).ok());
    // Front Y still has the focus, edited and not left, when the dialog shows another panel.
    ASSERT_TRUE(toolbox::Type(C(kVnFrontXField + 1), "3").ok());
    // Close with front Y edited but not left; Open must show the typed 3 as " 3.00".
    ASSERT_EQ(mPDE->Close(), noErr);
    ASSERT_EQ(mPDE->Open(), noErr);

    EXPECT_EQ(toolbox::Snapshot(C(kVnFrontXField))[0].text, "10.00");
    EXPECT_EQ(toolbox::Snapshot(C(kVnFrontXField + 1))[0].text, " 3.00");
    EXPECT_EQ(GetControl32BitValue(C(kVnUnitGroup)), kVantelMM);
    // The arrows go on from what is shown, by three of the range's hundredths of a point: the
    // fewest that show in millimetres.
    ASSERT_TRUE(toolbox::Click(C(kVnFrontUp + 3)).ok());
    // 10.00 mm plus three hundredths of a point, about 0.0106 mm, displays as 10.01.
    EXPECT_EQ(toolbox::Snapshot(C(kVnFrontXField))[0].text, "10.01");
    ASSERT_EQ(mPDE->Sync(session.get(), false), noErr);
    EXPECT_EQ(OffsetKey(session, kKeyFrontX), "10.01");
    EXPECT_EQ(OffsetKey(session, kKeyFrontY), " 3.00");
    JobTicketPath(session);
    EXPECT_TRUE(toolbox::Alerts().empty());
}

TEST_F(PDETest, AFailedCommitKeepsEverythingForTheNextCommit)
{
    Session session(mPath);
    ASSERT_EQ(Initialize(session), noErr);
    ASSERT_EQ(mPDE->Open(), noErr);
    ASSERT_TRUE(toolbox::Type(C(kVnFrontXField), "10").ok());
    // Every ticket set of the front Y key now fails with -50; the commit stops there and records
    // no job-ticket file.
    platform::printing::FailTicketSets(VantelKey(kKeyFrontY), -50);
    EXPECT_EQ(mPDE->Sync(session.get(), false), -50);
    EXPECT_EQ(JobTicketPath(session), "");
    EXPECT_EQ(mPDE->Sync(session.get(), false), -50);
    platform::printing::ClearFaults();

    // The retried Print writes the keys, the PostScript and the file, with what was typed.
    PMTicketReleaseItem(session.printSettings(), VantelKey(kKeyFrontX));
    ASSERT_EQ(mPDE->Sync(session.get(), false), noErr);
    EXPECT_EQ(OffsetKey(session, kKeyFrontX), "10.00");
    std::string path = JobTicketPath(session);
    ASSERT_NE(path, "");
    testsupport::CommandResult read = testsupport::RunPython(
        "import plistlib, sys\nprint(plistlib.load(open(sys.stdin.read(), 'rb'))[13].decode().splitlines()[0])",
        path);
    // With the default unit, points, 10 is sent as 1000 hundredths.
    EXPECT_EQ(read.out, "%%BeginFeature: *QvImageFrontX 1000\n");
}

TEST_F(PDETest, APPDThatStopsParsingDetachesThePaneUntilItParsesAgain)
{
    Session session(mPath);
    ASSERT_EQ(Initialize(session), noErr);
    ASSERT_EQ(mPDE->Open(), noErr);
    std::string good = MakePPD();
    std::string broken = good;
    broken.replace(broken.find("4.3"), 3, "4.2");
    ASSERT_TRUE(testsupport::WriteFile(mPath, broken));
    // The changed version makes the tickets-to-panel Sync fail with -108 and detaches the pane
    // from its model.
    EXPECT_EQ(mPDE->Sync(session.get(), true), -108);

    // Nothing of the old data is reached from the pane, the commit or the summary.
    ASSERT_TRUE(toolbox::Type(C(kVnFrontXField), "80").ok());
    // A value of 80 is beyond the range, yet no alert follows, because the detached pane validates
    // nothing.
    ASSERT_TRUE(toolbox::Click(C(kVnFrontXArrows)).ok());
    ASSERT_TRUE(toolbox::Focus(C(kVnFrontXField + 1)).ok());
    // A commit without a model says so: the Print would go out without the image shift.
    EXPECT_EQ(mPDE->Sync(session.get(), false), kPMInvalidPDEContext);
    EXPECT_EQ(JobTicketPath(session), "");
    CFArrayRef titles = nullptr, values = nullptr;
    EXPECT_EQ(mPDE->GetSummaryText(&titles, &values), noErr);
    EXPECT_EQ(titles, nullptr);
    EXPECT_EQ(mPDE->Close(), noErr);
    EXPECT_TRUE(toolbox::Alerts().empty());

    // Once the PPD parses again, a fresh Sync and Open bring back the default "0". Then 80 is
    // clamped to 72.00 points, with exactly one alert.
    ASSERT_TRUE(testsupport::WriteFile(mPath, good));
    ASSERT_EQ(mPDE->Sync(session.get(), true), noErr);
    ASSERT_EQ(mPDE->Open(), noErr);
    EXPECT_EQ(toolbox::Snapshot(C(kVnFrontXField))[0].text, "0");
    ASSERT_TRUE(toolbox::Type(C(kVnFrontXField), "80").ok());
    ASSERT_TRUE(toolbox::Focus(C(kVnFrontXField + 1)).ok());
    EXPECT_EQ(toolbox::Snapshot(C(kVnFrontXField))[0].text, "72.00");
    EXPECT_EQ(toolbox::Alerts().size(), 1u);
}

TEST_F(PDETest, OpenShowsThePicturesOfThePageOrientation)
{
    struct Case
    {
        // Orientations 1 and 3 draw the portrait pictures; 2, 4 and a page format without an
        // orientation draw the landscape ones.
        SInt32 orientation;  // 0: no orientation in the page format
        const char* front;
        const char* back;
    };
    for (const Case& c : {Case{1, "portrait_f.tif", "portrait_b.tif"}, Case{2, "landscape_f.tif", "landscape_b.tif"},
                          Case{3, "portrait_f.tif", "portrait_b.tif"}, Case{4, "landscape_f.tif", "landscape_b.tif"},
                          Case{0, "landscape_f.tif", "landscape_b.tif"}}) {
        SCOPED_TRACE(c.orientation);
        Session session(mPath, true, c.orientation);
        mPDE = std::make_unique<VantelPDE>();
        mDialog.emplace(vantel_test::kPaneBounds);
        ASSERT_EQ(Initialize(session), noErr);
        // The draw log is cleared after Initialize, so only what Open draws is compared.
        toolbox::ClearDrawLog(GetWindowPort(mDialog->window));
        ASSERT_EQ(mPDE->Open(), noErr);
        std::vector<std::string> pictures;
        for (const toolbox::DrawOp& op : toolbox::DrawLog(GetWindowPort(mDialog->window)))
            if (op.op == "picture") pictures.push_back(op.text);
        EXPECT_EQ(pictures, (std::vector<std::string>{c.front, c.back}));
        // The picture control takes the image's size; the arrows follow it.
        Rect picture{}, up{};
        GetControlBounds(C(kVnFrontPicture), &picture);
        GetControlBounds(C(kVnFrontUp), &up);
        // The portrait image is 34 wide and the landscape one 44, and the up arrow sits 3 above
        // the picture's top.
        EXPECT_EQ(picture.right - picture.left, c.front[0] == 'p' ? 34 : 44);
        EXPECT_EQ(up.bottom, picture.top - 3);
    }
}

// Open twice and then one Close. Typing 80 and leaving the field afterwards must neither clamp it
// nor raise an alert, so no handler from either Open outlives the Close.
TEST_F(PDETest, OpenAgainDoesNotStackHandlers)
{
    Session session(mPath);
    ASSERT_EQ(Initialize(session), noErr);
    ASSERT_EQ(mPDE->Open(), noErr);
    ASSERT_EQ(mPDE->Open(), noErr);
    ASSERT_EQ(mPDE->Close(), noErr);
    ASSERT_TRUE(toolbox::Type(C(kVnFrontXField), "80").ok());
    ASSERT_TRUE(toolbox::Focus(C(kVnFrontXField + 1)).ok());
    EXPECT_EQ(toolbox::Snapshot(C(kVnFrontXField))[0].text, "80");
    EXPECT_TRUE(toolbox::Alerts().empty());
}

}  // namespace
