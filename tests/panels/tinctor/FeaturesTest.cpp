// The expert colour features: what the constructor builds for a PPD, the server name and model
// settings, refresh runs on the worker (one at a time, a cancelled one silent, the list built on
// the main thread after the run), the summary walks, and the progress handler's events and busy
// indicator.
#include "ExpertColorFeatures.h"
#include "TinctorBIDIItemList.h"
#include "TinctorErrors.h"
#include "TinctorItemList.h"
#include "TinctorProgressHandler.h"
#include "TinctorServerSupport.h"
#include "TinctorTestSupport.h"

#include "CFText.h"
#include "PanelDialog.h"
#include "ProgressEvent.h"
#include "UI_ChasingArrows.h"

#include "PPDX/QalPPD.h"

#include <HIToolbox/Records.h>
#include <HIToolbox/UserActions.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using tinctor_test::Boolean;
using tinctor_test::ColorMode;
using tinctor_test::MakePPD;
using tinctor_test::Popup;

// Walks the list from FirstItem through NextItem and collects each item's feature keyword in list
// order. A null list gives an empty vector, so tests can compare lists that were never built.
std::vector<std::string> Keywords(TinctorItemList* list)
{
    std::vector<std::string> keywords;
    for (TinctorItem* item = list ? list->FirstItem() : nullptr; item; item = TinctorItemList::NextItem(item))
        keywords.push_back(item->getFeatureKeyword());
    return keywords;
}

// Each test gets its own temporary directory for generated PPDs and a toolbox scope. SetUp stops
// the test before any PPD is parsed when tinctor_test::TinctorBundle() returns null.
class FeaturesTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_NE(tinctor_test::TinctorBundle(), nullptr); }

    // Builds a PPD from the given controls placed in group, writes it under a fresh name and
    // parses it. A parse failure is recorded without stopping the test and returns null, so
    // callers assert on the result before using it.
    std::unique_ptr<QalPPD> Parse(const std::string& controls, const std::string& group = "JxTinctor")
    {
        tinctor_test::PPDParts parts;
        parts.controls = controls;
        parts.group = group;
        // The pre-increment makes the names Color1.ppd, Color2.ppd and so on. Two PPDs parsed in
        // one test, as in the device-link test, therefore never share a file.
        auto ppd = panel_test::ParsePPD(mDir, "Color" + std::to_string(++mFiles) + ".ppd", MakePPD(parts));
        EXPECT_NE(ppd, nullptr);
        return ppd;
    }
    std::unique_ptr<QalPPD> Standard() { return Parse(tinctor_test::StandardControls()); }

    testsupport::TempDir mDir;
    int mFiles = 0;
    panel_test::ToolboxScope mToolbox;
};

// ---- Construction and settings ------------------------------------------------------------------

TEST_F(FeaturesTest, APPDWithoutExpertFeaturesBuildsNothing)
{
    // Neither PPD has an expert feature in the expert group. The first has only pane features, and
    // the second puts the expert popup into JxOther. Both must end in the not-supported error with
    // no list at all.
    struct Case
    {
        const char* name;
        std::string controls;
        std::string group;
        unsigned long error;
    } cases[] = {
        {"pane features only", ColorMode() + Popup("*QvBrightness", {"Normal"}), "JxTinctor", kTinctorNotSupportedErr},
        {"another group", Popup("*QvSimulation", {"SWOP"}, "", "JxOther"), "JxOther", kTinctorNotSupportedErr},
    };
    for (const Case& c : cases) {
        auto ppd = Parse(c.controls, c.group);
        ASSERT_NE(ppd, nullptr) << c.name;
        // These are the same arguments that build both lists in
        // ARefreshAtOnceBuildsTheExpertAndPaneLists. The lists would therefore exist here if the
        // PPD held the features.
        ExpertColorFeatures features(ppd.get(), false, nullptr, true, false, nullptr);
        EXPECT_EQ(features.getTinctorErr(), c.error) << c.name;
        EXPECT_EQ(features.getPaneFeatures(), nullptr) << c.name;
        EXPECT_EQ(features.getExpertColorFeatures(), nullptr) << c.name;
    }
    // A null PPD is a different failure from a PPD without the features: it gives the PPD init
    // error rather than not-supported.
    ExpertColorFeatures none(nullptr, false, nullptr, true, false, nullptr);
    EXPECT_EQ(none.getTinctorErr(), kTinctorPPDInitErr);
}

