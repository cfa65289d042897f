// The expert features from a print server, against simulated servers of the tests' own (in
// process, virtual time), checked on the frameworks' journal: a run's progress events, the errors,
// the "Bidi" popups made and reconciled in the model, the PostScript of twins and of the output
// profile, device links, host names through the resolver, and runs that end at once when the
// panel moves on while a request hangs.
#include "DeviceLinkList.h"
#include "ExpertColorFeatures.h"
#include "TinctorBIDIItem.h"
#include "TinctorBIDIItemList.h"
#include "TinctorErrors.h"
#include "TinctorProgressHandler.h"
#include "TinctorServerData.h"
#include "TinctorServerSupport.h"
#include "TinctorTestSupport.h"

#include "AbortSteps.h"
#include "ColrSession.h"
#include "KeywordContainer.h"
#include "PanelCommand.h"
#include "ServerTestSupport.h"

#include "CFText.h"
#include "LyrTestSupport.h"
#include "PPDParseSupport.h"
#include "PPDTestSupport.h"
#include "PanelDialog.h"

#include "PPDObjects/Controls/PPDXPopupControl.h"
#include "PPDObjects/PPDXControls.h"
#include "PPDObjects/PPDXGroup.h"
#include "PPDObjects/PPDXGroups.h"
#include "PPDX/QalPPD.h"
#include "Settings.h"

#include <HIToolbox/UserActions.h>
#include <Platform/Clock.h>
#include <Platform/HostResolver.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using lyrica::sim::FaultAction;
using tinctor_test::ColourKey;
using tinctor_test::Popup;
using tinctor_test::ServerSpec;

// The events a complete, successful run logs, in order: a start, four updates with the fourth
// twice, an end, then "QvFe". The successful case and the run that replaces a hung one both expect
// exactly this list.
const std::vector<std::string> kFullRun = {"start 4",  "update 1", "update 2", "update 3",
                                           "update 4", "update 4", "end 5",    "QvFe"};

// The PPD's own popups beside the server's: a PPD feature the server also offers (pure black),
// the output profile with the media's and the server's own choices, a custom RGB setting the
// server does not supply, and a pane feature.
std::string ServerPPDControls(const std::vector<std::string>& outProfile = {"DEFAULT_MEDIA", "QvOutProfileDEF",
                                                                          "Plain"})
{
    // The fourth argument of the output-profile popup chooses "Plain" as its default, so every
    // options list passed in must hold "Plain". The trailing brightness popup is the one feature
    // the pane keeps once the server's list is built.
    return tinctor_test::ColorMode() + Popup("*QvPureBlack", {"OFF", "ON", "BLACKRICHON"}, "OFF") +
           Popup("*QvOutProfile", outProfile, "Plain") + Popup("*QvRGBOtherGamma", {"G18", "G22"}, "G22") +
           Popup("*QvBrightness", {"Normal", "Darker"});
}

// Lists each item's feature keyword in list order. Items that are not TinctorBIDIItem get " (PPD)"
// appended, which tells the server's popups from the PPD's own. A null list gives an empty vector,
// so a failed run counts zero items.
std::vector<std::string> Keywords(TinctorItemList* list)
{
    // Filled in the order FirstItem and NextItem give, so comparing with an expected vector also
    // checks the order.
    std::vector<std::string> keywords;
    // NextItem is static and takes the current item; the loop ends on the null it returns after
    // the last.
    for (TinctorItem* item = list ? list->FirstItem() : nullptr; item; item = TinctorItemList::NextItem(item))
        keywords.push_back(item->getFeatureKeyword() + std::string(dynamic_cast<TinctorBIDIItem*>(item) ? "" : " (PPD)"));
    return keywords;
}

// The keywords of the colour roll-down's controls, in order.
std::vector<std::string> RollDown(QalPPD& ppd, const char* group = "JxTinctor")
{
    // Every control of the group in model order, Bidi or not, so the count before a list is asked
    // for can be checked against the PPD's own popups.
    std::vector<std::string> keywords;
    // A group that is missing or is not a roll-down fails the cast and yields an empty vector
    // rather than a crash.
    auto* rollDown = dynamic_cast<PPDXRollDown*>(ppd.GetGroups()->Find(group, true));
    PPDXControls* controls = rollDown ? rollDown->Controls() : nullptr;
    // First and Next take the kind by reference. kNoControl is the starting value the loop hands
    // them.
    CNTL_TYPE kind = kNoControl;
    for (PPDXControl* control = controls ? controls->First(kind) : nullptr; control; control = controls->Next(kind))
        keywords.push_back(control->Keyword());
    return keywords;
}

// The popup's option keywords, positions 1 to ItemCount. Positions start at 1, so GetValue results
// such as 2 or 3 index straight into this list.
std::vector<std::string> Options(PPDXPopupControl* popup)
{
    // A null popup skips the loop and gives an empty vector.
    std::vector<std::string> options;
    for (SInt32 i = 1; popup && i <= popup->ItemCount(); ++i)
        options.push_back(popup->ItemKeyword(i));
    return options;
}

// The PostScript a feature writes, found in two calls. The first, with no buffer, reports the
// length needed as a negative number. The second fills a buffer of that length.
std::string PostScript(ExpertColorFeatures& features, TinctorItem* item)
{
    // Negated, so a first call returning -40 gives n = 40.
    int n = -features.getPostscriptFeatureData(item, nullptr, 0);
    // A first call returning 0 gives "<0>", the text expected for a feature that sends nothing. A
    // positive return p is shown as "<p>".
    if (n <= 0) return "<" + std::to_string(-n) + ">";
    std::string text(size_t(n), '\0');
    // The filling call must return the same length the sizing call asked for, or the text is cut
    // or padded.
    EXPECT_EQ(features.getPostscriptFeatureData(item, reinterpret_cast<unsigned char*>(text.data()), n), n);
    return text;
}

// Wall-clock seconds, not the virtual clock. Abort checks use it to bound how long a call really
// blocks.
double Seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

class ServerListTest : public ::testing::Test
{
protected:
    // Every test needs the panel's bundle, so a missing one stops the test before any PPD is
    // parsed.
    void SetUp() override { ASSERT_NE(tinctor_test::TinctorBundle(), nullptr); }

