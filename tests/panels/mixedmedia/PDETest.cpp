// The mixed-media PDE object with a print session: when the panel is left out, the pane it builds,
// a commit (presets, one feature-text entry, the saved model, the job-ticket file, in that order),
// failed Syncs, a popup choice kept in the saved model, the handler's life with Open and Close,
// and the summary.
#include "MixedMediaTestSupport.h"

#include "MMCoverModel.h"
#include "MMPageRangeModel.h"
#include "MixedMediaData.h"
#include "MixedMediaItemList.h"
#include "ProjectPDE.h"
#include "UI_MixedMediaControls.h"

#include "CFText.h"
#include "JobTicketFiles.h"
#include "PDECalls.h"
#include "PanelDialog.h"
#include "PrintSession.h"

#include "PDE/PDEIdentity.h"
#include "PrinterUtils.h"

#include <HIToolbox/Records.h>
#include <HIToolbox/UserActions.h>
#include <Platform/PrintFaults.h>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using mixedmedia_test::Control;
using mixedmedia_test::Feature;
using mixedmedia_test::MakePPD;
using panel_test::Adopt;
using panel_test::Session;
using panel_test::Text;

// Each test gets a PDE, a dialog pane, a standard-controls PPD at mPath, and the keys under which
// commits store the job-ticket file and the presets.
class PDETest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(mixedmedia_test::MixedMediaBundle(), nullptr);
        mPath = Write("MixedMedia.ppd", MakePPD());
        mDialog.emplace(mixedmedia_test::kPaneBounds);
        mPDE = std::make_unique<ProjectPDE>();
        // A bad PDE stops the test here, before the keys are made.
        ASSERT_TRUE(mPDE->Valid());
        mKey = Adopt(CreatePostscriptDataFileKey());
        mPresetsKey = Adopt(CreateClientIdentifier(kMixedMediaPresetsSuffix));
    }
    void TearDown() override
    {
        // The PDE goes before the failure check so its teardown is checked too. Faults are cleared
        // so a test's injected ticket failure can't reach the next test.
        mPDE.reset();
        EXPECT_TRUE(toolbox::Failures().empty());
        platform::printing::ClearFaults();
    }

    std::string Write(const std::string& name, const std::string& text)
    {
        std::string path = mDir.file(name);
        EXPECT_TRUE(testsupport::WriteFile(path, text));
        return path;
    }
    OSStatus Initialize(Session& session) { return panel_test::InitializePDE(*mPDE, mDialog->pane, session.get()); }
    ControlRef C(OSType signature, SInt32 id) { return toolbox::FindControl(mDialog->pane, signature, id); }
    std::string Shown(OSType signature, SInt32 id)
    {
        ControlRef control = C(signature, id);
        return control ? toolbox::Snapshot(control).front().text : "<none>";
    }
    // How many controls of the dialog's pane have that id.
    int Count(OSType signature, SInt32 id)
    {
        int count = 0;
        for (const toolbox::ControlSnapshot& control : toolbox::Snapshot(mDialog->pane))
            count += control.id.signature == signature && control.id.id == id;
        return count;
    }
    std::string Item(Session& session, const std::string& key) { return panel_test::ItemText(session.printSettings(), key); }
    std::string BundleID() { return Text(GetBundleID()); }
    // The job-ticket file of the last commit (removed at the end), or "".
    std::string JobTicketPath(Session& session) { return mJobTickets.FromTicket(session.printSettings(), mKey); }
    std::vector<std::string> Summary()
    {
        return panel_test::SummaryTexts(*mPDE);
    }
    void Fail(const std::string& key)
    {
        CFStringRef cfKey = CFStringCreateWithCString(kCFAllocatorDefault, key.c_str(), kCFStringEncodingUTF8);
        // Until ClearFaults, setting a ticket item under this key fails with -30875.
        platform::printing::FailTicketSets(cfKey, -30875);
        CFRelease(cfKey);
    }

    panel_test::ToolboxScope mToolbox;
    testsupport::TempDir mDir;
    std::string mPath;
    std::string mKey;
    std::string mPresetsKey;
    std::optional<panel_test::Dialog> mDialog;
    std::unique_ptr<ProjectPDE> mPDE;
    panel_test::JobTicketFiles mJobTickets;
};

TEST_F(PDETest, IdentityTitleAndPaneSize)
{
    // Constructing a second ProjectPDE must leave the current resource file as it was.
    ResFileRefNum before = CurResFile();
    ProjectPDE other;
    EXPECT_EQ(CurResFile(), before);
    EXPECT_EQ(Text(mPDE->Title()), "Mixed Media");
    unsigned long width = 0, height = 0;
    mPDE->PaneSize(width, height);
    // kPaneBounds is {10, 30, 110, 555}: width 555 - 30 = 525 and height 110 - 10 = 100.
    EXPECT_EQ(width, 525u);
    EXPECT_EQ(height, 100u);
}