TEST_F(FeaturesTest, ARefreshAtOnceBuildsTheExpertAndPaneLists)
{
    auto ppd = Standard();
    ExpertColorFeatures features(ppd.get(), false, nullptr, true, false, nullptr);
    EXPECT_EQ(features.getTinctorErr(), kTinctorNoErr);
    // The expert list keeps the standard PPD's expert keywords in this order.
    EXPECT_EQ(Keywords(features.getExpertColorFeatures()),
              (std::vector<std::string>{"*QvSimulation", "*QvRGBOverride", "*QvSpotColors"}));
    // The pane list holds the two popups before the two booleans.
    EXPECT_EQ(Keywords(features.getPaneFeatures()),
              (std::vector<std::string>{"*QvBrightness", "*QvImageSmooth", "*QvSeparations", "*QvTrapping"}));
    // The lists came from the constructor on the calling thread, so no run id was ever handed out.
    EXPECT_EQ(features.currentRun(), 0u) << "no run was started";
}

TEST_F(FeaturesTest, TheServerNameIsKeptOnlyWithTwoWay)
{
    tinctor_test::ServerScope server;
    auto ppd = Standard();
    // The second argument is false, so the server name passed here is not kept. The list is then
    // read from the PPD, which the dynamic_cast and the empty server journal below both show.
    ExpertColorFeatures features(ppd.get(), false, "127.0.0.61", true, false, nullptr);
    EXPECT_FALSE(features.serverName());
    EXPECT_NE(dynamic_cast<TinctorPPDItemList*>(features.getExpertColorFeatures()), nullptr)
        << "refreshed from the PPD alone";
    EXPECT_TRUE(lyrica::sim::Journal().empty()) << "nothing asked of the server";
    // Turning two-way on keeps the name and drops the current list. The list is rebuilt only by
    // the next call, which has its last argument true.
    features.updateTinctorSettings(nullptr, true, "127.0.0.61", false);
    EXPECT_EQ(features.serverName(), std::optional<std::string>("127.0.0.61"));
    EXPECT_EQ(features.getExpertColorFeatures(), nullptr) << "a new server drops the list";
    features.updateTinctorSettings(nullptr, true, "127.0.0.61", true);
    EXPECT_NE(dynamic_cast<TinctorBIDIItemList*>(features.getExpertColorFeatures()), nullptr)
        << "two-way reads the server";
    // Turning two-way off again forgets the name even though the same address is passed.
    features.updateTinctorSettings(nullptr, false, "127.0.0.61", false);
    EXPECT_FALSE(features.serverName());
}

TEST_F(FeaturesTest, TheDeviceLinkFlagFollowsTheSpecialOption)
{
    auto plain = Standard();
    // The second PPD is the standard one plus a DeviceLink special option. It is parsed under its
    // own file name.
    auto linked = Parse(tinctor_test::StandardControls() + "*%QalSpecialOption *DeviceLink: True\n");
    ExpertColorFeatures features(plain.get(), false, nullptr, false, false, nullptr);
    EXPECT_FALSE(features.deviceLinks());
    features.setPPD(linked.get());
    EXPECT_TRUE(features.deviceLinks());
    features.setPPD(nullptr);
    // setPPD(nullptr) leaves the flag as the last non-null PPD set it.
    EXPECT_TRUE(features.deviceLinks()) << "a null model changes nothing";
}