    // The group argument lets a test put the PPD's colour controls in a roll-down other than
    // "JxTinctor".
    std::unique_ptr<QalPPD> Parse(const std::string& controls = ServerPPDControls(),
                                  const std::string& group = "JxTinctor")
    {
        tinctor_test::PPDParts parts;
        parts.controls = controls;
        parts.group = group;
        // A new numbered file for each call, so PPDs parsed in one test never share a path. mPath
        // keeps the latest for the saved-model test's file URL.
        mPath = mDir.file("Color" + std::to_string(++mFiles) + ".ppd");
        // The PPD is written to disk first because ParsePPD reads it from that path.
        EXPECT_TRUE(testsupport::WriteFile(mPath, tinctor_test::MakePPD(parts)));
        auto ppd = panel_test::ParsePPD(mPath);
        EXPECT_NE(ppd, nullptr);
        return ppd;
    }
    // The features of a printer with two-way on, refreshed at once from that server.
    std::unique_ptr<ExpertColorFeatures> Refreshed(QalPPD& ppd, const char* server = "colour.test")
    {
        // No progress handler is passed. The tests read the list as soon as the constructor
        // returns, with no events to wait for.
        return std::make_unique<ExpertColorFeatures>(&ppd, true, server, true, false, nullptr);
    }

    // Declared first, so it is destroyed last, after the temporary directory and the server scope.
    panel_test::ToolboxScope mToolbox;
    tinctor_test::ServerScope mServer;
    testsupport::TempDir mDir;
    std::string mPath;
    int mFiles = 0;
};

// ---- Runs ---------------------------------------------------------------------------------------

class ServerRunTest : public ServerListTest
{
protected:
    // The handler must exist before the log listens: per the comment below, the log goes in front
    // of it.
    void SetUp() override
    {
        ServerListTest::SetUp();
        mHandler = std::make_unique<TinctorProgressHandler>(mLog.window(), nullptr);
        // In front of the handler's own, which takes the progress events.
        mLog.Listen();
        // Parsed once per test; every case of a test shares this model and its popups.
        mPPD = Parse();
    }
    // Features go before the handler because they were given the handler's raw pointer. Destroying
    // the handler first would leave them pointing at freed memory.
    void TearDown() override
    {
        mFeatures.reset();
        mHandler.reset();
    }
    ExpertColorFeatures& Features(const char* server = "colour.test")
    {
        // Each call replaces the previous features, destroying them first. Unlike Refreshed, these
        // take the run's handler, so runs report events to the log.
        mFeatures = std::make_unique<ExpertColorFeatures>(mPPD.get(), true, server, false, true, mHandler.get());
        return *mFeatures;
    }

    tinctor_test::EventLog mLog;
    std::unique_ptr<TinctorProgressHandler> mHandler;
    std::unique_ptr<QalPPD> mPPD;
    std::unique_ptr<ExpertColorFeatures> mFeatures;
};

// A reachable server yields the full event list and six items. An unreachable one stops after the
// first update with error 4, still ends with "QvFe", and yields no list.
TEST_F(ServerRunTest, ARunReportsItsStepsOnTheWorkerAndEndsWithQvFe)
{
    const struct
    {
        const char* name;
        const char* server;
        std::vector<std::string> events;
        unsigned long error;
        size_t items;
    } cases[] = {
        {"a server with colour features", "colour.test", kFullRun, kTinctorNoErr, 6},
        {"an unreachable server", "nowhere.test", {"start 4", "update 1", "error 4 code 0", "QvFe"}, kTinctorConnErr,
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Dropping the previous case's features before clearing the log, so nothing they post
        // lands in this case's events.
        mFeatures.reset();
        mLog.clear();
        lyrica::sim::ClearJournal();
        ExpertColorFeatures& features = Features(c.server);
        // Starts the run on a worker and returns at once; results come only after the finished
        // command.
        features.getExpertColorFeaturesAsync(nullptr);
        // Fails the test if the run does not post its finished command within the bound of 10.
        ASSERT_TRUE(toolbox::RunUntilCommand(kPanelCommandFinished, 10).ok());
        // Drains events still queued after the finished command, "QvFe" among them, before the log
        // is compared.
        toolbox::RunUntilIdle();
        EXPECT_EQ(mLog.events(), c.events);
        EXPECT_EQ(features.getTinctorErr(), c.error);
        EXPECT_EQ(Keywords(features.getExpertColorFeatures()).size(), c.items);
        // The handler keeps the last error it was told, which must match the features' own.
        EXPECT_EQ(mHandler->lastError(), c.error);
        // Only letting go of the connection is left to the main thread.
        for (const lyrica::sim::JournalEntry& call : lyrica::sim::Journal()) {
            // Every other journal entry must carry the worker's thread id, so no server call
            // blocks the main thread.
            if (call.call != "INIT_disconnectFromServer" && call.call != "lyrica_unload") {
                EXPECT_NE(call.thread, std::this_thread::get_id()) << call.call << ": the worker talks to the server";
            }
        }
    }
}

// Runs once against the default server and checks the order of the calls, the device name sent,
// and that the model gains popups only when the list is read.
TEST_F(ServerRunTest, TheRunAsksTheServerInOrderAndTheMainThreadBuildsTheList)
{
    ExpertColorFeatures& features = Features();
    features.getExpertColorFeaturesAsync(nullptr);
    ASSERT_TRUE(toolbox::RunUntilCommand(kPanelCommandFinished, 10).ok());
    // The connection, the features, the device name, the encodings and locales, then the colour
    // session's walk inside the localization session, each once.
    const std::vector<std::string> steps = {"INIT_connect",        "FEAT_getFeatureList", "DEV_getPrettyDeviceNameList",
                                            "LOCL_getEncodings",   "LOCL_getLocales",     "CLDF_openSession",
                                            "LOCL_openSession",    "LOCL_cacheStrings",   "CLDF_setCurrentKey",
                                            "LOCL_closeSession",   "CLDF_closeSession"};
    // Keeps only the listed calls, in journal order. Repeated or out-of-order calls make this
    // differ from steps.
    std::vector<std::string> made;
    for (const std::string& call : servertest::ServerTest::CallNames())
        if (std::find(steps.begin(), steps.end(), call) != steps.end()) made.push_back(call);
    EXPECT_EQ(made, steps);
    // rfind at position 0 returning 0 is a prefix test: the first session open must start with the
    // device name.
    EXPECT_EQ(servertest::ServerTest::Args("CLDF_openSession")[0].rfind("device=\"Korvo Colour\"", 0), 0u);
    EXPECT_EQ(servertest::ServerTest::CallNames().back(), "CLDF_closeSession") << "no device links without *DeviceLink";
    // Five controls: the colour mode and the four popups of ServerPPDControls. The server's Bidi
    // popups are not yet added.
    EXPECT_EQ(RollDown(*mPPD).size(), 5u) << "the model is untouched until the list is asked for";
    // Reading the list is what adds the five Bidi popups to the roll-down, after the PPD's own.
    auto* list = dynamic_cast<TinctorBIDIItemList*>(features.getExpertColorFeatures());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->getDeviceName(), "Korvo Colour");
    EXPECT_EQ(list->getServerName(), "colour.test");
    // The server's popups in the order of its walk.
    EXPECT_EQ(Keywords(list), (std::vector<std::string>{"*QvRGBOtherGamma (PPD)", "*QvRGBOverride", "*QvSimulation",
                                                        "*QvOutProfile", "*QvColorRendDict", "*QvPureBlack"}));
    EXPECT_EQ(RollDown(*mPPD), (std::vector<std::string>{"*QvColorMode", "*QvPureBlack", "*QvOutProfile",
                                                         "*QvRGBOtherGamma", "*QvBrightness", "*QvRGBOverrideBidi",
                                                         "*QvSimulationBidi", "*QvOutProfileBidi", "*QvColorRendDictBidi",
                                                         "*QvPureBlackBidi"}));
    // Of the PPD's popups, only brightness has no server twin, so it is the only one left for the
    // pane.
    EXPECT_EQ(Keywords(features.getPaneFeatures()), (std::vector<std::string>{"*QvBrightness (PPD)"}))
        << "the pane never takes a twin";
}