TEST_F(PDETest, InitializeLeavesThePanelOutUnlessThePrinterAndItsPPDServeIt)
{
    using mixedmedia_test::InputSlot;
    using mixedmedia_test::MediaType;
    using mixedmedia_test::PageSize;
    struct Case
    {
        std::string name;
        std::string ppd;
        bool compiled;
        OSStatus status;
    };
    // Status 1 means the panel is left out. The loop then checks that no 'Cntl' 103, no data and
    // an empty summary all go with it, and that all three are present for noErr.
    const Case cases[] = {
        {"no *InputSlot", Write("noslot.ppd", MakePPD({MediaType(), PageSize()})), true, 1},
        {"no JxPaperSource roll-down", Write("plain.ppd", MakePPD({MediaType(), InputSlot(), PageSize()}, false)), true, 1},
        {"a PPD the panel does not accept", Write("foreign.ppd", MakePPD({}, true, "Other", "OTHER.PPD")), true, 1},
        {"no compiled PPD", mPath, false, 1},
        {"accepted", mPath, true, noErr},
    };
    for (const Case& c : cases) {
        mPDE = std::make_unique<ProjectPDE>();
        mDialog.emplace(mixedmedia_test::kPaneBounds);
        Session session(c.ppd, c.compiled);
        EXPECT_EQ(Initialize(session), c.status) << c.name;
        EXPECT_EQ(C('Cntl', 103) != nullptr, c.status == noErr) << c.name;
        EXPECT_EQ(mPDE->Data() != nullptr, c.status == noErr) << c.name;
        EXPECT_EQ(Summary().empty(), c.status != noErr) << c.name;
    }
    // After the loop mPDE is the accepted one. Initializing it again with null arguments still
    // gives 1, and a Sync with no session gives -30879.
    EXPECT_EQ(mPDE->Initialize(nullptr, nullptr, mDialog->pane, nullptr), 1);
    EXPECT_EQ(mPDE->Sync(nullptr, false), -30879);
}

TEST_F(PDETest, ThePaneShowsTheBodyFeaturesAndWhetherRangesAreDefined)
{
    Session session(mPath);
    ASSERT_EQ(Initialize(session), noErr);
    EXPECT_EQ(Shown('Box ', 102), "Mixed Media");
    EXPECT_EQ(Shown('Box ', 101), "All Pages");
    EXPECT_EQ(Shown('Ttle', 104), "No mixed media settings.");
    EXPECT_EQ(Shown('Cntl', 110), "Define…");
    EXPECT_EQ(Shown('Ttle', 101), "Page Size");
    EXPECT_EQ(Shown('Ttle', 102), "Paper Source");
    EXPECT_EQ(Shown('Ttle', 103), "Paper Type");
    EXPECT_EQ(Shown('Cntl', 101), "US Letter");
    // Page Size has two options (Letter, A4), and 'Cntl' 103, Paper Type, has the standard four.
    EXPECT_EQ(GetControl32BitMaximum(C('Cntl', 101)), 2);
    EXPECT_EQ(GetControl32BitMaximum(C('Cntl', 103)), 4);
    // The five places after the three features stay disabled and empty.
    for (SInt32 id = 104; id <= 108; ++id) {
        toolbox::ControlSnapshot place = toolbox::Snapshot(C('Cntl', id)).front();
        EXPECT_FALSE(place.enabled) << id;
        EXPECT_EQ(place.text, "") << id;
    }

    // Presets with a range make the pane say so.
    MMMainEntryController* description = mPDE->Data()->EntryController();
    description->AddRange(new MMPageRangeModel(mPDE->Data()->PPD()));
    ASSERT_EQ(mPDE->Sync(session.get(), false), noErr);
    // Called only so the job-ticket file of that commit is recorded and removed at the end.
    JobTicketPath(session);
    ASSERT_EQ(mPDE->Sync(session.get(), true), noErr);
    EXPECT_EQ(Shown('Ttle', 104), "Mixed media settings are defined.");
    // The rebuild shows the new data in the same controls.
    EXPECT_EQ(Count('Cntl', 103), 1);
    EXPECT_EQ(Count('User', 101), 1);
}

