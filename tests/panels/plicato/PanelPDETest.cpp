// The frame's panel skeleton (PanelPDE) with a panel that records the steps the skeleton asks of
// it: which steps each entry takes in which order, what a failure tears down and what it keeps,
// and what each answers. The booklet bundle stands in for the panel's bundle.
#include "PlicatoTestSupport.h"

#include "PDECalls.h"
#include "PanelDialog.h"
#include "PrintSession.h"

#include "PDE/PDEIdentity.h"
#include "PanelPDE.h"
#include "PPDX/QalPPD.h"
#include "QalJobTicket.h"

#include <Platform/PrintFaults.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace {

using panel_test::Session;

// A data object that reaches its model when it goes: the model must still be there.
struct RecordedData
{
    // The destructor checks that the model still has controls. That fails the test if the skeleton
    // lets go of the model before the panel's data.
    explicit RecordedData(QalPPD& ppd) : model(ppd) {}
    ~RecordedData() { EXPECT_NE(model.GetControls(), nullptr); }
    QalPPD& model;
};

// Every hook the skeleton calls adds a word to the log. dataValid, paneBuilt, restoreStatus and
// writeStatus decide what MakeData, MakePane, RestoreSettings and WriteSettings answer.
class RecordingPanel : public PanelPDE
{
public:
    std::string log;
    bool dataValid = true;
    bool paneBuilt = true;
    OSStatus restoreStatus = noErr;
    OSStatus writeStatus = noErr;

    void PaneSize(unsigned long& width, unsigned long& height) { width = height = 100; }
    bool HasData() const { return mData != nullptr; }
    bool HasModel() const { return Model() != nullptr; }

private:
    // Words are separated by single spaces, giving logs such as "drop data restore(parsed) pane".
    void Note(const std::string& step) { log += (log.empty() ? "" : " ") + step; }
    bool MakeData(QalPPD& model) override
    {
        Note("data");
        // Data is built even when MakeData answers invalid. The skeleton must then drop it, which
        // the expected logs show as "drop data drop".
        mData = std::make_unique<RecordedData>(model);
        return dataValid;
    }
    OSStatus RestoreSettings(PrintSettingsTicket&, bool modelRestored) override
    {
        Note(modelRestored ? "restore(saved)" : "restore(parsed)");
        return restoreStatus;
    }
    bool MakePane(IBNibRef, ControlRef) override
    {
        Note("pane");
        return paneBuilt;
    }
    void BindPane() override { Note("bind"); }
    void DropData() override
    {
        Note("drop");
        mData.reset();
    }
    void ShowPane() override { Note("show"); }
    void HidePane() override { Note("hide"); }
    void CommitPane() override { Note("commit"); }
    OSStatus WriteSettings(QalJobTicket&, PrintSettingsTicket&) override
    {
        Note("write");
        return writeStatus;
    }
    bool SummaryLine(CFMutableStringRef title, CFMutableStringRef value, bool& more) override
    {
        // While data is held, exactly one line is given; the next call answers false and resets
        // mLines, so every SummaryOf starts again from the first line. Without data, no line is
        // given. The test checks this against step.data.
        if (!mData || mLines == 1) {
            mLines = 0;
            return more = false;
        }
        ++mLines;
        CFStringAppend(title, CFSTR("Title"));
        CFStringAppend(value, CFSTR("Value"));
        return more = true;
    }

    std::unique_ptr<RecordedData> mData;
    int mLines = 0;
};

class PanelPDETest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The bundle must load before a panel is built. Every scenario opens its own session on
        // the PPD written here.
        ASSERT_NE(plicato_test::PlicatoBundle(), nullptr);
        mPath = mDir.file("Booklet.ppd");
        ASSERT_TRUE(testsupport::WriteFile(mPath, plicato_test::MakePPD()));
        mDialog.emplace(plicato_test::kPaneBounds);
    }
    // Injected ticket faults are cleared so that they cannot reach the next test.
    void TearDown() override { platform::printing::ClearFaults(); }

    panel_test::ToolboxScope mToolbox;
    testsupport::TempDir mDir;
    std::string mPath;
    std::optional<panel_test::Dialog> mDialog;
};