// ---- Summary walks ------------------------------------------------------------------------------

TEST_F(FeaturesTest, ASummaryWalkPassesOverItemsWithoutALineAndStartsOverAfterTheEnd)
{
    auto ppd = Parse(Popup("*QvSimulation", {"NONE", "SWOP"}, "SWOP") + Popup("*QvRGBOverride", {"sRGB"}) +
                     Popup("*QvSpotColors", {"OFF", "ON"}, "ON"));
    ExpertColorFeatures features(ppd.get(), false, nullptr, true, false, nullptr);
    // Value 0 selects no option, and such an item has no summary line. The walk must skip
    // QvRGBOverride.
    features.getExpertColorFeatures()->findByKeyword("*QvRGBOverride")->setValue(0);
    auto walk = [&] {
        std::vector<std::string> lines;
        for (int i = 0; i < 5; ++i) {
            // Fresh strings are made for each call and released after it, so each line reads only
            // what that call wrote.
            CFMutableStringRef title = CFStringCreateMutable(nullptr, 0), value = CFStringCreateMutable(nullptr, 0);
            bool enabled = false;
            // A false return marks the end of the list. Title and value are read only when it
            // returns true.
            bool line = features.getExpertColorFeatureInfo(title, value, enabled);
            lines.push_back(line ? panel_test::Text(title) + "=" + panel_test::Text(value) : "end");
            CFRelease(title);
            CFRelease(value);
        }
        return lines;
    };
    // Worked sequence: three items, one of them skipped, give two lines, then "end" on the third
    // call, and the fourth call starts over at the first item.
    EXPECT_EQ(walk(), (std::vector<std::string>{"QvSimulation title=SWOP name", "QvSpotColors title=ON name", "end",
                                                "QvSimulation title=SWOP name", "QvSpotColors title=ON name"}));
    // The walk above stopped after the second round's second line. StartSummary puts it back on
    // the first item, whatever its position.
    features.StartSummary();
    EXPECT_EQ(walk().front(), "QvSimulation title=SWOP name");
}

// ---- Runs on the worker -------------------------------------------------------------------------

// Refreshes of a printer with two-way on, whose server work runs on the worker; the tests' server.
class RunTest : public FeaturesTest
{
protected:
    // FinishWindow records each finish as a (sender, run id) pair. The handler is given that
    // window, so its finishes land there.
    void SetUp() override
    {
        FeaturesTest::SetUp();
        mFinish = std::make_unique<tinctor_test::FinishWindow>();
        mHandler = std::make_unique<TinctorProgressHandler>(mFinish->window(), nullptr);
        mPPD = Standard();
    }
    // The features go first, ending any run they hold (see DestroyingTheFeaturesEndsAHeldRun).
    // Only then are the handler and the window it was given destroyed.
    void TearDown() override
    {
        mFeatures.reset();
        mHandler.reset();
        mFinish.reset();
    }
    // Not refreshed yet; from the server unless told otherwise.
    ExpertColorFeatures& Async(bool twoWay = true)
    {
        // The fourth argument is false, so nothing is built at construction; each test starts its
        // own refresh.
        mFeatures = std::make_unique<ExpertColorFeatures>(mPPD.get(), twoWay, "colour.test", false, true, mHandler.get());
        return *mFeatures;
    }

    tinctor_test::ServerScope mServer;
    std::unique_ptr<tinctor_test::FinishWindow> mFinish;
    std::unique_ptr<TinctorProgressHandler> mHandler;
    std::unique_ptr<QalPPD> mPPD;
    std::unique_ptr<ExpertColorFeatures> mFeatures;
};