TEST_F(PDETest, ACommitWritesPresetsFeatureTextModelAndJobTicketInThatOrder)
{
    Session session(mPath);
    ASSERT_EQ(Initialize(session), noErr);
    ASSERT_EQ(mPDE->Sync(session.get(), false), noErr);
    EXPECT_EQ(Item(session, mPresetsKey), "dictionary");
    EXPECT_EQ(Item(session, BundleID()), "data");
    std::string path = JobTicketPath(session);
    ASSERT_NE(path, "");
    // The script reads the plist path from stdin and prints what the file holds.
    testsupport::CommandResult entries = testsupport::RunPython(
        "import plistlib, sys\nprint(plistlib.load(open(sys.stdin.read(), 'rb')))", path);
    // With no ranges the feature text holds exactly three entries in Feature's format, and no body
    // feature appears among them.
    EXPECT_EQ(entries.out, "[81, b'%%BeginFeature: *SubsetFinishing False\\n%%EndFeature\\n"
                           "%%BeginFeature: *Chapters \\n%%EndFeature\\n"
                           "%%BeginFeature: *QvMMInUse False\\n%%EndFeature\\n']\n");

    // Presets the ticket refuses end the commit before anything else is written; the panel keeps
    // its pane, data and model, and the next commit writes them all.
    Session fresh(mPath);
    mPDE = std::make_unique<ProjectPDE>();
    mDialog.emplace(mixedmedia_test::kPaneBounds);
    ASSERT_EQ(Initialize(fresh), noErr);
    ASSERT_EQ(mPDE->Open(), noErr);
    // Item 3 of the standard Paper Type popup is "Heavy Paper", which the summary below still
    // shows after the refused commit.
    ASSERT_TRUE(toolbox::Choose(C('Cntl', 103), 3).ok());
    Fail(mPresetsKey);
    EXPECT_EQ(mPDE->Sync(fresh.get(), false), -30875);
    // Faults are cleared so the retry below can succeed.
    platform::printing::ClearFaults();
    EXPECT_EQ(Item(fresh, mPresetsKey), "<none>");
    EXPECT_EQ(Item(fresh, BundleID()), "<none>");
    EXPECT_EQ(JobTicketPath(fresh), "");
    EXPECT_EQ(Summary().front(), "Paper Type|Heavy Paper");
    EXPECT_EQ(mPDE->Sync(fresh.get(), false), noErr);
    EXPECT_EQ(Item(fresh, mPresetsKey), "dictionary");
    EXPECT_EQ(Item(fresh, BundleID()), "data");
    EXPECT_NE(JobTicketPath(fresh), "");
}

TEST_F(PDETest, ARebuildThatFailsLeavesNoDataOrModelUntilTheNextOne)
{
    Session session(mPath);
    ASSERT_EQ(Initialize(session), noErr);
    ASSERT_EQ(mPDE->Open(), noErr);
    // The printer's PPD lost its paper source: the rebuild fails, the pane lets go of the data and
    // data and model go.
    session.SetPPD(Write("noslot.ppd", MakePPD({mixedmedia_test::MediaType(), mixedmedia_test::PageSize()}, true,
                                               "Korvo Other")));
    EXPECT_EQ(mPDE->Sync(session.get(), true), -108);
    EXPECT_EQ(mPDE->Data(), nullptr);
    // No data hands out no arrays, whatever the outputs held.
    CFArrayRef stale = CFArrayCreate(kCFAllocatorDefault, nullptr, 0, &kCFTypeArrayCallBacks);
    CFArrayRef titles = stale, values = stale;
    EXPECT_EQ(mPDE->GetSummaryText(&titles, &values), noErr);
    EXPECT_EQ(titles, nullptr);
    EXPECT_EQ(values, nullptr);
    CFRelease(stale);
    // The pane still takes what the user does, without reaching a model; a commit can't send.
    ASSERT_TRUE(toolbox::Choose(C('Cntl', 103), 2).ok());
    // With no data the commit writes neither presets nor a job ticket, yet Close and Open below
    // still succeed.
    EXPECT_EQ(mPDE->Sync(session.get(), false), kPMInvalidPDEContext);
    EXPECT_EQ(Item(session, mPresetsKey), "<none>");
    EXPECT_EQ(JobTicketPath(session), "");
    EXPECT_EQ(mPDE->Close(), noErr);
    EXPECT_EQ(mPDE->Open(), noErr);

    // The next rebuild binds the same controls to the new data.
    session.SetPPD(mPath);
    ASSERT_EQ(mPDE->Sync(session.get(), true), noErr);
    // Five lines: three body features, then Chapter Starts and Finish Separately.
    EXPECT_EQ(Summary().size(), 5u);
    EXPECT_EQ(Count('Cntl', 103), 1);
    // The rebound popup shows the new data's default, not item 2 chosen while unbound.
    EXPECT_EQ(Shown('Cntl', 103), "Plain");
    ASSERT_TRUE(toolbox::Choose(C('Cntl', 103), 4).ok());
    EXPECT_EQ(Summary().front(), "Paper Type|Glossy");
}