// A run hung on the walk's first option must end at once when a new run starts, without waiting
// out the time cap. The new run then reports alone.
TEST_F(ServerRunTest, AHungRequestEndsAtOnceWhenANewRefreshStarts)
{
    // Only the first occurrence of the call hangs, so the replacing run's walk answers normally.
    lyrtest::AddRule(FaultAction::Hang, "CLDF_getNextValue", "", 1);
    ExpertColorFeatures& features = Features();
    features.getExpertColorFeaturesAsync(nullptr);
    // The run's id, compared after the restart to show that a different run took over.
    const UInt32 hung = features.currentRun();
    // The walk's first option hangs.
    ASSERT_TRUE(servertest::AwaitBlockedAfter("CLDF_getDefaultValue"));
    // The hung run's progress events are drained and then cleared, so the later check sees only
    // the new run's events.
    toolbox::RunUntilIdle();
    mLog.clear();
    // A virtual-clock reading. If the hung request had ended by the time cap, the clock would have
    // moved.
    const double clock = platform::clock::Now();
    const auto start = std::chrono::steady_clock::now();
    // Starting a new run aborts the hung one before returning. The elapsed wall time must stay
    // under kAbortBound.
    features.getExpertColorFeaturesAsync(nullptr);
    EXPECT_LT(Seconds(start), servertest::kAbortBound);
    EXPECT_EQ(platform::clock::Now(), clock) << "ended by the abort, not by the time cap";
    EXPECT_NE(features.currentRun(), hung);
    // The new run still has to finish normally with the full event list and a list of server
    // items.
    ASSERT_TRUE(toolbox::RunUntilCommand(kPanelCommandFinished, 10).ok());
    toolbox::RunUntilIdle();
    EXPECT_EQ(mLog.events(), kFullRun) << "the new run's events alone";
    EXPECT_EQ(features.getTinctorErr(), kTinctorNoErr);
    EXPECT_NE(dynamic_cast<TinctorBIDIItemList*>(features.getExpertColorFeatures()), nullptr);
}

