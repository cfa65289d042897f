// The colour panel's PDE object with a print session: when Initialize leaves the panel out, a
// commit (the colour-mode item, the job-ticket file read by plistlib, the saved model), Sync from
// the tickets, the summary, failures that reach Sync's answer, the pane taking over the data's
// walk (also one that failed before the pane was first shown, or while it was hidden), the PPD's
// list in place of the server's keeping the choices it offers, and tearing down (a Sync from the
// tickets, Terminate) while a refresh run is held (a commit meanwhile waits for it) or its server
// request hangs.
#include "ExpertColorFeatures.h"
#include "OptionSpellings.h"
#include "TinctorBIDIItemList.h"
#include "TinctorData.h"
#include "TinctorErrors.h"
#include "TinctorPDE.h"
#include "TinctorServerSupport.h"
#include "TinctorTestSupport.h"
#include "UI_Panel.h"

#include "UI_IPAddressPanel.h"

#include "AbortSteps.h"
#include "CFText.h"
#include "JobTicketFiles.h"
#include "PDECalls.h"
#include "PanelCommand.h"
#include "PanelDialog.h"
#include "PrintSession.h"
#include "ServerTestSupport.h"

#include "LyrTestSupport.h"

#include "PDE/PDEIdentity.h"
#include "PPDObjects/Controls/PPDXPopupControl.h"
#include "PPDObjects/PPDXControls.h"
#include "PPDX/QalPPD.h"

#include <HIToolbox/Records.h>
#include <HIToolbox/UserActions.h>
#include <Platform/Clock.h>
#include <Platform/PrintFaults.h>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using panel_test::Adopt;
using panel_test::Session;
using panel_test::Text;
using tinctor_test::ColorMode;
using tinctor_test::Popup;
using tinctor_test::ServerSpec;

constexpr Rect kPaneBounds{10, 20, 210, 545};

class PDETest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(tinctor_test::TinctorBundle(), nullptr);
        mPath = Write("Color.ppd", tinctor_test::StandardControls());
        mDialog.emplace(kPaneBounds);
        mPDE = std::make_unique<TinctorPDE>();
        ASSERT_TRUE(mPDE->Valid());
        mKey = Adopt(CreatePostscriptDataFileKey());
        mColorModeKey = Adopt(CreateClientIdentifier(CFSTR(".ColorMode")));
    }
    void TearDown() override
    {
        mPDE.reset();
        EXPECT_TRUE(toolbox::Failures().empty());
        platform::printing::ClearFaults();
    }

    std::string Write(const std::string& name, const std::string& controls, const std::string& pcFileName = "KORVO.PPD")
    {
        tinctor_test::PPDParts parts;
        parts.controls = controls;
        parts.pcFileName = pcFileName;
        std::string path = mDir.file(name);
        EXPECT_TRUE(testsupport::WriteFile(path, tinctor_test::MakePPD(parts)));
        return path;
    }
    OSStatus Initialize(Session& session) { return panel_test::InitializePDE(*mPDE, mDialog->pane, session.get()); }
    // Another dialog with a PDE object of its own, the last one gone first.
    void NewDialog()
    {
        mPDE.reset();
        mDialog.emplace(kPaneBounds);
        mPDE = std::make_unique<TinctorPDE>();
    }
    // Open, and the fetch that it may start finished.
    void Open()
    {
        ASSERT_EQ(mPDE->Open(), noErr);
        AwaitFetch();
    }
    // The pane's fetch, when one runs, finished.
    void AwaitFetch()
    {
        if (!mPDE->Pane()->CanHandle()) {
            ASSERT_TRUE(toolbox::RunUntilCommand(kPanelCommandFinished, 10).ok());
        }
    }
    ControlRef C(const ControlID& id) { return toolbox::FindControl(mDialog->pane, id.signature, id.id); }

    std::string Item(Session& session, const std::string& key) { return panel_test::ItemText(session.printSettings(), key); }
    std::string JobTicketPath(Session& session) { return mJobTickets.FromTicket(session.printSettings(), mKey); }
    std::vector<std::string> Summary()
    {
        return panel_test::SummaryTexts(*mPDE);
    }

    panel_test::ToolboxScope mToolbox;
    tinctor_test::HomeScope mHome;
    testsupport::TempDir mDir;
    std::string mPath;
    std::string mKey;
    std::string mColorModeKey;
    std::optional<panel_test::Dialog> mDialog;
    std::unique_ptr<TinctorPDE> mPDE;
    panel_test::JobTicketFiles mJobTickets;
};

TEST_F(PDETest, TitleAndPaneSize)
{
    EXPECT_EQ(Text(mPDE->Title()), "Color");
    unsigned long width = 0, height = 0;
    mPDE->PaneSize(width, height);
    EXPECT_EQ(width, 525u);
    EXPECT_EQ(height, 200u);
    EXPECT_EQ(Adopt(LocalizedDialogString(CFSTR("Defaults"))), "Defaults");
    EXPECT_EQ(Adopt(LocalizedDialogString(CFSTR("OK"))), "OK") << "the server layer's table is merged in";
}

