// Translated tray and media names from servers that send them in Mac Roman and in UTF-8
// (tests/fixtures/server/texts.plist), in process and over loopback: the pane and the summary show
// them exactly.
#include "PrinterInfoTestSupport.h"

#include "ProjectPDE.h"
#include "UI_Panel.h"
#include "UI_PrinterInfo.h"

#include "PDECalls.h"
#include "PrintSession.h"

#include "PanelCommand.h"

#include <lyr10/LyricaSimulation.h>

#include <gtest/gtest.h>

#include <optional>

namespace {

using namespace printerinfo_test;

// The window and the second rectangle handed to panel_test::Dialog together with kPaneBounds; each
// Rect is top, left, bottom, right.
constexpr Rect kWindow{40, 40, 600, 620};
constexpr Rect kPrint{520, 500, 540, 580};

struct TextsCase
{
    const char* name;
    const char* host;
};

std::ostream& operator<<(std::ostream& out, const TextsCase& c)
{
    return out << c.name;
}

// Members are built before SetUp runs, so the toolbox, the freshly loaded servers and the private
// HOME exist before the texts fixture is loaded on top of them; they are torn down in reverse, the
// toolbox scope last.
class ServerTextsTest : public ::testing::TestWithParam<TextsCase>
{
protected:
    void SetUp() override
    {
        ASSERT_NE(PrinterInfoBundle(), nullptr);
        std::string error;
        // Adds the Mac Roman and UTF-8 servers to those ServerScope loaded; a failed load reports
        // the loader's message.
        ASSERT_TRUE(lyrica::sim::LoadFixture(testsupport::SourcePath("tests/fixtures/server/texts.plist"), &error))
            << error;
        mPPD = mDir.file("Korvo.ppd");
        // The sample PPD is copied into the test's own folder, and the session is opened on that
        // copy.
        ASSERT_TRUE(testsupport::WriteFile(mPPD, testsupport::ReadFile(testsupport::SourcePath("samples/Korvo.ppd"))));
        mSession.emplace(mPPD);
        mPDE = std::make_unique<ProjectPDE>();
        ASSERT_TRUE(mPDE->Valid());
    }
    void TearDown() override
    {
        // The PDE goes first, so anything its teardown records is counted by the failure check.
        mPDE.reset();
        EXPECT_TRUE(toolbox::Failures().empty());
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

TEST_P(ServerTextsTest, TrayAndMediaNamesAreShownExactly)
{
    // The store ties the printer Korvo to the case's host, so opening the panel connects there.
    mHome.WriteStore({{"Korvo", GetParam().host, false}});
    ASSERT_EQ(panel_test::InitializePDE(*mPDE, mDialog.pane, mSession->get()), noErr);
    ASSERT_EQ(mPDE->Open(), noErr);
    ASSERT_TRUE(toolbox::RunUntilCommand(kPanelCommandFinished, 10).ok());
    ASSERT_TRUE(mPDE->Pane()->View()->IsConnected());
    EXPECT_EQ(TextOf(toolbox::FindControl(mDialog.pane, 0, 130)), "Fach für Karton (Normalpapier weiß)");
    panel_test::SummaryLines summary = panel_test::SummaryOf(*mPDE);
    // One toner line and one line per tray: two trays give three lines.
    ASSERT_EQ(summary.size(), 3u);
    EXPECT_EQ(summary[1], (std::pair<std::string, std::string>{"Fach für Karton (Normalpapier weiß)", " 50%"}));
    EXPECT_EQ(summary[2], (std::pair<std::string, std::string>{"Bac à papier épais (Glänzend)", " 25%"}));
    EXPECT_EQ(toolbox::BeepCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Servers, ServerTextsTest,
                         ::testing::Values(TextsCase{"MacRoman", "roman.test"}, TextsCase{"UTF8", "utf8.test"},
                                           TextsCase{"UTF8OverLoopback", "utf8-loop.test"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