// A host lookup that blocks must not hold up cancelling. The run is abandoned, and when the lookup
// later returns it neither connects nor reports.
TEST_F(ServerRunTest, AHungHostLookupIsLeftBehind)
{
    // The resolver lambda captures nothing, so its counters and its release flag are statics,
    // reset here for each run of the test.
    static std::atomic<int> entered{0}, returned{0};
    static std::atomic<bool> release{false};
    entered = returned = 0;
    release = false;
    // Counts its entry, then spins until released, then resolves as the fixture does and counts
    // its return.
    platform::SetHostResolver([](const char* name, in_addr* address) {
        ++entered;
        while (!release)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        bool found = lyrica::sim::ResolveFixtureHost(name, address);
        ++returned;
        return found;
    });
    ExpertColorFeatures& features = Features();
    features.getExpertColorFeaturesAsync(nullptr);
    // Waits up to ten real seconds for the worker to enter the resolver; the assert below fails if
    // it never does.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (entered == 0 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(entered, 1);
    const auto start = std::chrono::steady_clock::now();
    // Must return within kAbortBound while the lookup is still blocked, and leave the features
    // idle.
    features.cancelExpertColorFeaturesAsync();
    EXPECT_LT(Seconds(start), servertest::kAbortBound);
    EXPECT_FALSE(features.isBusy());
    // Releases the blocked lookup and waits for it to return. This keeps it from outliving the
    // test or running while the resolver below is swapped back.
    release = true;
    while (returned == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Half a second of event processing, so a late event or connect from the abandoned run would
    // show up.
    toolbox::RunFor(0.5);
    EXPECT_TRUE(mLog.events().empty()) << "a cancelled run says nothing";
    EXPECT_TRUE(lyrica::sim::Journal().empty()) << "and never connects";
    EXPECT_EQ(features.getExpertColorFeatures(), nullptr);
    // A cancel is not an error: the features keep kTinctorNoErr and no list.
    EXPECT_EQ(features.getTinctorErr(), kTinctorNoErr);
    // The fixture resolver is restored so later tests do not get the blocking one.
    platform::SetHostResolver(lyrica::sim::ResolveFixtureHost);
}

// A user's cancel while the feature list is delayed ends the run with error 1001, after the second
// update.
TEST_F(ServerRunTest, AUsersCancelEndsTheRunWith1001)
{
    // Holds the feature-list answer back by one unit of virtual time; the Advance below releases
    // it.
    servertest::DelayBy("FEAT_getFeatureList", 1);
    ExpertColorFeatures& features = Features();
    features.getExpertColorFeaturesAsync(nullptr);
    // The feature list, asked after the connection, waits.
    ASSERT_TRUE(servertest::AwaitBlockedAfter("INIT_handleIsValid"));
    // The cancel comes while the request waits. Advancing the clock then lets the worker return
    // and see it.
    mHandler->user_cancel();
    platform::clock::Advance(1);
    ASSERT_TRUE(toolbox::RunUntilCommand(kPanelCommandFinished, 10).ok());
    toolbox::RunUntilIdle();
    // The run got through two updates, the connect and the waiting feature list, before reporting
    // the cancel and "QvFe".
    EXPECT_EQ(mLog.events(),
              (std::vector<std::string>{"start 4", "update 1", "update 2", "error 1001 code 0", "QvFe"}));
    EXPECT_EQ(features.getTinctorErr(), kTinctorUserCancelErr);
    EXPECT_EQ(features.getExpertColorFeatures(), nullptr);
}

// ---- Errors -------------------------------------------------------------------------------------

TEST_F(ServerListTest, EachFailureIsTheListsErrorAndTheServersAreReported)
{
    // Each case builds a TinctorBIDIItemList directly with a handler. It checks the error, whether
    // the list is valid, and whether the error was reported.
    struct Case
    {
        const char* name;
        ServerSpec spec;
        const char* server;
        const char* fault;
        unsigned long error;
        bool reported;
        // A default member initializer, so cases that stop at reported parse ServerPPDControls,
        // and the last case can give its own controls.
        std::string controls = ServerPPDControls();
    };
    // No custom RGB popups of the PPD's own, which would be items whatever the server says.
    const std::string serverOnly = tinctor_test::ColorMode() + Popup("*QvPureBlack", {"OFF", "ON"});
    // One spec per case that varies the server: extra feature entries, no device, or walk keys the
    // panel does not know.
    ServerSpec noColour, colourOff, noFeatures, noDevice, foreignKeys;
    noColour.features = {{"JobNotes", "1"}};
    // The colour feature is listed twice, first "0" then "1"; the case expects not supported.
    colourOff.features = {{"Tinctor", "0"}, {"Tinctor", "1"}};
    // An empty feature list is expected to give kTinctorNoErr and no reported error, unlike a list
    // without the colour feature.
    noFeatures.features = {};
    noDevice.hasDevice = false;
    foreignKeys.walk = {{"*QvUnknown", "A", {"A", "B"}}, {"USEMIXEDMEDIA", "ON", {"ON"}}};
    const Case cases[] = {
        {"no server name", ServerSpec(), "", nullptr, kTinctorServerNameErr, true},
        {"no connection", ServerSpec(), "nowhere.test", nullptr, kTinctorConnErr, true},
        {"features without the colour feature", noColour, "colour.test", nullptr, kTinctorNotSupportedErr, true},
        {"the colour feature off", colourOff, "colour.test", nullptr, kTinctorNotSupportedErr, true},
        {"no features at all", noFeatures, "colour.test", nullptr, kTinctorNoErr, false},
        {"no device name", noDevice, "colour.test", nullptr, kTinctorDeviceErr, true},
        {"no colour session", ServerSpec(), "colour.test", "CLDF_openSession", kTinctorSessionErr, true},
        {"no keyword of the panel's", foreignKeys, "colour.test", nullptr, kTinctorNotSupportedErr, false, serverOnly},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mServer.Load(c.spec);
        // Only the colour-session case sets a fault: its open fails with a no-such-device code,
        // which the list must give as a session error.
        if (c.fault) servertest::FailWith(c.fault, kLyricaErrNoSuchDevice);
        auto ppd = Parse(c.controls);
        tinctor_test::EventLog log;
        TinctorProgressHandler handler(log.window(), nullptr);
        log.Listen();
        {
            // Kept in its own scope, so the list is destroyed before the log's queued events are
            // drained and searched for errors.
            TinctorBIDIItemList list(ppd.get(), c.server, &handler, false);
            EXPECT_EQ(list.getTinctorErr(), c.error);
            EXPECT_EQ(list.isValid(), c.error == kTinctorNoErr);
        }
        toolbox::RunUntilIdle();
        std::vector<std::string> errors;
        for (const std::string& event : log.events())
            if (event.rfind("error", 0) == 0) errors.push_back(event);
        // Cases marked unreported must log no error event at all, not just a different one.
        EXPECT_EQ(errors, c.reported ? std::vector<std::string>{"error " + std::to_string(c.error) + " code 0"}
                                     : std::vector<std::string>{});
        // Clears the fault rules so the session fault of one case cannot reach the next.
        lyrica::sim::ClearFaultRules();
    }
    // The keys outside the table still made popups, which no list takes.
    auto ppd = Parse(serverOnly);
    TinctorBIDIItemList list(ppd.get(), "colour.test", nullptr, false);
    // The key "USEMIXEDMEDIA" has no leading asterisk, so its popup's keyword is
    // "USEMIXEDMEDIABidi".
    EXPECT_EQ(RollDown(*ppd).back(), "USEMIXEDMEDIABidi");
    EXPECT_FALSE(list.isValid());
}

// Each search given a null or empty keyword container, or no session, gives kTinctorParamErr
// before anything is asked of the server.
TEST_F(ServerListTest, DeviceLinkSearchesRefuseMissingOrEmptyKeywords)
{
    TinctorServerData data("colour.test", nullptr, true);
    // "empty" has no settings; "output" gets one, so only a missing container or one without
    // settings can cause each failure.
    KeywordContainer empty("*QvRGBOverride"), output("*QvOutProfile");
    output.AddSettingString("Korvo Coated", nullptr, "Korvo Coated");
    ColrSession session(nullptr, nullptr);
    DeviceLinkList links;
    // The source is null here, the output null in the next call, the source empty in the third,
    // the session null in the fourth.
    EXPECT_EQ(data.FindDeviceLinks(kRGBDeviceLink, nullptr, &output, &session, links), kTinctorParamErr);
    EXPECT_EQ(data.FindDeviceLinks(kRGBDeviceLink, &output, nullptr, &session, links), kTinctorParamErr);
    EXPECT_EQ(data.FindDeviceLinks(kCMYKDeviceLink, &empty, &output, &session, links), kTinctorParamErr);
    EXPECT_EQ(data.FindDeviceLinks(kCMYKDeviceLink, &output, &output, nullptr, links), kTinctorParamErr);
    // Refused searches add nothing to the list, and the journal shows that no server call was
    // made.
    EXPECT_EQ(links.Count(), 0u);
    EXPECT_TRUE(lyrica::sim::Journal().empty());
}

// ---- Popups in the model ------------------------------------------------------------------------

TEST_F(ServerListTest, PopupsAreCreatedOnceThenReconciledAndANewKeyGetsOne)
{
    // Popups are made on the first refresh, then updated in place on a second: new options, the
    // user's choice kept, and a popup added for a new key.
    auto ppd = Parse();
    auto features = Refreshed(*ppd);
    TinctorItemList* list = features->getExpertColorFeatures();
    ASSERT_NE(list, nullptr);
    PPDXPopupControl* black = ppd->GetControls()->FindPopup("*QvPureBlackBidi", true);
    ASSERT_NE(black, nullptr);
    EXPECT_EQ(Options(black), (std::vector<std::string>{"OFF", "ON"}));
    // Position 2 of OFF, ON is "ON", the server's default.
    EXPECT_EQ(black->GetValue(), 2) << "the server's default";
    // Choosing "OFF" on the item must reach the model's popup, whose choice the second refresh has
    // to keep.
    list->findByKeyword("*QvPureBlack")->setValue(1);

    ServerSpec changed;
    // The walk's fifth key, index 4, is pure black. It is replaced with reordered options, and a
    // spot-colours key is appended.
    changed.walk.push_back({"*QvSpotColors", "ON", {"OFF", "ON"}});
    changed.walk[4] = {"*QvPureBlack", "ON", {"BLACKRICHON", "ON", "OFF"}};
    mServer.Load(changed);
    list = features->refreshFeatures();
    ASSERT_NE(list, nullptr);
    // The same control pointer shows the new options, so the popup was updated, not replaced.
    EXPECT_EQ(Options(black), (std::vector<std::string>{"BLACKRICHON", "ON", "OFF"}));
    // "OFF" moved from position 1 to 3, and the choice follows the keyword, not the position.
    EXPECT_STREQ(black->ItemKeyword(black->GetValue()), "OFF") << "the user's choice stays";
    EXPECT_NE(list->findByKeyword("*QvSpotColors"), nullptr) << "a key the server added";
    std::vector<std::string> controls = RollDown(*ppd);
    // Each Bidi popup appears once: the updated one, the new one, and one the walk left unchanged.
    for (const char* keyword : {"*QvPureBlackBidi", "*QvSpotColorsBidi", "*QvSimulationBidi"})
        EXPECT_EQ(std::count(controls.begin(), controls.end(), keyword), 1) << keyword;
    // The model logged no error codes while popups were updated and added.
    EXPECT_TRUE(ppdtest::ErrorCodes(*ppd).empty());
}

TEST_F(ServerListTest, AJxColorRollDownTakesThePopups)
{
    // The fourth Popup argument places pure black in "JxColor", the only colour roll-down this PPD
    // has.
    auto ppd = Parse(tinctor_test::ColorMode() + Popup("*QvPureBlack", {"OFF", "ON"}, "", "JxColor"), "JxColor");
    auto features = Refreshed(*ppd);
    TinctorItemList* list = features->getExpertColorFeatures();
    ASSERT_NE(list, nullptr);
    // The five keys of the default walk; pure black's twin joins "JxColor".
    EXPECT_EQ(list->Count(), 5u);
    EXPECT_EQ(RollDown(*ppd, "JxColor").back(), "*QvPureBlackBidi");
    // No "JxTinctor" group is made when "JxColor" takes the popups.
    EXPECT_EQ(ppd->GetGroups()->Find("JxTinctor", true), nullptr);
}

TEST_F(ServerListTest, PopupsKeptByTheSavedModelAreReconciledNotMadeAgain)
{
    // A model saved with the server's popups and restored keeps them. A refresh updates them
    // instead of adding them again, and the choice survives.
    auto ppd = Parse();
    {
        // Scoped, so the features are gone before saving. The choice made on the item lives only
        // in the model.
        auto features = Refreshed(*ppd);
        // Position 2 of the default walk's simulation options, which the end of the test expects
        // to read back as "SWOP Coated".
        features->getExpertColorFeatures()->findByKeyword("*QvSimulation")->setValue(2);
    }
    Settings settings;
    ASSERT_TRUE(ppd->Save(settings));
    // A flatten-and-read round trip, so the restored model comes from the stored form, not the
    // live object.
    std::unique_ptr<Settings> stored = ppdtest::ThroughFlattened(settings);
    ppdtest::FileURL url(mPath);
    // Rebuilt from the stored settings and the original PPD's file URL.
    QalPPD restored(*stored, url, nullptr);
    ASSERT_TRUE(restored.IsValidPPD());
    // Before any refresh, the restored roll-down already holds the Bidi popups.
    EXPECT_EQ(RollDown(restored), RollDown(*ppd));
    auto features = Refreshed(restored);
    TinctorItemList* list = features->getExpertColorFeatures();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(RollDown(restored), RollDown(*ppd)) << "no popup made twice";
    EXPECT_STREQ(list->findByKeyword("*QvSimulation")->getValueKeyword(), "SWOP Coated");
}

// ---- PostScript ---------------------------------------------------------------------------------

// A twin of a PPD feature writes the PPD popup's code at the option that stands for the twin's:
// spelled the same, else with case ignored, else the other form of the pairs servers and PPDs
// spell in two ways (either way round); only when none does, the PPD popup's own value, which the
// summary then names. The PPD popup keeps its value; without one the feature goes without.
TEST_F(ServerListTest, ATwinWritesThePPDsCodeAtTheOptionThatStandsForItsAndTheSummarySaysSo)
{
    // Each case pairs a server key with an optional PPD popup of the same keyword, sent as one
    // walk. Each then checks the code written, the summary line, and the PPD popup's value.
    const struct
    {
        const char* name;
        const char* keyword;
        std::vector<std::string> ppd;     // the PPD popup's options, its first the default
        std::vector<std::string> server;  // the server's, its last chosen
        const char* code;                 // the option of the PPD code sent ("" nothing)
        const char* summary;              // the summary's value ("" no line)
        // A null here makes the walk's default the case's last server option.
        const char* serverDefault = nullptr;  // the server's default as spelled (else its last option)
    } cases[] = {
        {"the same spelling", "*QvPureBlack", {"OFF", "ON"}, {"OFF", "ON"}, "ON", "ON"},
        {"case ignored", "*QvSpotColors", {"ON", "OFF"}, {"On", "Off"}, "OFF", "Off"},
        {"the second form for the first", "*QvRGBSep", {"Output", "Simulation"}, {"SEPOUT", "SEPSIM"},
         "Simulation", "SEPSIM"},
        {"the first form for the second, case ignored", "*QvSimSpeed", {"FAST", "BETR", "S4X4"},
         {"Quick", "FullSource", "fulloutput"}, "S4X4", "fulloutput"},
        {"none: the PPD's own, named", "*QvPaperSim", {"OFF", "ON"}, {"Soft", "Hard"}, "OFF", "OFF name"},
        {"no PPD popup", "*QvKOnlyGrayCMYK", {}, {"OFF", "ON"}, "", ""},
        // The server's default is matched to its option as any option is; one that names no
        // option stands for the first, so the feature is never left out nor sent as the PPD's own.
        {"a default in another case", "*QvBlkOvpStyle", {"TEXTONLY", "TEXTGRAPHICS"}, {"TextOnly", "TextGraphics"},
         "TEXTGRAPHICS", "TextGraphics", "textgraphics"},
        {"a dynamic option's default in another case", "*QvSimulation", {}, {"Coated FOGRA39", "SWOP Coated"},
         "SWOP Coated", "SWOP Coated", "swop coated"},
        {"a default in another case the PPD spells otherwise", "*QvBlkOvpCtrl",
         {"QvBlkOvpCtrlDEF", "OFF", "TEXTONLY"}, {"Off", "TextOnly", "TextGraphics"}, "TEXTONLY", "TextOnly",
         "textonly"},
        {"a default in the other form", "*QvProofProfile", {"S4X4", "FAST"}, {"Quick", "FullOutput"}, "FAST",
         "Quick", "FAST"},
        {"a default that names no option", "*QvBlkOverprint", {"OFF", "ON"}, {"On", "Off"}, "ON", "On",
         "Auto"},
        {"USEMIXEDMEDIA On starts on the media's profile", "*QvOutProfile",
         {"DEFAULT_MEDIA", "QvOutProfileDEF", "Plain"}, {"Korvo Coated"}, "DEFAULT_MEDIA",
         "DEFAULT_MEDIA name"},
    };
    // The default walk is cleared, so the server offers only the cases' keys and the mixed-media
    // key.
    ServerSpec spec;
    spec.walk.clear();
    std::string controls = tinctor_test::ColorMode();
    for (const auto& c : cases) {
        spec.walk.push_back({c.keyword, c.serverDefault ? c.serverDefault : c.server.back(), c.server});
        // A PPD popup is added only when the case lists PPD options; the others are server-only.
        if (!c.ppd.empty()) controls += Popup(c.keyword, c.ppd);
    }
    // With "USEMIXEDMEDIA" on, the output-profile case is expected to start on the media's
    // profile.
    spec.walk.push_back({"USEMIXEDMEDIA", "On", {"On", "Off"}});
    mServer.Load(spec);
    auto ppd = Parse(controls);
    auto features = Refreshed(*ppd);
    TinctorItemList* list = features->getExpertColorFeatures();
    ASSERT_NE(list, nullptr);
    std::map<std::string, std::string> summary;
    CFMutableStringRef title = CFStringCreateMutable(nullptr, 0), value = CFStringCreateMutable(nullptr, 0);
    // Reads one summary line per call until it returns false. Title and value are emptied after
    // each, so no text carries into the next line.
    for (bool enabled = true; features->getExpertColorFeatureInfo(title, value, enabled);) {
        // Keyed by title, so a later line with the same title would replace an earlier one.
        summary[panel_test::Text(title)] = panel_test::Text(value);
        CFStringReplaceAll(title, CFSTR(""));
        CFStringReplaceAll(value, CFSTR(""));
    }
    CFRelease(title);
    CFRelease(value);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text = PostScript(*features, list->findByKeyword(c.keyword));
        // Features that send nothing are expected to give "<0>" from PostScript.
        const std::string sent = *c.code ? std::string("%%BeginFeature: ") + c.keyword + " " + c.code + "\n" : "<0>";
        EXPECT_EQ(text.substr(0, sent.size()), sent);
        const auto line = summary.find(c.keyword);
        EXPECT_EQ(line == summary.end() ? "" : line->second, c.summary);
        // Position 1 is the PPD popup's first option, its default; writing a twin's code must not
        // change it.
        if (PPDXPopupControl* own = ppd->GetControls()->FindPopup(c.keyword, true)) {
            EXPECT_EQ(own->GetValue(), 1) << "the PPD popup keeps its value";
        }
    }
}