TEST_F(PDETest, InitializeLeavesThePanelOutUnlessThePrinterAndItsPPDServeIt)
{
    struct Case
    {
        std::string name;
        std::string ppd;
        bool compiled;
        OSStatus status;
    };
    const Case cases[] = {
        {"colour checks fail", Write("rgb.ppd", ColorMode({"CMYK", "RGB", "GRAY"}) + Popup("*QvSimulation", {"SWOP"})),
         true, 1},
        {"no colour roll-down", Write("none.ppd", Popup("*QvSimulation", {"SWOP"}, "", "JxOther")), true, 1},
        {"a PPD the panel does not accept", Write("foreign.ppd", tinctor_test::StandardControls(), "OTHER.PPD"), true,
         1},
        {"no compiled PPD", mPath, false, 1},
        {"accepted", mPath, true, noErr},
    };
    for (const Case& c : cases) {
        mPDE = std::make_unique<TinctorPDE>();
        mDialog.emplace(kPaneBounds);
        Session session(c.ppd, c.compiled);
        CFStringRef key = CFStringCreateWithCString(kCFAllocatorDefault, mKey.c_str(), kCFStringEncodingUTF8);
        PMTicketSetCFString(session.printSettings(), CFSTR("test"), key, CFSTR("/tmp/old"), kPMUnlocked);
        CFRelease(key);
        EXPECT_EQ(Initialize(session), c.status) << c.name;
        EXPECT_EQ(mPDE->Data() != nullptr, c.status == noErr) << c.name;
        EXPECT_EQ(C(kPrintModeBoxID) != nullptr, c.status == noErr) << c.name;
        EXPECT_EQ(Item(session, mKey), c.name == "a PPD the panel does not accept" ? "<none>" : "/tmp/old") << c.name;
        EXPECT_EQ(mPDE->Sync(session.get(), false), noErr) << c.name;
        if (c.status != noErr) {
            EXPECT_TRUE(Summary().empty()) << c.name;
        }
    }
    EXPECT_EQ(mPDE->Initialize(nullptr, nullptr, mDialog->pane, nullptr), 1);
    EXPECT_EQ(mPDE->Sync(nullptr, false), -30879);
}

TEST_F(PDETest, ACommitBeforeInitializeWritesNothing)
{
    Session session(mPath);
    EXPECT_EQ(mPDE->Sync(session.get(), false), noErr);
    EXPECT_EQ(JobTicketPath(session), "");
    EXPECT_EQ(Item(session, mColorModeKey), "<none>");
}

TEST_F(PDETest, CommitWritesTheColourModeTheJobTicketFileAndTheModel)
{
    Session session(mPath);
    ASSERT_EQ(Initialize(session), noErr);
    Open();
    ASSERT_TRUE(toolbox::Click(C(kGrayscaleRadioID)).ok());
    ASSERT_EQ(mPDE->Sync(session.get(), false), noErr);
    EXPECT_EQ(Item(session, mColorModeKey), "3");
    EXPECT_EQ(Item(session, Text(GetBundleID())), "data");
    std::string path = JobTicketPath(session);
    ASSERT_NE(path, "");
    testsupport::CommandResult sites = testsupport::RunPython(
        "import plistlib, sys\nentries = plistlib.load(open(sys.stdin.read(), 'rb'))\n"
        "print([entries[i] for i in range(0, len(entries), 2)])\n"
        "print([entries[i + 1].decode() for i in range(0, len(entries), 2) if entries[i] == -9])\n"
        "print(entries[17].decode().splitlines()[0])",
        path);
    EXPECT_EQ(sites.out, "[-9, -9, -9, -9, -9, -9, -9, -9, 81, 81, 81, 81, 81, 81, 81, 81, 11]\n"
                         "['*QvColorMode', '*QvBrightness', '*QvImageSmooth', '*QvSeparations', '*QvTrapping', "
                         "'*QvSimulation', '*QvRGBOverride', '*QvSpotColors']\n"
                         "%%BeginFeature: *QvColorMode GRAY\n");
    EXPECT_EQ(Summary(), (std::vector<std::string>{"Print Mode|Grayscale", "QvBrightness title|Normal name",
                                                   "QvImageSmooth title|Auto name", "QvSeparations title|Off",
                                                   "QvTrapping title|Off", "QvSimulation title|SWOP name",
                                                   "QvRGBOverride title|sRGB name", "QvSpotColors title|ON name"}));
}

TEST_F(PDETest, SyncFromTheTicketsBringsBackTheModeAndTheRadioButton)
{
    Session session(mPath);
    ASSERT_EQ(Initialize(session), noErr);
    Open();
    ASSERT_TRUE(toolbox::Click(C(kExpertColorRadioID)).ok());
    ASSERT_EQ(mPDE->Sync(session.get(), false), noErr);
    JobTicketPath(session);
    // A change after the commit that the tickets don't hold; the new data's address can't tell
    // (the allocator may hand the old one out again).
    ASSERT_TRUE(toolbox::Click(C(kGrayscaleRadioID)).ok());
    ASSERT_EQ(mPDE->Sync(session.get(), true), noErr);
    EXPECT_EQ(GetControl32BitValue(C(kExpertColorRadioID)), 1);
    EXPECT_EQ(Summary().front(), "Print Mode|Expert Color");
    ASSERT_TRUE(toolbox::RunUntilCommand(kPanelCommandFinished, 10).ok()) << "the pane fetches for the new data";
    EXPECT_TRUE(mPDE->Pane()->CanHandle());
    ASSERT_TRUE(toolbox::Click(C(kGrayscaleRadioID)).ok());
    EXPECT_EQ(Summary().front(), "Print Mode|Grayscale");
}