TEST_F(RunTest, ThePPDsListComesAtOnceAndTheServersAfterItsRunsFinish)
{
    // RunHold keeps worker runs waiting until Release. Held() counts the runs waiting on it.
    tinctor_test::RunHold hold;
    ExpertColorFeatures& ppd = Async(false);
    // With two-way off, the list comes from the PPD on this thread. No run reaches the hold, yet a
    // finish is still posted with this handler as sender and this run's id.
    ppd.getExpertColorFeaturesAsync(nullptr);
    EXPECT_FALSE(ppd.isBusy()) << "the PPD alone needs no worker";
    EXPECT_EQ(hold.Held(), 0);
    EXPECT_EQ(Keywords(ppd.getExpertColorFeatures()).size(), 3u);
    ASSERT_TRUE(mFinish->Await()) << "its 'QvFe' all the same";
    ASSERT_EQ(mFinish->finishes().size(), 1u);
    EXPECT_EQ(mFinish->finishes()[0].first, mHandler.get());
    EXPECT_EQ(mFinish->finishes()[0].second, ppd.currentRun());
    // The hold is released before the server refresh, so that run goes straight through on the
    // worker.
    hold.Release();

    ExpertColorFeatures& server = Async();
    // This starts the server run. Its finish is the second one recorded, and it carries the run id
    // current after the call.
    server.updateTinctorSettings(nullptr, true, "colour.test", true);
    ASSERT_TRUE(mFinish->Await());
    ASSERT_EQ(mFinish->finishes().size(), 2u);
    EXPECT_EQ(mFinish->finishes()[1].second, server.currentRun());
    EXPECT_FALSE(server.isBusy());
    EXPECT_EQ(server.getTinctorErr(), kTinctorNoErr);
    EXPECT_NE(dynamic_cast<TinctorBIDIItemList*>(server.getExpertColorFeatures()), nullptr);
}

TEST_F(RunTest, NoListWhileARunIsBusy)
{
    tinctor_test::RunHold hold;
    ExpertColorFeatures& features = Async();
    features.getExpertColorFeaturesAsync(nullptr);
    // While the held run is busy, both the list and the summary walk answer as if there were no
    // list.
    EXPECT_TRUE(features.isBusy());
    EXPECT_EQ(features.getExpertColorFeatures(), nullptr);
    CFMutableStringRef title = CFStringCreateMutable(nullptr, 0), value = CFStringCreateMutable(nullptr, 0);
    bool enabled = true;
    EXPECT_FALSE(features.getExpertColorFeatureInfo(title, value, enabled));
    CFRelease(title);
    CFRelease(value);
    hold.Release();
    ASSERT_TRUE(mFinish->Await());
    EXPECT_NE(features.getExpertColorFeatures(), nullptr);
}

TEST_F(RunTest, ANewRefreshWhileARunIsBusyEndsItSilently)
{
    tinctor_test::RunHold hold;
    ExpertColorFeatures& features = Async();
    features.getExpertColorFeaturesAsync(nullptr);
    UInt32 first = features.currentRun();
    // A second refresh while the first is held hands out a new run id and ends the first run.
    features.getExpertColorFeaturesAsync(nullptr);
    UInt32 second = features.currentRun();
    EXPECT_NE(first, second);
    hold.Release();
    ASSERT_TRUE(mFinish->Await());
    // Pending events are drained before counting. A finish the first run posted late would show up
    // here as a second entry.
    toolbox::RunUntilIdle();
    ASSERT_EQ(mFinish->finishes().size(), 1u) << "only the new run's 'QvFe'";
    EXPECT_EQ(mFinish->finishes()[0].second, second);
    EXPECT_NE(features.getExpertColorFeatures(), nullptr);
}

TEST_F(RunTest, ACancelledRunPostsNothingAndLeavesNoList)
{
    tinctor_test::RunHold hold;
    ExpertColorFeatures& features = Async();
    features.getExpertColorFeaturesAsync(nullptr);
    // Cancelling returns noErr and clears the busy mark at once. The held run then posts no finish
    // within 0.2 seconds, builds no list and leaves no error behind.
    ASSERT_EQ(features.cancelExpertColorFeaturesAsync(), noErr);
    EXPECT_FALSE(features.isBusy());
    EXPECT_FALSE(mFinish->Await(0.2));
    EXPECT_TRUE(mFinish->finishes().empty());
    EXPECT_EQ(features.getExpertColorFeatures(), nullptr);
    EXPECT_EQ(features.getTinctorErr(), kTinctorNoErr) << "a cancelled run is no error";
}