TEST_F(ServerListTest, TheOutputProfileWritesThePPDsCodeForTheMediaAndServerChoices)
{
    // The text expected when the output profile goes out as the server's profile rather than as a
    // PPD option.
    const std::string dynamic = "(*QvOutProfile) (Korvo Coated) WKWsetDynamicOption";
    const struct
    {
        const char* name;
        std::vector<std::string> options;
        const char* selected;
        std::string expected;
    } cases[] = {
        {"the media's profile", {"DEFAULT_MEDIA", "QvOutProfileDEF", "Plain"}, "DEFAULT_MEDIA",
         "userdict /QvOutProfile /DEFAULT_MEDIA put"},
        {"the server's default", {"DEFAULT_MEDIA", "QvOutProfileDEF", "Plain"}, "QvOutProfileDEF",
         "userdict /QvOutProfile /QvOutProfileDEF put"},
        {"a profile", {"DEFAULT_MEDIA", "QvOutProfileDEF", "Plain"}, "Plain", dynamic},
        {"a PPD without the server's default", {"DEFAULT_MEDIA", "Plain"}, "DEFAULT_MEDIA", dynamic},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new model each case, so the server's popups are made fresh by the refresh below.
        auto ppd = Parse(ServerPPDControls(c.options));
        auto features = Refreshed(*ppd);
        ASSERT_NE(features->getExpertColorFeatures(), nullptr);
        PPDXPopupControl* own = ppd->GetControls()->FindPopup("*QvOutProfile", true);
        // The PPD's popup is set after the refresh, so the code written follows the choice made
        // then.
        own->SetValue(own->ItemPosition(c.selected));
        const std::string text =
            PostScript(*features, features->getExpertColorFeatures()->findByKeyword("*QvOutProfile"));
        // A substring check; the feature's code has other text around the expected line.
        EXPECT_NE(text.find(c.expected), std::string::npos) << text;
    }
}