TEST_F(PDETest, ANewSessionStartsFromTheSavedColourMode)
{
    Session session(mPath);
    session.SetInt(kPMPrintSettingsTicketKey, mColorModeKey.c_str(), 3);
    ASSERT_EQ(Initialize(session), noErr);
    EXPECT_EQ(GetControl32BitValue(C(kGrayscaleRadioID)), 1);
    EXPECT_EQ(Summary().front(), "Print Mode|Grayscale");
}

TEST_F(PDETest, FailuresOfACommitReachItsAnswer)
{
    Session session(mPath);
    ASSERT_EQ(Initialize(session), noErr);
    Open();
    // The colour-mode item, then the saved model, refused by the print settings.
    for (const std::string& key : {mColorModeKey, Text(GetBundleID())}) {
        CFStringRef cfKey = CFStringCreateWithCString(kCFAllocatorDefault, key.c_str(), kCFStringEncodingUTF8);
        platform::printing::FailTicketSets(cfKey, kPMInvalidValue);
        CFRelease(cfKey);
        EXPECT_EQ(mPDE->Sync(session.get(), false), kPMInvalidValue) << key;
        EXPECT_EQ(JobTicketPath(session), "") << "a failed commit saves no job-ticket file";
        platform::printing::ClearFaults();
    }
    EXPECT_EQ(mPDE->Sync(session.get(), false), noErr) << "the next commit writes everything";
    EXPECT_NE(JobTicketPath(session), "");
}

TEST_F(PDETest, GetSummaryTextRefusesNullArgumentsBeforeMakingAnything)
{
    Session session(mPath);
    ASSERT_EQ(Initialize(session), noErr);
    CFArrayRef titles = CFArrayCreate(nullptr, nullptr, 0, nullptr);
    CFArrayRef kept = titles;
    EXPECT_EQ(mPDE->GetSummaryText(&titles, nullptr), kPMInvalidPDEContext);
    EXPECT_EQ(titles, nullptr);
    CFRelease(kept);
    CFArrayRef values = nullptr;
    EXPECT_EQ(mPDE->GetSummaryText(nullptr, &values), kPMInvalidPDEContext);
    EXPECT_EQ(values, nullptr);
}

TEST_F(PDETest, TearingDownWhileARunIsHeldAndACommitMeanwhileEndsItAndWritesThePPDsExpertFeatures)
{
    tinctor_test::ServerScope server;
    mHome.Store("Korvo", "colour.test", true);
    tinctor_test::RunHold hold;
    {
        Session session(mPath);
        ASSERT_EQ(Initialize(session), noErr);
        ASSERT_EQ(mPDE->Open(), noErr);
        EXPECT_FALSE(mPDE->Pane()->CanHandle());
        EXPECT_TRUE(mPDE->Data()->Features()->isBusy());
        // Sync from the tickets: the run ends before pane, data and model are replaced.
        ASSERT_EQ(mPDE->Sync(session.get(), true), noErr);
        EXPECT_TRUE(mPDE->Data()->Features()->isBusy());
        // A commit meanwhile waits for the run, at most 5 seconds; the run still held then is
        // ended, and the job and the summary carry the PPD's expert features.
        const double start = platform::clock::Now();
        {
            tinctor_test::ClockPusher pusher;
            ASSERT_EQ(mPDE->Sync(session.get(), false), noErr);
        }
        EXPECT_GE(platform::clock::Now() - start, 5.0);
        EXPECT_FALSE(mPDE->Data()->Features()->isBusy());
        testsupport::CommandResult keywords = testsupport::RunPython(
            "import plistlib, sys\nentries = plistlib.load(open(sys.stdin.read(), 'rb'))\n"
            "print([entries[i + 1].decode() for i in range(0, len(entries), 2) if entries[i] == -9][5:])",
            JobTicketPath(session));
        EXPECT_EQ(keywords.out, "['*QvSimulation', '*QvRGBOverride', '*QvSpotColors']\n");
        std::vector<std::string> summary = Summary();
        EXPECT_EQ(std::vector<std::string>(summary.end() - 3, summary.end()),
                  (std::vector<std::string>{"QvSimulation title|SWOP name", "QvRGBOverride title|sRGB name",
                                            "QvSpotColors title|ON name"}));
        // The pane hears of the run's end and takes the list.
        toolbox::RunUntilIdle();
        EXPECT_TRUE(mPDE->Pane()->CanHandle());
    }
    // Terminate.
    mPDE.reset();
    EXPECT_GE(hold.Held(), 2);
    EXPECT_FALSE(toolbox::RunUntilCommand(kPanelCommandFinished, 0.2).ok()) << "cancelled runs end silently";
}