TEST_F(PDETest, APopupChoiceIsKeptInTheSavedModel)
{
    Session session(mPath);
    ASSERT_EQ(Initialize(session), noErr);
    ASSERT_EQ(mPDE->Open(), noErr);
    // A second Open in a row is accepted.
    ASSERT_EQ(mPDE->Open(), noErr);
    ASSERT_TRUE(toolbox::Choose(C('Cntl', 103), 3).ok());
    // Item 2 of Paper Source is "Tray 1", since Auto Select is item 1.
    ASSERT_TRUE(toolbox::Choose(C('Cntl', 102), 2).ok());
    EXPECT_EQ(Summary(), (std::vector<std::string>{"Paper Type|Heavy Paper", "Paper Source|Tray 1", "Page Size|US Letter",
                                                   "Chapter Starts:|", "Finish Separately:|No"}));
    // The body features travel in the saved model only, not in the feature text.
    ASSERT_EQ(mPDE->Sync(session.get(), false), noErr);
    std::string path = JobTicketPath(session);
    // Takes the list's second element, the feature text, and decodes it. print adds the final
    // "\n", and the text matches the untouched defaults despite both choices.
    EXPECT_EQ(testsupport::RunPython("import plistlib, sys\nprint(plistlib.load(open(sys.stdin.read(), 'rb'))[1].decode())",
                                     path)
                  .out,
              Feature("*SubsetFinishing", "False") + Feature("*Chapters", "") + Feature("*QvMMInUse", "False") + "\n");

    ASSERT_EQ(mPDE->Sync(session.get(), true), noErr);
    EXPECT_EQ(GetControl32BitValue(C('Cntl', 103)), 3);
    EXPECT_EQ(Shown('Cntl', 102), "Tray 1");
    // A new panel on the same tickets starts where this one left off.
    mPDE = std::make_unique<ProjectPDE>();
    mDialog.emplace(mixedmedia_test::kPaneBounds);
    ASSERT_EQ(Initialize(session), noErr);
    EXPECT_EQ(Shown('Cntl', 103), "Heavy Paper");
}

TEST_F(PDETest, OnlyAShownPaneTakesPopupChoices)
{
    Session session(mPath);
    ASSERT_EQ(Initialize(session), noErr);
    // Before Open and after Close the choice doesn't reach the PPD.
    ASSERT_TRUE(toolbox::Choose(C('Cntl', 103), 2).ok());
    EXPECT_EQ(Summary().front(), "Paper Type|Plain");
    ASSERT_EQ(mPDE->Open(), noErr);
    ASSERT_TRUE(toolbox::Choose(C('Cntl', 103), 4).ok());
    EXPECT_EQ(Summary().front(), "Paper Type|Glossy");
    ASSERT_EQ(mPDE->Close(), noErr);
    // After Close, choosing item 1 (Plain) leaves the model on Glossy.
    ASSERT_TRUE(toolbox::Choose(C('Cntl', 103), 1).ok());
    EXPECT_EQ(Summary().front(), "Paper Type|Glossy");
}

TEST_F(PDETest, TheSummaryListsTheFeaturesThenTheDescription)
{
    Session session(mPath);
    ASSERT_EQ(Initialize(session), noErr);
    MixedMediaData* data = mPDE->Data();
    auto* cover = new MMCoverModel(data->PPD());
    cover->MakeFront();
    // A cover's controls are QvMediaType, InputSlot and QvMMCover. Value 3 gives "Heavy Paper", -1
    // gives "Document Default" and 2 gives "Leave Blank".
    cover->SetControlValue(0, 3);
    cover->SetControlValue(1, -1);
    cover->SetControlValue(2, 2);
    data->EntryController()->AddRange(cover);
    // The chapter string appears verbatim in the summary.
    data->EntryController()->SetChaptersString("1,9");
    EXPECT_EQ(Summary(), (std::vector<std::string>{"Paper Type|Plain", "Paper Source|Auto Select", "Page Size|US Letter",
                                                   " Item Number 1|Cover", "Cover Location:|Front",
                                                   "Paper Type|Heavy Paper", "Paper Source|Document Default",
                                                   "Cover Printing|Leave Blank", "Chapter Starts:|1,9",
                                                   "Finish Separately:|No"}));
    // Without a feature line to show, the dialog gets nothing at all.
    for (MixedMediaItem* item = data->FeatureList()->getFirstFeature(); item; item = data->FeatureList()->getNextFeature())
        item->setFeatureDisabled();
    EXPECT_TRUE(Summary().empty());
}

}  // namespace
