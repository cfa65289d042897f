// The printer-information PDE object in a print dialog on the sample PPD, with the test servers and
// an address store of the test's own: the fixture of the suites that drive the panel as the print
// dialog does.
#pragma once

#include "PrinterInfoTestSupport.h"

#include "PrinterInfoThread.h"
#include "ProjectPDE.h"
#include "UI_Panel.h"
#include "UI_PrinterInfo.h"

#include "CFText.h"
#include "PDECalls.h"
#include "PanelCommand.h"
#include "PrintSession.h"

#include <lyr10/LyricaSimulation.h>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

namespace printerinfo_test {

using panel_test::SummaryLines;

constexpr Rect kWindow{40, 40, 600, 620};
constexpr Rect kPrint{520, 500, 540, 580};

// The sample PPD with extra lines.
inline std::string KorvoPPD(const std::string& extra = "")
{
    return testsupport::ReadFile(testsupport::SourcePath("samples/Korvo.ppd")) + extra;
}

// The panel on the sample PPD (UsePPD before Initialize takes another); Open starts the run of the
// stored address, if any.
class PDETest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(PrinterInfoBundle(), nullptr);
        UsePPD(KorvoPPD());
        mSession.emplace(mPPD);
        mPDE = std::make_unique<ProjectPDE>();
        ASSERT_TRUE(mPDE->Valid());
    }
    void TearDown() override
    {
        mPDE.reset();
        EXPECT_TRUE(toolbox::Failures().empty());
    }

    void UsePPD(const std::string& text, const std::string& name = "Korvo.ppd")
    {
        mPPD = mDir.file(name);
        ASSERT_TRUE(testsupport::WriteFile(mPPD, text));
    }
    OSStatus Initialize() { return panel_test::InitializePDE(*mPDE, mDialog.pane, mSession->get()); }
    // Opens the panel (the run its stored address starts, if any).
    void Open()
    {
        ASSERT_EQ(Initialize(), noErr);
        ASSERT_EQ(mPDE->Open(), noErr);
    }
    // Opens the panel on that address stored for the printer, two-way off.
    void OpenOn(const char* address)
    {
        mHome.WriteStore({{"Korvo", address, false}});
        Open();
    }
    void AwaitFinish()
    {
        toolbox::ActionResult finished = toolbox::RunUntilCommand(kPanelCommandFinished, 10);
        ASSERT_TRUE(finished.ok()) << finished.message;
    }
    // After a user action: its run may have ended while the action ran the main loop.
    void AwaitRun()
    {
        if (Pane().Worker()) AwaitFinish();
    }
    static size_t Count(const std::string& call)
    {
        size_t count = 0;
        for (const lyrica::sim::JournalEntry& entry : lyrica::sim::Journal())
            count += entry.call == call;
        return count;
    }
    ControlRef Find(OSType signature, SInt32 id) const
    {
        return toolbox::FindControl(mDialog.pane, signature, id);
    }
    ControlRef Refresh() const { return Find('cUpd', 1000); }
    UI_Panel& Pane() const { return *mPDE->Pane(); }
    UI_PrinterInfo& View() const { return *Pane().View(); }
    SummaryLines Summary() { return panel_test::SummaryOf(*mPDE); }
    // The strip's configure button, answered with that address in the dialog.
    void Configure(const std::string& address)
    {
        OKAnswerer answerer(address);
        toolbox::ActionResult clicked = toolbox::Click(Find('conf', 10));
        ASSERT_TRUE(clicked.ok()) << clicked.message;
    }

    panel_test::ToolboxScope mToolbox;
    ServerScope mServers;
    HomeScope mHome;
    testsupport::TempDir mDir;
    panel_test::Dialog mDialog{kPaneBounds, kWindow, kPrint};
    std::string mPPD;
    std::optional<panel_test::Session> mSession;
    std::unique_ptr<ProjectPDE> mPDE;
};

} // namespace printerinfo_test