// One walk a dialog: the pane shown first takes over the walk the data started at Initialize,
// whether it still runs (its progress then reaches the pane) or has ended; the server opens one
// colour session.
TEST_F(PDETest, ThePaneTakesOverTheDatasWalkRunningOrEnded)
{
    tinctor_test::ServerScope server;
    mHome.Store("Korvo", "colour.test", true);
    const std::vector<std::string> walk = {"start 4", "update 1", "update 2", "update 3", "update 4",
                                           "update 4", "end 5", "QvFe"};
    for (const bool ended : {false, true}) {
        SCOPED_TRACE(ended ? "shown after the walk ended" : "shown while the walk is held at its start");
        NewDialog();
        lyrica::sim::ClearJournal();
        Session session(mPath);
        std::optional<tinctor_test::RunHold> hold;
        if (!ended) hold.emplace();
        ASSERT_EQ(Initialize(session), noErr);
        ExpertColorFeatures* features = mPDE->Data()->Features();
        // The run posts nothing while it has no handler: its end is the busy mark's.
        while (ended && features->isBusy())
            toolbox::RunFor(0);
        tinctor_test::EventLog log(mDialog->window);
        ASSERT_EQ(mPDE->Open(), noErr);
        log.Listen();
        EXPECT_FALSE(mPDE->Pane()->CanHandle()) << "clicks beep until the walk's 'QvFe'";
        if (hold) hold->Release();
        ASSERT_TRUE(toolbox::RunUntilCommand(kPanelCommandFinished, 10).ok());
        toolbox::RunUntilIdle();
        EXPECT_EQ(log.events(), ended ? std::vector<std::string>{"QvFe"} : walk);
        EXPECT_TRUE(mPDE->Pane()->CanHandle());
        EXPECT_NE(dynamic_cast<TinctorBIDIItemList*>(features->getExpertColorFeatures()), nullptr);
        int sessions = 0;
        for (const lyrica::sim::JournalEntry& call : lyrica::sim::Journal())
            sessions += call.call == "CLDF_openSession";
        EXPECT_EQ(sessions, 1) << "one walk";
        mPDE.reset();
    }
}

// The walk ends before the pane is first shown, or while it is hidden after it took the walk over:
// the next Show takes its end, tells its error once, and fetches nothing more than the PPD's list
// the switch going off asks for; the server opens one colour session.
TEST_F(PDETest, AWalkThatFailedWhileThePaneWasHiddenIsToldAtTheNextShow)
{
    tinctor_test::ServerScope server;
    mHome.Store("Korvo", "colour.test", true);
    for (const bool shownFirst : {false, true}) {
        SCOPED_TRACE(shownFirst ? "hidden after the pane took the walk over" : "never shown before");
        NewDialog();
        lyrica::sim::ClearJournal();
        lyrica::sim::ClearFaultRules();
        lyrtest::AddRule(lyrica::sim::FaultAction::Drop, "CLDF_getNextValue", "", 2);
        Session session(mPath);
        std::optional<tinctor_test::RunHold> hold(std::in_place);
        ASSERT_EQ(Initialize(session), noErr);
        if (shownFirst) {
            ASSERT_EQ(mPDE->Open(), noErr);
            ASSERT_EQ(mPDE->Close(), noErr);
        }
        hold.reset();
        while (mPDE->Data()->Features()->isBusy())
            toolbox::RunFor(0);
        toolbox::RunUntilIdle();
        toolbox::ScopedModalDriver driver(
            [](const toolbox::ModalContext&) { return toolbox::AnswerAlert(toolbox::AlertAnswer::OK).ok(); });
        Open();
        toolbox::RunUntilIdle();
        std::vector<toolbox::ModalWindowRecord> alerts = toolbox::ModalWindows();
        ASSERT_EQ(alerts.size(), 1u);
        EXPECT_EQ(alerts[0].texts.back(), Adopt(TinctorErrors::TinctorErrorString(kTinctorConnLostErr)));
        EXPECT_FALSE(mPDE->Pane()->TwoWay()) << "the error switches two-way off";
        EXPECT_TRUE(mPDE->Pane()->CanHandle()) << "the PPD's list came";
        EXPECT_EQ(dynamic_cast<TinctorBIDIItemList*>(mPDE->Data()->Features()->getExpertColorFeatures()), nullptr);
        int sessions = 0;
        for (const lyrica::sim::JournalEntry& call : lyrica::sim::Journal())
            sessions += call.call == "CLDF_openSession";
        EXPECT_EQ(sessions, 1) << "no second walk";
        ASSERT_EQ(mPDE->Close(), noErr);
        ASSERT_EQ(mPDE->Open(), noErr);
        EXPECT_TRUE(IsControlEnabled(C(kSettingsButtonID))) << "a fetch whose end the pane took is not awaited again";
        toolbox::RunUntilIdle();
        EXPECT_EQ(toolbox::ModalWindows().size(), 1u) << "told once";
        mPDE.reset();
        toolbox::ClearRecords();
        mHome.Store("Korvo", "colour.test", true);
    }
}

// ---- The PPD's list in place of the server's ----------------------------------------------------