TEST_F(RunTest, EndingAFinishedRunKeepsItsList)
{
    ExpertColorFeatures& features = Async();
    features.getExpertColorFeaturesAsync(nullptr);
    ASSERT_TRUE(mFinish->Await());
    // Cancelling after the finish has nothing left to stop, and the list built from the run stays.
    features.cancelExpertColorFeaturesAsync();
    EXPECT_NE(features.getExpertColorFeatures(), nullptr);
}

TEST_F(RunTest, TheHandlerOfARunIsForgottenOnlyAfterTheRunEnded)
{
    // A busy run is cancelled first.
    tinctor_test::RunHold hold;
    ExpertColorFeatures& features = Async();
    features.getExpertColorFeaturesAsync(nullptr);
    // Clearing the handler while a run is held cancels and joins that run, so isBusy is false at
    // once. After the release, no finish arrives.
    features.setProgressHandler(nullptr);
    EXPECT_FALSE(features.isBusy()) << "cancelled and joined";
    hold.Release();
    EXPECT_FALSE(mFinish->Await(0.2));

    // A run that cleared its busy mark but may still be posting its end is joined first, and
    // keeps its list.
    auto other = std::make_unique<TinctorProgressHandler>(mFinish->window(), nullptr);
    // The address is kept for comparison only, because the handler is destroyed before the finish
    // is checked.
    const void* sender = other.get();
    features.setProgressHandler(other.get());
    features.getExpertColorFeaturesAsync(nullptr);
    // The busy mark clears before the run has necessarily posted its finish. Switching handlers
    // right after this joins that run, so it posts through other before other is destroyed.
    while (features.isBusy())
        std::this_thread::yield();
    features.setProgressHandler(mHandler.get());
    other.reset();
    ASSERT_TRUE(mFinish->Await()) << "posted before the handler went";
    EXPECT_EQ(mFinish->finishes().back().first, sender);
    EXPECT_NE(features.getExpertColorFeatures(), nullptr);
}

TEST_F(RunTest, DestroyingTheFeaturesEndsAHeldRun)
{
    tinctor_test::RunHold hold;
    ExpertColorFeatures& features = Async();
    features.getExpertColorFeaturesAsync(nullptr);
    ASSERT_TRUE(features.isBusy());
    // Destroying the features while the run is held ends it. No finish is posted within 0.2
    // seconds.
    mFeatures.reset();
    EXPECT_FALSE(mFinish->Await(0.2));
}

// ---- Progress handler ---------------------------------------------------------------------------

class ProgressTest : public FeaturesTest
{
protected:
    void SetUp() override
    {
        FeaturesTest::SetUp();
        // Rect fields are top, left, bottom, right, giving a place 16 pixels high and 300 wide.
        Rect place{170, 20, 186, 320};
        // The pane gets its ID before the handler is constructed. The next test finds the
        // handler's arrows embedded in this pane.
        CreateUserPaneControl(mFinish.window(), &place, kControlSupportsEmbedding, &mPlace);
        ControlID id{'arro', 0};
        SetControlID(mPlace, &id);
        mHandler = std::make_unique<TinctorProgressHandler>(mFinish.window(), nullptr);
    }

    bool Shown() { return IsControlVisible(mHandler->indicator()->arrows()); }
    std::string Caption()
    {
        CFStringRef text = nullptr;
        // GetControlData copies out the caption's CFString reference, and Adopt takes that
        // reference over as text.
        GetControlData(mHandler->indicator()->captionControl(), 0, kControlStaticTextCFStringTag, sizeof text,
                       &text, nullptr);
        return panel_test::Adopt(text);
    }