TEST_F(PanelPDETest, EachEntryTakesThePanelsStepsInOrderAndAnswersItsOutcome)
{
    struct Step
    {
        const char* name;
        // call runs one entry of the skeleton and returns its answer.
        std::function<OSStatus(RecordingPanel&, Session&)> call;
        OSStatus answer;
        const char* log;   // the panel's steps during the call
        bool data, model;  // held after it
    };
    auto initialize = [this](RecordingPanel& p, Session& s) {
        return panel_test::InitializePDE(p, mDialog->pane, s.get());
    };
    // Sync's second argument chooses between a commit (false) and a rebuild (true).
    auto commit = [](RecordingPanel& p, Session& s) { return p.Sync(s.get(), false); };
    auto rebuild = [](RecordingPanel& p, Session& s) { return p.Sync(s.get(), true); };
    // Each scenario starts on a fresh session and panel. setUp, when given, sets the panel's
    // outcomes before the first step.
    const struct
    {
        const char* name;
        std::function<void(RecordingPanel&)> setUp;
        std::vector<Step> steps;
    } scenarios[] = {
        {"shown, committed, rebuilt, opened and closed",
         nullptr,
         {{"initialize", initialize, noErr, "drop data restore(parsed) pane", true, true},
          {"commit", commit, noErr, "commit write", true, true},
          {"rebuild", rebuild, noErr, "drop data restore(saved) bind show", true, true},
          {"open", [](RecordingPanel& p, Session&) { return p.Open(); }, noErr, "show", true, true},
          {"close", [](RecordingPanel& p, Session&) { return p.Close(); }, noErr, "hide", true, true}}},
        {"left out: the PPD lacks the panel's controls",
         [](RecordingPanel& p) { p.dataValid = false; },
         {{"initialize", initialize, kPanelDeclined, "drop data drop", false, false},
          {"commit", commit, noErr, "", false, false}}},
        {"left out: no pane",
         [](RecordingPanel& p) { p.paneBuilt = false; },
         {{"initialize", initialize, kPanelDeclined, "drop data restore(parsed) pane drop", false, false}}},
        {"a failed commit keeps everything, and the next one writes again",
         [](RecordingPanel& p) { p.writeStatus = -50; },
         {{"initialize", initialize, noErr, "drop data restore(parsed) pane", true, true},
          {"commit", commit, -50, "commit write", true, true},
          {"commit again", commit, -50, "commit write", true, true}}},
        {"a saved model the ticket refuses fails the commit and keeps everything",
         nullptr,
         {{"initialize", initialize, noErr, "drop data restore(parsed) pane", true, true},
          {"commit",
           [](RecordingPanel& p, Session& s) {
               // Ticket writes for this bundle fail with memFullErr. The panel's own write still
               // runs, so the log shows "commit write", but Sync answers the fault. Clearing the
               // fault before returning lets the next commit succeed.
               platform::printing::FailTicketSets(GetBundleID(), memFullErr);
               OSStatus answer = p.Sync(s.get(), false);
               platform::printing::ClearFaults();
               return answer;
           },
           memFullErr, "commit write", true, true},
          {"commit again", commit, noErr, "commit write", true, true}}},
        {"a failed rebuild tears down; a commit then fails until a rebuild succeeds",
         nullptr,
         {{"initialize", initialize, noErr, "drop data restore(parsed) pane", true, true},
          {"rebuild without controls",
           [](RecordingPanel& p, Session& s) {
               // This makes the rebuild's MakeData fail. The rebuild answers kPanelNoData, not the
               // kPanelDeclined of a failed initialize. The following commit runs no step and
               // answers kPMInvalidPDEContext.
               p.dataValid = false;
               return p.Sync(s.get(), true);
           },
           kPanelNoData, "drop data drop", false, false},
          {"commit", commit, kPMInvalidPDEContext, "", false, false},
          {"rebuild",
           [](RecordingPanel& p, Session& s) {
               p.dataValid = true;
               return p.Sync(s.get(), true);
           },
           noErr, "drop data restore(parsed) bind show", true, true},
          {"commit", commit, noErr, "commit write", true, true}}},
        {"a failed restore fails the rebuild",
         nullptr,
         {{"initialize", initialize, noErr, "drop data restore(parsed) pane", true, true},
          {"rebuild",
           [](RecordingPanel& p, Session& s) {
               p.restoreStatus = -1;
               return p.Sync(s.get(), true);
           },
           -1, "drop data restore(parsed) drop", false, false}}},
        {"a lost print-settings ticket: a commit keeps everything, a rebuild tears down",
         nullptr,
         {{"initialize", initialize, noErr, "drop data restore(parsed) pane", true, true},
          {"commit",
           [](RecordingPanel& p, Session& s) {
               // With the print-settings ticket gone, a commit calls no panel step and keeps
               // everything. A rebuild only drops. A Sync with no session answers
               // kPanelNoPrintSession.
               PMSessionSetDataInSession(s.get(), kPMPrintSettingsTicketKey, nullptr);
               return p.Sync(s.get(), false);
           },
           kPanelDeclined, "", true, true},
          {"rebuild", rebuild, kPanelDeclined, "drop", false, false},
          {"no session", [](RecordingPanel& p, Session&) { return p.Sync(nullptr, false); }, kPanelNoPrintSession, "",
           false, false}}},
    };
    for (const auto& scenario : scenarios) {
        SCOPED_TRACE(scenario.name);
        Session session(mPath);
        RecordingPanel panel;
        ASSERT_TRUE(panel.Valid());
        if (scenario.setUp) scenario.setUp(panel);
        for (const Step& step : scenario.steps) {
            SCOPED_TRACE(step.name);
            // The log is cleared before each step, so it holds only that step's own calls.
            panel.log.clear();
            EXPECT_EQ(step.call(panel, session), step.answer);
            EXPECT_EQ(panel.log, step.log);
            EXPECT_EQ(panel.HasData(), step.data);
            EXPECT_EQ(panel.HasModel(), step.model);
            // The summary shows whether data is held: one line with data, none without.
            panel_test::SummaryLines lines = panel_test::SummaryOf(panel);
            EXPECT_EQ(lines.size(), step.data ? 1u : 0u);
        }
    }
}

}  // namespace