// A server whose options the PPD offers in its own spelling (None, Off), exactly (BLACKRICHON), or
// not at all ("Adobe RGB (1998)", its output profiles).
ServerSpec ChoicesServer()
{
    ServerSpec spec;
    spec.walk = {{"*QvSimulation", "Coated FOGRA39", {"Coated FOGRA39", "SWOP Coated", "None"}},
                 {"*QvRGBOverride", "sRGB", {"sRGB", "Adobe RGB (1998)"}},
                 {"*QvOutProfile", "Korvo Coated", {"Korvo Coated", "Korvo Plain"}},
                 {"*QvSpotColors", "On", {"On", "Off"}},
                 {"*QvPureBlack", "OFF", {"OFF", "ON", "BLACKRICHON"}}};
    return spec;
}

// The PPD's own features beside the server's; the black-overprint control, which the server does
// not offer, is the PPD's alone (pure black's Rich Black forces it Off).
std::string ChoicesControls()
{
    return tinctor_test::StandardControls() +
           Popup("*QvOutProfile", {"DEFAULT_MEDIA", "QvOutProfileDEF", "Plain", "Coated"}) +
           Popup("*QvPureBlack", {"OFF", "ON", "BLACKRICHON"}) +
           Popup("*QvBlkOvpCtrl", {"QvBlkOvpCtrlDEF", "OFF", "TEXTONLY"}, "TEXTONLY");
}

// The option that stands for each keyword chosen in the list's items.
void Choose(TinctorItemList* list, const std::vector<std::pair<const char*, const char*>>& choices)
{
    for (const auto& [keyword, option] : choices) {
        TinctorItem* item = list ? list->findByKeyword(keyword) : nullptr;
        ASSERT_NE(item, nullptr) << keyword;
        item->setValue(FindOption(item, option));
    }
}

// The option each keyword's item has selected.
std::vector<std::string> Chosen(TinctorItemList* list, const std::vector<const char*>& keywords)
{
    std::vector<std::string> chosen;
    for (const char* keyword : keywords) {
        TinctorItem* item = list ? list->findByKeyword(keyword) : nullptr;
        const char* option = item ? item->getValueKeyword() : nullptr;
        chosen.push_back(option ? option : "<none>");
    }
    return chosen;
}

// Whichever way the PPD's list comes to take the place of the server's, each expert feature keeps
// the choice the user or the tickets had where the PPD offers it (matched as server spellings
// are), else takes the PPD's default; "Use Output Profile" with a profile the PPD lacks is the
// PPD's default output profile, never the PPD's third option, while the server's default stays.
// The PPD's list runs the rules over what it takes (Rich Black forces the PPD's own black-overprint
// control Off), also where it only stands in for the job after a failed walk, the Expert Color
// window never opened. The summary says what the job sends.
TEST_F(PDETest, ThePPDsListInPlaceOfTheServersKeepsTheChoicesItOffers)
{
    tinctor_test::ServerScope server(ChoicesServer());
    mPath = Write("Choices.ppd", ChoicesControls());
    enum class Path { SwitchOff, FailedHidden, FailedShown, Unreachable, Reopen };
    const struct
    {
        const char* name;
        Path path;
        const char* media;  // the output profile's PPD popup in server mode ("" as the list left it)
        const char* output; // the output profile that goes out then
    } paths[] = {
        {"two-way switched off", Path::SwitchOff, "", "DEFAULT_MEDIA"},
        {"two-way switched off on the server's default output profile", Path::SwitchOff, "QvOutProfileDEF",
         "QvOutProfileDEF"},
        {"a walk for another address that fails while the pane is hidden (the PPD's list stands in for the job)",
         Path::FailedHidden, "", "DEFAULT_MEDIA"},
        {"saved tickets, then a walk that fails", Path::FailedShown, "", "DEFAULT_MEDIA"},
        {"saved tickets, then an unreachable server", Path::Unreachable, "", "DEFAULT_MEDIA"},
        {"saved tickets, then a Sync from them with two-way off", Path::Reopen, "", "DEFAULT_MEDIA"}};
    toolbox::ScopedModalDriver driver(
        [](const toolbox::ModalContext&) { return toolbox::AnswerAlert(toolbox::AlertAnswer::OK).ok(); });
    // Each path's job-ticket file, read by plistlib at the end, and what it should send.
    std::string jobs, expected;
    for (const auto& c : paths) {
        SCOPED_TRACE(c.name);
        mHome.Store("Korvo", "colour.test", true);
        Session session(mPath);
        // Server mode: the choices made, the output profile left on "Use Output Profile" unless
        // the row puts the model's popup elsewhere.
        NewDialog();
        ASSERT_EQ(Initialize(session), noErr);
        Open();
        TinctorItemList* list = mPDE->Data()->Features()->getExpertColorFeatures();
        ASSERT_NE(dynamic_cast<TinctorBIDIItemList*>(list), nullptr);
        Choose(list, {{"*QvSimulation", "None"},
                      {"*QvRGBOverride", "Adobe RGB (1998)"},
                      {"*QvSpotColors", "Off"},
                      {"*QvPureBlack", "BLACKRICHON"}});
        if (*c.media) {
            PPDXPopupControl* media = mPDE->Data()->PPD()->GetControls()->FindPopup("*QvOutProfile", true);
            media->SetValue(media->ItemPosition(c.media));
        }
        switch (c.path) {
        case Path::SwitchOff:
            ASSERT_TRUE(toolbox::Click(C({'bidi', 10})).ok());
            break;
        case Path::FailedHidden:
            lyrtest::AddRule(lyrica::sim::FaultAction::Drop, "CLDF_getNextValue");
            mPDE->Pane()->AddressPanel()->setIPAddress("127.0.0.61");
            servertest::SendPanelCommand(mDialog->window, kPanelCommandAddress, mPDE->Pane()->AddressPanel());
            ASSERT_EQ(mPDE->Close(), noErr);
            break;
        case Path::FailedShown:
        case Path::Unreachable:
            // The next dialog starts from the tickets; its pane's first Show asks the server.
            ASSERT_EQ(mPDE->Sync(session.get(), false), noErr);
            if (c.path == Path::Unreachable) mHome.Store("Korvo", "nowhere.test", true);
            lyrtest::AddRule(lyrica::sim::FaultAction::Drop, "CLDF_getNextValue");
            NewDialog();
            ASSERT_EQ(Initialize(session), noErr);
            Open();
            break;
        case Path::Reopen:
            ASSERT_EQ(mPDE->Sync(session.get(), false), noErr);
            mHome.Store("Korvo", "colour.test", false);
            ASSERT_EQ(mPDE->Sync(session.get(), true), noErr);
            break;
        }
        toolbox::RunUntilIdle();
        ASSERT_EQ(mPDE->Sync(session.get(), false), noErr);
        jobs += JobTicketPath(session) + "\n";
        const std::vector<std::string> summary = Summary();
        EXPECT_EQ(std::vector<std::string>(summary.end() - 6, summary.end()),
                  (std::vector<std::string>{"QvSimulation title|NONE name", "QvRGBOverride title|sRGB name",
                                            "QvSpotColors title|OFF name",
                                            "QvOutProfile title|" + std::string(c.output) + " name",
                                            "QvPureBlack title|BLACKRICHON name", "QvBlkOvpCtrl title|OFF name"}));
        EXPECT_EQ(toolbox::ModalWindows().size(),
                  c.path == Path::FailedShown || c.path == Path::Unreachable ? 1u : 0u);
        expected += "['*QvSimulation NONE', '*QvRGBOverride sRGB', '*QvSpotColors OFF', '*QvOutProfile " +
                    std::string(c.output) + "', '*QvPureBlack BLACKRICHON', '*QvBlkOvpCtrl OFF']\n";
        mPDE.reset();
        toolbox::ClearRecords();
        lyrica::sim::ClearFaultRules();
    }
    testsupport::CommandResult sent = testsupport::RunPython(
        "import plistlib, sys\nfor path in sys.stdin.read().split():\n    entries = plistlib.load(open(path, 'rb'))\n"
        "    print([b.decode().splitlines()[0][16:] for s, b in zip(entries[0::2], entries[1::2]) if s == 81][-6:])",
        jobs);
    EXPECT_EQ(sent.out, expected);
}

