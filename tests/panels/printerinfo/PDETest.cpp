// The printer-information PDE object and its pane with a print session, the test servers and an
// address store of the test's own, driven as the user does: when the panel is left out, the
// pane's controls, the PPD's switches, opening with and without a stored address, the summary,
// entering an address in the strip's dialog (stored, the two-way flag kept), the Refresh button,
// commands of others and of ended runs passed on, a hung run ended at once by a new address, an
// unreachable server or one that stops answering, opening and closing twice and a run that ends
// while the pane is closed, the commit, a failed reinitializing Sync, and two dialogs in one
// process.
#include "PDEFixture.h"

#include "PDEData.h"
#include "PrinterInfoProgressHandler.h"
#include "PrinterInfoThread.h"
#include "ProjectPDE.h"
#include "UI_Panel.h"
#include "UI_PrinterInfo.h"

#include "CFText.h"
#include "PDECalls.h"
#include "PrintSession.h"

#include "PDE/PDEIdentity.h"
#include "PanelCommand.h"
#include "UI_ChasingArrows.h"
#include "UI_IPAddressPanel.h"

#include <lyr10/LyricaSimulation.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

namespace {

using namespace printerinfo_test;
using panel_test::Adopt;
using panel_test::ItemText;
using panel_test::SummaryLines;

TEST_F(PDETest, ThePaneGoesIntoTheUserPane)
{
    ASSERT_EQ(Initialize(), noErr);
    unsigned long width = 0, height = 0;
    mPDE->PaneSize(width, height);
    EXPECT_EQ(width, 525u);
    EXPECT_EQ(height, 200u);
    EXPECT_EQ(panel_test::Text(mPDE->Title()), "Printer Info");
    ASSERT_NE(mPDE->Pane(), nullptr);
    EXPECT_NE(Find('UseR', 1000), nullptr);
    EXPECT_NE(Find('arro', 1), nullptr);
    EXPECT_NE(Refresh(), nullptr);
    // The strip, built over its place, with the fixed two-way label.
    EXPECT_TRUE(Pane().Strip()->isInitialised());
    EXPECT_NE(Find('conf', 10), nullptr);
    EXPECT_EQ(Find('bidi', 10), nullptr);
    EXPECT_EQ(Find('User', 101), nullptr);
    // Laid out from the user pane's top left corner; the pane grew to hold it all.
    EXPECT_EQ(BoundsOf(Find('UseR', 1000)).top, kPaneBounds.top + 82);
    EXPECT_EQ(BoundsOf(Find('UseR', 1000)).left, kPaneBounds.left);
    EXPECT_EQ(BoundsOf(mDialog.pane).bottom, kPaneBounds.top + 420);
}

TEST_F(PDETest, APPDTheBundleDoesNotListLeavesThePanelOut)
{
    std::string text = KorvoPPD();
    text.replace(text.find("\"KORVO.PPD\""), 11, "\"OTHER.PPD\"");
    UsePPD(text, "Other.ppd");
    mSession.emplace(mPPD);
    EXPECT_EQ(Initialize(), 1);
    EXPECT_EQ(mPDE->Pane(), nullptr);
    EXPECT_EQ(mPDE->Data(), nullptr);
    UInt32 count = 0;
    CountSubControls(mDialog.pane, &count);
    EXPECT_EQ(count, 0u);
}

struct SwitchCase
{
    const char* name;
    const char* lines;
    bool hideToner;
    bool binPaperLevel;
};
std::ostream& operator<<(std::ostream& out, const SwitchCase& c)
{
    return out << c.name;
}

class SwitchTest : public PDETest, public ::testing::WithParamInterface<SwitchCase>
{
};

TEST_P(SwitchTest, SpecialOptionsOfThePPD)
{
    UsePPD(KorvoPPD(GetParam().lines));
    mSession.emplace(mPPD);
    ASSERT_EQ(Initialize(), noErr);
    EXPECT_EQ(mPDE->Data()->HideToner(), GetParam().hideToner);
    EXPECT_EQ(mPDE->Data()->BinPaperLevel(), GetParam().binPaperLevel);
}

INSTANTIATE_TEST_SUITE_P(
    Options, SwitchTest,
    ::testing::Values(
        SwitchCase{"None", "", false, false},
        SwitchCase{"HideToner", "*%QalSpecialOption *QvConsumableHideToner: True\n", true, false},
        SwitchCase{"BinPaperLevel", "*%QalSpecialOption *QvConsumableBinPaperLevel: True\n", false, true},
        SwitchCase{"Both",
                   "*%QalSpecialOption *QvConsumableHideToner: True\n"
                   "*%QalSpecialOption *QvConsumableBinPaperLevel: True\n",
                   true, true},
        // Only the whole keyword counts.
        SwitchCase{"Longer", "*%QalSpecialOption *QvConsumableHideTonerBars: True\n", false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PDETest, OpeningWithAStoredAddressRefreshesAtOnce)
{
    OpenOn("info.test");
    ASSERT_NE(Pane().Worker(), nullptr);
    EXPECT_FALSE(IsControlEnabled(Refresh()));
    EXPECT_EQ(toolbox::Click(Refresh()).status, errControlHiddenOrDisabled);
    EXPECT_STREQ(View().AddressText(), "info.test");
    EXPECT_EQ(Pane().Strip()->address(), "info.test");

    AwaitFinish();
    EXPECT_EQ(Pane().Worker(), nullptr);
    EXPECT_TRUE(IsControlEnabled(Refresh()));
    EXPECT_EQ(TextOf(Find(0, 130)), "Tray 1 (Plain Paper)");
    EXPECT_EQ(Summary(), (SummaryLines{{"Toner Levels", "C 72%, M 45%, Y 8%, K ???, N/F 50%"},
                                       {"Tray 1 (Plain Paper)", "75%"},
                                       {"Tray 2 (Letterhead)", "0%"},
                                       {"Tray 3 (Transparency)", "100%"},
                                       {"Tray 4 (Heavy)", " 5%"}}));
    // The summary starts over each time.
    EXPECT_EQ(Summary().size(), 5u);

    // Refresh runs again.
    ASSERT_TRUE(toolbox::Click(Refresh()).ok());
    AwaitRun();
    EXPECT_EQ(Count("INIT_connect"), 2u);
    EXPECT_TRUE(IsControlEnabled(Refresh()));
}

// A printer without toner data: its trays alone make the summary.
TEST_F(PDETest, TheSummaryOfTraysWithoutToner)
{
    OpenOn("trays.test");
    AwaitFinish();
    EXPECT_EQ(View().ColorantCount(), 0);
    EXPECT_EQ(Summary(), (SummaryLines{{"Tray 1 (Plain Paper)", "75%"}, {"Bypass (Envelope)", "0%"}}));
    EXPECT_FALSE(Visible(Find(0, 200)));
}

TEST_F(PDETest, WithoutAStoredAddressNothingRunsAndConfigureIsPosted)
{
    mHome.WriteStore({{"Other Printer", "info.test", true}});
    Open();
    EventLog log(mDialog.window);
    toolbox::RunUntilIdle();
    EXPECT_EQ(log.events(), (std::vector<std::string>{"conf"}));
    EXPECT_EQ(log.senders(), (std::vector<const void*>{mPDE->Pane()}));
    EXPECT_EQ(Pane().Worker(), nullptr);
    EXPECT_FALSE(IsControlEnabled(Refresh()));
    EXPECT_EQ(Summary(), (SummaryLines{{"N/A", "N/A"}}));
    EXPECT_EQ(toolbox::BeepCount(), 0);
    EXPECT_TRUE(toolbox::ModalWindows().empty());
}

// The user's address goes into the store (plistlib reads it back) and a refresh starts.
TEST_F(PDETest, AnEnteredAddressIsStoredAndRefreshes)
{
    Open();
    Configure("info.test");
    AwaitRun();
    EXPECT_EQ(mHome.ReadStore(), (std::vector<std::string>{"Korvo|info.test|False"}));
    EXPECT_EQ(View().TrayCount(), 4);
    EXPECT_EQ(Pane().Strip()->address(), "info.test");
    EXPECT_EQ(Pane().Strip()->ChangedState(), 0u);
}

// The two-way flag is the colour panel's switch: the store keeps it; the name keeps its spelling.
TEST_F(PDETest, AnEnteredAddressKeepsTheStoredTwoWayFlag)
{
    mHome.WriteStore({{"KORVO", "empty.test", true}, {"Other", "other.test", false}});
    Open();
    AwaitFinish();
    Configure("info.test");
    AwaitRun();
    EXPECT_EQ(mHome.ReadStore(),
              (std::vector<std::string>{"KORVO|info.test|True", "Other|other.test|False"}));
}

// The colour pane shares the window: a 'QvFe' of another sender, or of an earlier run, goes on
// to the other handlers.
TEST_F(PDETest, FinishesOfOthersArePassedOn)
{
    OpenOn("hung.test");
    ASSERT_TRUE(AwaitWaitingCall());
    int other = 0;
    PostPanelCommand(mDialog.window, kPanelCommandFinished, &other, Pane().Worker()->Run());
    toolbox::RunUntilIdle();
    EXPECT_EQ(Pane().LastStatus(), eventNotHandledErr);
    PostPanelCommand(mDialog.window, kPanelCommandFinished, Pane().ProgressHandler(),
                     Pane().Worker()->Run() + 1);
    toolbox::RunUntilIdle();
    EXPECT_EQ(Pane().LastStatus(), eventNotHandledErr);
    EXPECT_NE(Pane().Worker(), nullptr);
    EXPECT_FALSE(IsControlEnabled(Refresh()));
}

// A new address ends the hung run at once (its connection aborted; the clock never moves), with
// no error told, and the new run shows its server.
TEST_F(PDETest, ANewAddressEndsAHungRunAtOnce)
{
    OpenOn("hung.test");
    ASSERT_TRUE(AwaitWaitingCall());
    Configure("info.test");
    // The join in Configure returned, the clock standing still: the hung request was aborted. (The
    // new run may already wait for its own answers, so the waiting calls aren't counted here.)
    std::vector<lyrica::sim::JournalEntry> journal = lyrica::sim::Journal();
    EXPECT_TRUE(std::any_of(journal.begin(), journal.end(), [](const lyrica::sim::JournalEntry& e) {
        return e.call == "DEV_getMessages" && e.status != 0;
    }));
    AwaitRun();
    EXPECT_EQ(View().TrayCount(), 4);
    EXPECT_TRUE(View().IsConnected());
    EXPECT_EQ(toolbox::BeepCount(), 0);
    // The address dialog only: no alert.
    EXPECT_EQ(toolbox::ModalWindows().size(), 1u);
    EXPECT_TRUE(IsControlEnabled(Refresh()));
}

// A refresh while the ended run's reports still wait in the queue: the pane drops them, so the
// error of a run nobody waits for any more is never told, and only the new run's 'QvFe' is taken.
TEST_F(PDETest, ARunStoppedBeforeItsReportsArrivedShowsNone)
{
    OpenOn("nowhere.test");
    EventLog log(mDialog.window);
    Pane().Worker()->join(); // it failed at once; nothing it posted has been handled
    const UInt64 taken = toolbox::CommandsTaken(kPanelCommandFinished);
    View().SetAddressText("info.test");
    Pane().UpdatePrinterInfoUI();
    AwaitFinish();
    EXPECT_EQ(log.events(), (std::vector<std::string>{"start 1", "error 0 0", "update 5", "end 0", "QvFe", "start 1",
                                                      "update 8", "update 5", "end 0", "QvFe"}));
    EXPECT_EQ(toolbox::CommandsTaken(kPanelCommandFinished), taken + 1);
    EXPECT_EQ(toolbox::BeepCount(), 0);
    EXPECT_TRUE(toolbox::ModalWindows().empty());
    EXPECT_FALSE(Visible(Pane().ProgressHandler()->indicator()->arrows()));
    EXPECT_EQ(View().TrayCount(), 4);
}

// The 'QvFe' of a stopped run reaches the pane, which passes it on; waiting for a finish then
// ends at its bound instead of hanging (the new run waits on a hung server).
TEST_F(PDETest, AWaitForAStaleFinishEndsAtItsBound)
{
    OpenOn("nowhere.test");
    Pane().Worker()->join();
    View().SetAddressText("hung.test");
    Pane().UpdatePrinterInfoUI();
    toolbox::ActionResult stale = toolbox::RunUntilCommand(kPanelCommandFinished, 0.2);
    EXPECT_EQ(stale.status, eventLoopTimedOutErr);
    EXPECT_EQ(Pane().LastStatus(), eventNotHandledErr);
    EXPECT_NE(Pane().Worker(), nullptr);
    EXPECT_FALSE(IsControlEnabled(Refresh()));
    EXPECT_EQ(toolbox::BeepCount(), 0);
}

// From a server that answered to an address that does not: nothing of the first server stays
// beside the grey icon, from the refresh's start on.
TEST_F(PDETest, ANewAddressClearsWhatTheServerBeforeSaid)
{
    OpenOn("jam.test");
    AwaitFinish();
    ASSERT_EQ(TextOf(Find('StaT', 1002)), "Paper jam in tray 2");
    ASSERT_TRUE(Visible(Find('Stat', 0)));
    OKAnswerer answerer;
    View().SetAddressText("hung.test");
    Pane().UpdatePrinterInfoUI();
    EXPECT_EQ(TextOf(Find('StaT', 1002)), "");
    Configure("nowhere.test");
    AwaitRun();
    EXPECT_EQ(toolbox::BeepCount(), 1);
    EXPECT_FALSE(View().IsConnected());
    EXPECT_EQ(TextOf(Find('StaT', 1002)), "");
    EXPECT_TRUE(Visible(Find('Stat', 1)));
    EXPECT_FALSE(Visible(Find('Stat', 0)));
    EXPECT_EQ(Summary(), (SummaryLines{{"N/A", "N/A"}}));
}

// The server stops answering after the colorant count: the alert, the not-connected state, and
// nothing read before the failure shown or summarised.
TEST_F(PDETest, AServerThatStopsAnsweringIsToldAndShowsNothing)
{
    mHome.WriteStore({{"Korvo", "info.test", false}});
    lyrica::sim::FaultRule rule;
    rule.call = "ATTR_getAttributeValues";
    rule.occurrence = 2;
    rule.action = lyrica::sim::FaultAction::Drop;
    lyrica::sim::AddFaultRule(rule);
    OKAnswerer answerer;
    Open();
    AwaitFinish();
    EXPECT_EQ(toolbox::BeepCount(), 1);
    EXPECT_EQ(toolbox::ModalWindows().size(), 1u);
    EXPECT_FALSE(View().IsConnected());
    EXPECT_TRUE(Visible(Find('Stat', 1)));
    EXPECT_EQ(TextOf(Find('StaT', 1002)), "");
    EXPECT_FALSE(Visible(Find(0, 200)));
    EXPECT_FALSE(Visible(Find(0, 130)));
    EXPECT_EQ(Summary(), (SummaryLines{{"N/A", "N/A"}}));
}

// Open and Close come twice: one handler, one refresh a click; closed, the pane takes no clicks;
// opened again, it refreshes.
TEST_F(PDETest, OpeningAndClosingTwice)
{
    OpenOn("info.test");
    ASSERT_EQ(mPDE->Open(), noErr);
    AwaitRun();
    EXPECT_EQ(View().TrayCount(), 4);
    lyrica::sim::ClearJournal();
    ASSERT_TRUE(toolbox::Click(Refresh()).ok());
    AwaitRun();
    EXPECT_EQ(Count("INIT_connect"), 1u);

    ASSERT_EQ(mPDE->Close(), noErr);
    ASSERT_EQ(mPDE->Close(), noErr);
    EXPECT_EQ(toolbox::Click(Refresh()).status, errControlHiddenOrDisabled);
    EXPECT_EQ(Summary().size(), 5u);

    lyrica::sim::ClearJournal();
    ASSERT_EQ(mPDE->Open(), noErr);
    AwaitRun();
    EXPECT_EQ(Count("INIT_connect"), 1u);
    EXPECT_TRUE(IsControlEnabled(Refresh()));
    EXPECT_EQ(Summary().size(), 5u);
}

// Closed while its run waits for the server: the run ends while the pane is hidden, its finish is
// taken all the same (the summary has the server's answer), and the hidden pane is not drawn.
TEST_F(PDETest, ARunThatEndsWhileClosedIsKept)
{
    OpenOn("slow.test");
    ASSERT_TRUE(AwaitWaitingCall());
    ASSERT_EQ(mPDE->Close(), noErr);
    const std::string label = TextOf(Find(0, 130));
    ASSERT_TRUE(AwaitFinishAdvancing(toolbox::CommandsTaken(kPanelCommandFinished)));
    EXPECT_EQ(Pane().Worker(), nullptr);
    EXPECT_TRUE(View().IsConnected());
    EXPECT_EQ(Summary(), (SummaryLines{{"Toner Levels", "K 30%"}, {"Tray 1 (Plain Paper)", "60%"}}));
    EXPECT_EQ(TextOf(Find(0, 130)), label);
    EXPECT_TRUE(IsControlEnabled(Refresh()));

    // Opened again, it shows the server afresh.
    ASSERT_EQ(mPDE->Open(), noErr);
    ASSERT_TRUE(AwaitFinishAdvancing(toolbox::CommandsTaken(kPanelCommandFinished)));
    EXPECT_EQ(TextOf(Find('StaT', 1002)), "Warming up");
    EXPECT_EQ(TextOf(Find(0, 130)), "Tray 1 (Plain Paper)");
}

TEST_F(PDETest, AnUnreachableServerIsToldAndShownAsNotConnected)
{
    mHome.WriteStore({{"Korvo", "nowhere.test", false}});
    OKAnswerer answerer;
    Open();
    AwaitFinish();
    EXPECT_EQ(toolbox::BeepCount(), 1);
    ASSERT_EQ(toolbox::ModalWindows().size(), 1u);
    EXPECT_EQ(toolbox::ModalWindows()[0].texts.size(), 2u);
    EXPECT_FALSE(View().IsConnected());
    EXPECT_TRUE(Visible(Find('Stat', 1)));
    EXPECT_TRUE(IsControlEnabled(Refresh()));
    EXPECT_EQ(Summary(), (SummaryLines{{"N/A", "N/A"}}));
}

// The panel has no PostScript: no job-ticket file; the model is saved under the bundle identifier.
TEST_F(PDETest, ACommitSavesTheModelAndNoJobTicket)
{
    ASSERT_EQ(Initialize(), noErr);
    EXPECT_EQ(mPDE->Sync(mSession->get(), false), noErr);
    std::string bundleID = panel_test::Text(GetBundleID());
    EXPECT_EQ(ItemText(mSession->printSettings(), bundleID), "data");
    EXPECT_EQ(ItemText(mSession->printSettings(), "Qal.PSData." + bundleID), "<none>");
}

// A PPD the bundle does not list, met at a reinitializing Sync: pane, data and model go together,
// the running worker first; the next good Sync brings them back and the shown pane refreshes.
TEST_F(PDETest, AReinitializingSyncWithAnUnlistedPPDTearsDown)
{
    OpenOn("hung.test");
    ASSERT_TRUE(AwaitWaitingCall());
    std::string text = KorvoPPD();
    text.replace(text.find("\"KORVO.PPD\""), 11, "\"OTHER.PPD\"");
    std::string other = mDir.file("Other.ppd");
    ASSERT_TRUE(testsupport::WriteFile(other, text));
    mSession->SetPPD(other);
    EXPECT_EQ(mPDE->Sync(mSession->get(), true), -108);
    EXPECT_EQ(mPDE->Data(), nullptr);
    EXPECT_EQ(Pane().Worker(), nullptr);
    EXPECT_EQ(lyrica::sim::WaitingCalls(), 0u);
    EXPECT_FALSE(View().IsConnected());
    CFArrayRef titles = nullptr, values = nullptr;
    EXPECT_EQ(mPDE->GetSummaryText(&titles, &values), noErr);
    EXPECT_EQ(titles, nullptr);
    EXPECT_EQ(mPDE->Sync(mSession->get(), false), kPMInvalidPDEContext);

    mHome.WriteStore({{"Korvo", "info.test", false}});
    mSession->SetPPD(mPPD);
    EXPECT_EQ(mPDE->Sync(mSession->get(), true), noErr);
    ASSERT_NE(mPDE->Data(), nullptr);
    EXPECT_EQ(mPDE->Data()->InfoView(), Pane().View());
    AwaitFinish();
    EXPECT_EQ(Summary().size(), 5u);
}

TEST_F(PDETest, TerminatingDuringAHungRunEndsItAtOnce)
{
    OpenOn("hung.test");
    ASSERT_TRUE(AwaitWaitingCall());
    mPDE.reset();
    EXPECT_EQ(lyrica::sim::WaitingCalls(), 0u);
    EXPECT_EQ(lyrica::sim::OpenConnections(), 0u);
    toolbox::RunUntilIdle();
    EXPECT_EQ(toolbox::BeepCount(), 0);
}

// Each pane's draw procedure draws its own view, also with two dialogs in one process.
TEST_F(PDETest, TwoDialogsDrawTheirOwnViews)
{
    OpenOn("info.test");
    AwaitFinish();
    panel_test::Dialog second(kPaneBounds, kWindow, kPrint);
    panel_test::Session secondSession(mPPD);
    {
        ProjectPDE pde;
        ASSERT_EQ(panel_test::InitializePDE(pde, second.pane, secondSession.get()), noErr);
        mHome.WriteStore({{"Korvo", "jam.test", false}});
        ASSERT_EQ(pde.Open(), noErr);
        AwaitFinish();
        EXPECT_EQ(pde.Pane()->View()->TrayCount(), 1);

        toolbox::ClearDrawLog(GetWindowPort(mDialog.window));
        toolbox::ClearDrawLog(GetWindowPort(second.window));
        Draw1Control(Find('UseR', 1000));
        // The first dialog's four trays, drawn in the first dialog only.
        EXPECT_EQ(Ops(mDialog.window, "frameRect").size(), 4u + 5u);
        EXPECT_TRUE(Ops(second.window, "frameRect").empty());
    }
}

} // namespace