// The media-defined-profile choice starts where the Expert Color window's Defaults put it when the
// model first gets the server's popups (the output profile the server names, without
// "USEMIXEDMEDIA" on); a model that has them keeps its choice. The job and the summary follow it.
TEST_F(ServerListTest, TheMediaChoiceStartsWhereTheServersPopupsAreFirstMade)
{
    // The media choice is set before the first refresh, which must move it to the output profile.
    // A second refresh, with popups already made, must keep it.
    auto ppd = Parse();
    PPDXPopupControl* own = ppd->GetControls()->FindPopup("*QvOutProfile", true);
    own->SetValue(own->ItemPosition("DEFAULT_MEDIA"));
    auto features = Refreshed(*ppd);
    ASSERT_NE(features->getExpertColorFeatures(), nullptr);
    // Position 3 is "Plain" in the default options.
    EXPECT_EQ(own->GetValue(), 3) << "the output profile";
    TinctorItem* output = features->getExpertColorFeatures()->findByKeyword("*QvOutProfile");
    EXPECT_NE(PostScript(*features, output).find("(*QvOutProfile) (Korvo Coated) WKWsetDynamicOption"),
              std::string::npos);

    // Chosen again; this time the model already has the server's popups.
    own->SetValue(own->ItemPosition("DEFAULT_MEDIA"));
    // Assigning destroys the first features before the second refresh runs.
    features = Refreshed(*ppd);
    ASSERT_NE(features->getExpertColorFeatures(), nullptr);
    EXPECT_EQ(own->GetValue(), own->ItemPosition("DEFAULT_MEDIA")) << "kept";
    output = features->getExpertColorFeatures()->findByKeyword("*QvOutProfile");
    EXPECT_NE(PostScript(*features, output).find("userdict /QvOutProfile /DEFAULT_MEDIA put"), std::string::npos);
    CFMutableStringRef title = CFStringCreateMutable(nullptr, 0), value = CFStringCreateMutable(nullptr, 0);
    std::string line;
    for (bool enabled = true; features->getExpertColorFeatureInfo(title, value, enabled);) {
        // Only the output-profile line is kept; the summary must name the PPD's option.
        if (panel_test::Text(title) == "*QvOutProfile") line = panel_test::Text(value);
        CFStringReplaceAll(title, CFSTR(""));
        CFStringReplaceAll(value, CFSTR(""));
    }
    CFRelease(title);
    CFRelease(value);
    EXPECT_EQ(line, "DEFAULT_MEDIA name") << "the summary names the PPD's option that goes out";
}