// The choices live in one place: after two-way went off, the PPD's popups hold them. A change made
// in PPD mode is what the next dialog from the tickets sends with two-way still off, and what the
// server's list takes back where it offers it, when two-way is on again in this dialog or the
// next one.
TEST_F(PDETest, AfterTheFallbackThePPDsPopupsHoldTheChoices)
{
    tinctor_test::ServerScope server(ChoicesServer());
    mPath = Write("Choices.ppd", ChoicesControls());
    const std::vector<const char*> keywords = {"*QvSimulation", "*QvPureBlack", "*QvSpotColors"};
    mHome.Store("Korvo", "colour.test", true);
    Session session(mPath);
    ASSERT_EQ(Initialize(session), noErr);
    Open();
    ExpertColorFeatures* features = mPDE->Data()->Features();
    Choose(features->getExpertColorFeatures(), {{"*QvSimulation", "None"}, {"*QvPureBlack", "BLACKRICHON"}});
    ASSERT_TRUE(toolbox::Click(C({'bidi', 10})).ok());
    toolbox::RunUntilIdle();
    ASSERT_EQ(dynamic_cast<TinctorBIDIItemList*>(features->getExpertColorFeatures()), nullptr);
    Choose(features->getExpertColorFeatures(), {{"*QvPureBlack", "ON"}, {"*QvSpotColors", "OFF"}});
    ASSERT_EQ(mPDE->Sync(session.get(), false), noErr);

    // Two-way on again: the server's list takes the PPD's choices, in its own spelling.
    ASSERT_TRUE(toolbox::Click(C({'bidi', 10})).ok());
    toolbox::RunUntilIdle();
    AwaitFetch();
    TinctorItemList* list = features->getExpertColorFeatures();
    ASSERT_NE(dynamic_cast<TinctorBIDIItemList*>(list), nullptr);
    EXPECT_EQ(Chosen(list, keywords), (std::vector<std::string>{"None", "ON", "Off"}));

    // The next dialogs from the tickets saved in PPD mode, the pane never shown: with two-way still
    // off the PPD's own choices, with it on the list over the saved server popups takes them too.
    for (const bool twoWay : {false, true}) {
        SCOPED_TRACE(twoWay ? "two-way on" : "two-way off");
        mHome.Store("Korvo", "colour.test", twoWay);
        NewDialog();
        ASSERT_EQ(Initialize(session), noErr);
        list = mPDE->Data()->Features()->JobFeatures();
        EXPECT_EQ(dynamic_cast<TinctorBIDIItemList*>(list) != nullptr, twoWay);
        EXPECT_EQ(Chosen(list, keywords),
                  twoWay ? (std::vector<std::string>{"None", "ON", "Off"})
                         : (std::vector<std::string>{"NONE", "ON", "OFF"}));
    }
}