    // Members are destroyed in reverse order, so mHandler goes before the window mFinish supplied
    // to it.
    tinctor_test::FinishWindow mFinish;
    ControlRef mPlace = nullptr;
    std::unique_ptr<TinctorProgressHandler> mHandler;
};

TEST_F(ProgressTest, ReportsDriveTheBusyIndicatorInsideItsPlace)
{
    ASSERT_NE(mHandler->indicator(), nullptr);
    ControlRef parent = nullptr;
    GetSuperControl(mHandler->indicator()->arrows(), &parent);
    EXPECT_EQ(parent, mPlace);
    EXPECT_FALSE(Shown());
    // Each report shows up only after RunUntilIdle has handled the events it posted. Every check
    // is therefore preceded by that call.
    EXPECT_EQ(mHandler->startProgress(kProgressConnecting, nullptr, 0), noErr);
    toolbox::RunUntilIdle();
    EXPECT_TRUE(Shown());
    CFStringRef connecting = ProgressHandler::getProgressString(kProgressConnecting);
    EXPECT_EQ(Caption(), panel_test::Adopt(connecting));
    // Updating with kProgressServerDone shows the handler's fallback caption.
    mHandler->updateProgress(kProgressServerDone, nullptr, 0);
    toolbox::RunUntilIdle();
    EXPECT_EQ(Caption(), "Getting features...") << "a code without a caption";
    mHandler->endProgress(kProgressServerDone, nullptr, 0);
    toolbox::RunUntilIdle();
    EXPECT_FALSE(Shown());
    // Starting with the same code shows the fallback for a start, which differs from the update's.
    mHandler->startProgress(kProgressServerDone, nullptr, 0);
    toolbox::RunUntilIdle();
    EXPECT_EQ(Caption(), "Contacting server ...");
}

TEST_F(ProgressTest, AnErrorHidesTheIndicatorIsKeptAndShowsNoAlert)
{
    mHandler->startProgress(kProgressConnecting, nullptr, 0);
    toolbox::RunUntilIdle();
    // An error hides the indicator, is recorded in lastError, and raises no alert or modal window.
    // reset clears the recorded code back to 0.
    EXPECT_EQ(mHandler->reportError(kTinctorConnErr, kProgressConnecting, nullptr, 0), noErr);
    toolbox::RunUntilIdle();
    EXPECT_FALSE(Shown());
    EXPECT_EQ(mHandler->lastError(), kTinctorConnErr);
    EXPECT_TRUE(toolbox::Alerts().empty());
    EXPECT_TRUE(toolbox::ModalWindows().empty());
    mHandler->reset();
    EXPECT_EQ(mHandler->lastError(), 0u);
}

TEST_F(ProgressTest, AfterACancelReportsAnswer1001AndPostNothingButErrors)
{
    mHandler->user_cancel();
    // After user_cancel, starting answers the user-cancel error and shows nothing. Errors are
    // still recorded.
    EXPECT_EQ(mHandler->startProgress(kProgressConnecting, nullptr, 0), kTinctorUserCancelErr);
    toolbox::RunUntilIdle();
    EXPECT_FALSE(Shown());
    mHandler->reportError(kTinctorConnErr, 0, nullptr, 0);
    EXPECT_EQ(mHandler->lastError(), kTinctorConnErr);
}

TEST_F(ProgressTest, AHandlerWithoutAWindowPostsNothing)
{
    TinctorProgressHandler handler(nullptr, nullptr);
    EXPECT_EQ(handler.indicator(), nullptr);
    EXPECT_EQ(handler.startProgress(kProgressConnecting, nullptr, 0), noErr);
    // With no window there is no indicator to post to. RunUntilIdle handles no events at all.
    EXPECT_EQ(toolbox::RunUntilIdle(), 0);
}

} // namespace