// "USEMIXEDMEDIA" answered without a text tells nothing: the walk goes on and the server's list
// serves; nothing is kept for the key, so a text the walk gave stays, and without one no popup is
// made and the media-defined-profile choice starts on the output profile the server names.
TEST_F(ServerListTest, AMixedMediaDefaultWithoutATextIsPassedOver)
{
    // One spec for all cases: the default walk's five keys, then "USEMIXEDMEDIA" as the sixth key
    // walked.
    const struct
    {
        const char* name;
        std::vector<int> empty; // the defaults answered without a text (the walk's sixth, the named key's)
        bool media;             // the choice starts on the media's profile, "USEMIXEDMEDIABidi" made
    } cases[] = {
        {"answered", {}, true},
        {"the named key's without a text", {7}, true},
        {"the walked and the named key's without a text", {6, 7}, false},
    };
    ServerSpec spec;
    spec.walk.push_back({"USEMIXEDMEDIA", "ON", {"ON", "OFF"}});
    mServer.Load(spec);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty answer for each listed occurrence of the default call: 6 is the walked key's, 7
        // the named key's.
        for (int occurrence : c.empty)
            lyrtest::AddRule(FaultAction::Empty, "CLDF_getDefaultValue", "", occurrence);
        // A new model each case, so popups are made for the first time in every case.
        auto ppd = Parse();
        auto features = Refreshed(*ppd);
        ASSERT_NE(features->getExpertColorFeatures(), nullptr) << features->getTinctorErr();
        EXPECT_EQ(features->getTinctorErr(), kTinctorNoErr);
        const std::vector<std::string> popups = RollDown(*ppd);
        EXPECT_EQ(std::count(popups.begin(), popups.end(), "USEMIXEDMEDIABidi"), c.media ? 1 : 0);
        PPDXPopupControl* own = ppd->GetControls()->FindPopup("*QvOutProfile", true);
        // Without a mixed-media text, the choice starts on position 3, "Plain", the output
        // profile.
        EXPECT_EQ(own->GetValue(), c.media ? own->ItemPosition("DEFAULT_MEDIA") : 3);
        const std::string text =
            PostScript(*features, features->getExpertColorFeatures()->findByKeyword("*QvOutProfile"));
        EXPECT_NE(text.find(c.media ? "userdict /QvOutProfile /DEFAULT_MEDIA put"
                                    : "(*QvOutProfile) (Korvo Coated) WKWsetDynamicOption"),
                  std::string::npos)
            << text;
        // Cleared so one case's empty answers do not carry into the next.
        lyrica::sim::ClearFaultRules();
    }
}

// The server's list takes the output profile from the PPD's list as it takes every feature: the
// media's own profile, or a profile the server offers in its own spelling, chosen in PPD mode stay
// (the first profile after the two media choices too); the PPD's default, or the server's default
// (which server mode does not offer), start where a server's list starts: the output profile the
// server names.
TEST_F(ServerListTest, TheOutputProfileCrossesFromThePPDsListAsEveryFeatureDoes)
{
    // "korvo plain" is a profile of the server's in another spelling. The two lists put it after
    // "Plain" or right after the two media choices.
    const std::vector<std::string> plainFirst{"DEFAULT_MEDIA", "QvOutProfileDEF", "Plain", "korvo plain"},
        serversFirst{"DEFAULT_MEDIA", "QvOutProfileDEF", "korvo plain", "Plain"};
    const struct
    {
        const char* name;
        const char* chosen;  // in PPD mode, whose default is "Plain"
        const char* sent;
        // A reference into one of the two named lists, which outlive the cases.
        const std::vector<std::string>& options;
    } cases[] = {
        {"the PPD's default", "Plain", "(*QvOutProfile) (Korvo Coated) WKWsetDynamicOption", plainFirst},
        {"a profile the server offers", "korvo plain", "(*QvOutProfile) (Korvo Plain) WKWsetDynamicOption",
         plainFirst},
        {"a profile the server offers, the first after the media choices", "korvo plain",
         "(*QvOutProfile) (Korvo Plain) WKWsetDynamicOption", serversFirst},
        {"the media's profile", "DEFAULT_MEDIA", "userdict /QvOutProfile /DEFAULT_MEDIA put", plainFirst},
        {"the server's default", "QvOutProfileDEF", "(*QvOutProfile) (Korvo Coated) WKWsetDynamicOption",
         plainFirst},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto ppd = Parse(ServerPPDControls(c.options));
        ExpertColorFeatures features(ppd.get(), true, "colour.test", false, false, nullptr);
        // Starts in PPD mode; the refresh below must switch to server choices.
        features.setServerChoices(false);
        PPDXPopupControl* own = ppd->GetControls()->FindPopup("*QvOutProfile", true);
        // Chosen while in PPD mode. The refresh decides whether that choice crosses to the
        // server's list or starts on the server's named profile.
        own->SetValue(own->ItemPosition(c.chosen));
        ASSERT_NE(features.refreshFeatures(), nullptr);
        EXPECT_TRUE(features.serverChoices());
        const std::string text =
            PostScript(features, features.getExpertColorFeatures()->findByKeyword("*QvOutProfile"));
        EXPECT_NE(text.find(c.sent), std::string::npos) << text;
    }
}

// ---- Device links -------------------------------------------------------------------------------