// ---- The server's list in place of the PPD's ----------------------------------------------------

// For each job-ticket file (one a line), the choices its PostScript sends for the keywords
// ("keyword option"), sorted, one line a job.
std::string SentChoices(const std::string& jobTickets, const std::vector<const char*>& keywords)
{
    std::string wanted;
    for (const char* keyword : keywords)
        wanted += std::string(keyword) + " ";
    return testsupport::RunPython(
               "import plistlib, sys\nwanted, *paths = sys.stdin.read().split('\\n')\n"
               "for path in filter(None, paths):\n"
               "    entries = plistlib.load(open(path, 'rb'))\n"
               "    heads = [b.decode().splitlines()[0][16:] for s, b in zip(entries[0::2], entries[1::2]) if s == 81]\n"
               "    print(sorted(h for h in heads if h.split(' ')[0] in wanted.split()))",
               wanted + "\n" + jobTickets)
        .out;
}

// Whichever way the server's list comes to take the place of the PPD's (two-way switched on in
// the dialog, tickets saved in PPD mode with the pane never shown, a Sync from them, a model that
// kept the server's popups from before two-way went off), each expert feature the user or the
// tickets changed from the PPD's default keeps that choice where the server offers it (None, Rich
// Black); a changed choice the server lacks (Other), and a feature on the PPD's default (the spot
// colours, also when chosen back), take the server's default. Two-way off again, the PPD's list
// takes the server's choices back.
TEST_F(PDETest, TheServersListInPlaceOfThePPDsKeepsTheChoicesChangedFromThePPDsDefaults)
{
    ServerSpec spec = ChoicesServer();
    // The server's default spot colours differ from the PPD's.
    for (tinctor_test::ColourKey& key : spec.walk)
        if (key.key == "*QvSpotColors") key.defaultValue = "Off";
    tinctor_test::ServerScope server(spec);
    mPath = Write("Choices.ppd", ChoicesControls());
    const std::vector<const char*> keywords = {"*QvSimulation", "*QvRGBOverride", "*QvSpotColors", "*QvPureBlack"};
    enum class Path { SwitchedOn, TicketsCommitOnly, Reopen, KeptServerPopups };
    const std::pair<const char*, Path> paths[] = {
        {"two-way switched on in the dialog", Path::SwitchedOn},
        {"tickets saved in PPD mode, then a dialog that only commits", Path::TicketsCommitOnly},
        {"tickets saved in PPD mode, then a Sync from them with two-way on", Path::Reopen},
        {"a model that kept the server's popups from before two-way went off", Path::KeptServerPopups}};
    std::string jobs, expected;
    for (const auto& [name, path] : paths) {
        SCOPED_TRACE(name);
        Session session(mPath);
        NewDialog();
        mHome.Store("Korvo", "colour.test", path == Path::KeptServerPopups);
        ASSERT_EQ(Initialize(session), noErr);
        Open();
        ExpertColorFeatures* features = mPDE->Data()->Features();
        if (path == Path::KeptServerPopups) {
            ASSERT_NE(dynamic_cast<TinctorBIDIItemList*>(features->getExpertColorFeatures()), nullptr);
            ASSERT_TRUE(toolbox::Click(C({'bidi', 10})).ok());
            toolbox::RunUntilIdle();
        }
        // PPD mode: three choices changed, the spot colours changed and chosen back.
        TinctorItemList* list = features->getExpertColorFeatures();
        ASSERT_NE(dynamic_cast<TinctorPPDItemList*>(list), nullptr);
        ASSERT_EQ(dynamic_cast<TinctorBIDIItemList*>(list), nullptr);
        Choose(list, {{"*QvSimulation", "NONE"}, {"*QvRGBOverride", "OTHER"}, {"*QvPureBlack", "BLACKRICHON"},
                      {"*QvSpotColors", "OFF"}, {"*QvSpotColors", "ON"}});
        switch (path) {
        case Path::SwitchedOn:
        case Path::KeptServerPopups:
            if (path == Path::KeptServerPopups) {
                ASSERT_EQ(mPDE->Sync(session.get(), false), noErr);
                mHome.Store("Korvo", "colour.test", true);
                NewDialog();
                ASSERT_EQ(Initialize(session), noErr);
                Open();
            } else {
                ASSERT_TRUE(toolbox::Click(C({'bidi', 10})).ok());
                toolbox::RunUntilIdle();
                AwaitFetch();
            }
            break;
        case Path::TicketsCommitOnly:
            ASSERT_EQ(mPDE->Sync(session.get(), false), noErr);
            mHome.Store("Korvo", "colour.test", true);
            NewDialog();
            ASSERT_EQ(Initialize(session), noErr);
            break;
        case Path::Reopen:
            ASSERT_EQ(mPDE->Sync(session.get(), false), noErr);
            mHome.Store("Korvo", "colour.test", true);
            ASSERT_EQ(mPDE->Sync(session.get(), true), noErr);
            toolbox::RunUntilIdle();
            AwaitFetch();
            break;
        }
        ASSERT_EQ(mPDE->Sync(session.get(), false), noErr);
        features = mPDE->Data()->Features();
        list = features->getExpertColorFeatures();
        ASSERT_NE(dynamic_cast<TinctorBIDIItemList*>(list), nullptr);
        EXPECT_EQ(Chosen(list, keywords), (std::vector<std::string>{"None", "sRGB", "Off", "BLACKRICHON"}));
        jobs += JobTicketPath(session) + "\n";
        expected += "['*QvPureBlack BLACKRICHON', '*QvRGBOverride sRGB', '*QvSimulation None', '*QvSpotColors OFF']\n";

        // The second fallback: two-way off again.
        if (path == Path::TicketsCommitOnly) Open();
        ASSERT_TRUE(toolbox::Click(C({'bidi', 10})).ok());
        toolbox::RunUntilIdle();
        list = features->getExpertColorFeatures();
        ASSERT_EQ(dynamic_cast<TinctorBIDIItemList*>(list), nullptr);
        EXPECT_EQ(Chosen(list, keywords), (std::vector<std::string>{"NONE", "sRGB", "OFF", "BLACKRICHON"}));
        ASSERT_EQ(mPDE->Sync(session.get(), false), noErr);
        jobs += JobTicketPath(session) + "\n";
        expected += "['*QvBlkOvpCtrl OFF', '*QvPureBlack BLACKRICHON', '*QvRGBOverride sRGB', '*QvSimulation NONE', "
                    "'*QvSpotColors OFF']\n";
        mPDE.reset();
        toolbox::ClearRecords();
    }
    // What each job sent: the server's list's, then the second fallback's.
    EXPECT_EQ(SentChoices(jobs, {"*QvSimulation", "*QvRGBOverride", "*QvSpotColors", "*QvPureBlack", "*QvBlkOvpCtrl"}),
              expected);
}

TEST_F(PDETest, AHungServerRequestHoldsUpNeitherSyncNorTerminate)
{
    tinctor_test::ServerScope server;
    mHome.Store("Korvo", "colour.test", true);
    auto withinASecond = [](const std::function<void()>& step) {
        const double clock = platform::clock::Now();
        const auto start = std::chrono::steady_clock::now();
        step();
        EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 1.0);
        EXPECT_EQ(platform::clock::Now(), clock) << "ended by the abort, not by the time cap";
    };
    {
        Session session(mPath);
        // The data's own walk hangs in the colour walk, and the third feature list (the fetch for
        // another address below) hangs too.
        lyrtest::AddRule(lyrica::sim::FaultAction::Hang, "CLDF_getNextValue", "", 1);
        lyrtest::AddRule(lyrica::sim::FaultAction::Hang, "FEAT_getFeatureList", "", 3);
        ASSERT_EQ(Initialize(session), noErr);
        ASSERT_EQ(mPDE->Open(), noErr);
        ASSERT_TRUE(servertest::AwaitBlockedAfter("CLDF_getDefaultValue"));
        toolbox::RunUntilIdle();
        EXPECT_FALSE(mPDE->Pane()->CanHandle()) << "the shown pane took the hung walk over";

        // Sync from the tickets; the new data's walk, which the shown pane takes over, waits at
        // its start.
        tinctor_test::RunHold hold;
        tinctor_test::EventLog log(mDialog->window);
        withinASecond([&] { ASSERT_EQ(mPDE->Sync(session.get(), true), noErr); });
        log.Listen();
        toolbox::RunUntilIdle();
        EXPECT_TRUE(log.events().empty()) << "nothing from the run that was cancelled";
        hold.Release();
        ASSERT_TRUE(toolbox::RunUntilCommand(kPanelCommandFinished, 10).ok());
        toolbox::RunUntilIdle();
        EXPECT_EQ(log.events(), (std::vector<std::string>{"start 4", "update 1", "update 2", "update 3", "update 4",
                                                          "update 4", "end 5", "QvFe"}));
        EXPECT_TRUE(toolbox::ModalWindows().empty()) << "no error";

        // Another address: the next Show fetches, and its request hangs; then Terminate.
        mHome.Store("Korvo", "127.0.0.61", true);
        ASSERT_EQ(mPDE->Close(), noErr);
        lyrica::sim::ClearJournal();
        ASSERT_EQ(mPDE->Open(), noErr);
        ASSERT_TRUE(servertest::AwaitBlockedAfter("INIT_handleIsValid"));
        toolbox::RunUntilIdle();
        log.clear();
        withinASecond([&] { mPDE.reset(); });
        toolbox::RunUntilIdle();
        EXPECT_TRUE(log.events().empty()) << "nothing from the run that was cancelled";
    }
}

} // namespace