TEST_F(ServerListTest, DeviceLinksJoinTheOptionsPositions)
{
    ServerSpec spec;
    // Descriptions mapped to profile ids; the device links and queries below use the ids.
    spec.profiles = {{"sRGB", "P1"},           {"Adobe RGB (1998)", "P2"}, {"Korvo RGB", "P3"},
                     {"Coated FOGRA39", "P4"}, {"SWOP Coated", "P5"},      {"Korvo Coated", "P6"},
                     {"Korvo Plain", "P7"}};
    // Two RGB links, from the first and third sources, and one from the first simulation; none
    // from the second of either.
    spec.links = {{"P1", "P6", "sRGB to Coated"}, {"P3", "P7", "Korvo RGB to Plain"}, {"P4", "P6", "FOGRA to Coated"}};
    mServer.Load(spec);
    // The special-option line turns on the device-link search.
    auto ppd = Parse(ServerPPDControls() + "*%QalSpecialOption *DeviceLink: True\n");
    auto features = Refreshed(*ppd);
    auto* list = dynamic_cast<TinctorBIDIItemList*>(features->getExpertColorFeatures());
    ASSERT_NE(list, nullptr);
    ASSERT_NE(list->getDeviceLinks(), nullptr);
    std::vector<std::string> links;
    // Each link is read as type, source position, output position and name.
    for (DeviceLinkItem* link = list->getDeviceLinks()->FirstLink(); link; link = DeviceLinkList::NextLink(link))
        links.push_back(std::to_string(link->type()) + " " + std::to_string(link->source()) + "," +
                        std::to_string(link->output()) + " " + panel_test::Text(link->name()));
    // Positions count from 1. "Korvo RGB" is the third RGB source and "Korvo Plain" the second
    // output, so its link reads "1 3,2".
    EXPECT_EQ(links, (std::vector<std::string>{"1 1,1 sRGB to Coated", "1 3,2 Korvo RGB to Plain",
                                               "2 1,1 FOGRA to Coated"}));
    // Every RGB source with every output (3 x 2), then every simulation with every output (2 x 2).
    std::vector<std::string> queries = servertest::ServerTest::Args("ICCM_doesDeviceLinkProfileExist");
    // Three sources by two outputs, then two simulations by two outputs: 6 + 4 = 10 queries.
    ASSERT_EQ(queries.size(), 10u);
    EXPECT_EQ(queries[0].rfind("source=\"P1\" target=\"P6\" intentMask=2147483647", 0), 0u) << queries[0];
    // Sources go in order and outputs vary fastest, so index 5 is the third source with the second
    // output.
    EXPECT_EQ(queries[5].rfind("source=\"P3\" target=\"P7\"", 0), 0u) << queries[5];
    EXPECT_EQ(queries[9].rfind("source=\"P5\" target=\"P7\"", 0), 0u) << queries[9];
    // All ten queries share one colour-profile session, opened and closed once.
    EXPECT_EQ(servertest::ServerTest::Args("COLR_openSession").size(), 1u);
    EXPECT_EQ(servertest::ServerTest::Args("COLR_closeSession").size(), 1u);

    TinctorItem* source = list->findByKeyword("*QvRGBOverride");
    TinctorItem* simulation = list->findByKeyword("*QvSimulation");
    TinctorItem* output = list->findByKeyword("*QvOutProfile");
    EXPECT_STREQ(features->RGBSeparationDeviceLinkExists(source, output), "sRGB to Coated");
    EXPECT_STREQ(features->CYMKSimulationDeviceLinkExists(simulation, output), "FOGRA to Coated");
    // The third source with the first output has no link.
    source->setValue(3);
    EXPECT_EQ(features->RGBSeparationDeviceLinkExists(source, output), nullptr);
    output->setValue(2);
    EXPECT_STREQ(features->RGBSeparationDeviceLinkExists(source, output), "Korvo RGB to Plain");
    // The first simulation has a link only to the first output.
    EXPECT_EQ(features->CYMKSimulationDeviceLinkExists(simulation, output), nullptr);
    EXPECT_EQ(features->RGBSeparationDeviceLinkExists(nullptr, output), nullptr);

    // Without "*DeviceLink" nothing is asked; from the PPD alone there are no links.
    lyrica::sim::ClearJournal();
    auto plain = Parse();
    auto unlinked = Refreshed(*plain);
    EXPECT_TRUE(servertest::ServerTest::Args("COLR_openSession").empty());
    TinctorItemList* unlinkedList = unlinked->getExpertColorFeatures();
    EXPECT_EQ(unlinked->RGBSeparationDeviceLinkExists(unlinkedList->findByKeyword("*QvRGBOverride"),
                                                      unlinkedList->findByKeyword("*QvOutProfile")),
              nullptr);
    // Built on the linked model without a server. The list comes from the PPD alone, and even an
    // item paired with itself finds no link.
    ExpertColorFeatures fromPPD(ppd.get(), false, nullptr, true, false, nullptr);
    TinctorItemList* ppdList = fromPPD.getExpertColorFeatures();
    ASSERT_NE(ppdList, nullptr);
    EXPECT_EQ(fromPPD.CYMKSimulationDeviceLinkExists(ppdList->FirstItem(), ppdList->FirstItem()), nullptr);
}

// ---- Host names ---------------------------------------------------------------------------------

std::atomic<int> sLookups{0};

// Counts each lookup, then resolves as the fixture does.
bool CountingResolver(const char* name, in_addr* address)
{
    ++sLookups;
    return lyrica::sim::ResolveFixtureHost(name, address);
}

TEST_F(ServerListTest, ServerNamesGoThroughTheResolverAndAreTriedAsTheyAreWhenUnknown)
{
    const struct
    {
        const char* name;
        const char* server;
        int lookups;
        std::string host;
        unsigned long error;
    } cases[] = {
        {"a dotted address", "127.0.0.61", 0, "127.0.0.61", kTinctorNoErr},
        {"a name the resolver knows", "colour.test", 1, "127.0.0.61", kTinctorNoErr},
        {"a name it does not", "nowhere.test", 1, "nowhere.test", kTinctorConnErr},
    };
    // Installed for the loop and reset to the fixture resolver after it.
    platform::SetHostResolver(CountingResolver);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sLookups = 0;
        lyrica::sim::ClearJournal();
        auto ppd = Parse();
        // Built directly, so the lookup and the connect run before the checks.
        TinctorBIDIItemList list(ppd.get(), c.server, nullptr, false);
        EXPECT_EQ(list.getTinctorErr(), c.error);
        // A dotted address never reaches the resolver. A name does, once, whether or not it is
        // known.
        EXPECT_EQ(sLookups, c.lookups);
        std::vector<std::string> connects = servertest::ServerTest::Args("INIT_connect");
        ASSERT_EQ(connects.size(), 1u);
        // A known name connects to its resolved address. An unknown name is still tried as
        // written, once, and the connect fails with kTinctorConnErr.
        EXPECT_EQ(connects[0].rfind("host=\"" + c.host + "\"", 0), 0u) << connects[0];
    }
    // Restores the fixture resolver for later tests.
    platform::SetHostResolver(lyrica::sim::ResolveFixtureHost);
}

} // namespace
