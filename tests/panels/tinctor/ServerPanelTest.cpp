// The colour panel against print servers that never answer the connect, in process (a hung
// connect) and over loopback (a silent one): the run waits in the connect itself, and each way of
// ending it (the switch going off, a new address, a refresh at the next Show, Terminate, a
// reinitializing Sync) returns within the abort bound, the clock standing still, and the panel
// goes on as usual. And against servers that send their translated colour features and options in
// Mac Roman and in UTF-8 (tests/fixtures/server/texts.plist), in process and over loopback: the
// summary shows them exactly.
#include "ExpertColorFeatures.h"
#include "TinctorData.h"
#include "TinctorPDE.h"
#include "TinctorTestSupport.h"
#include "UI_Panel.h"

#include "AbortSteps.h"
#include "TextServers.h"
#include "CFText.h"
#include "PDECalls.h"
#include "PanelCommand.h"
#include "PanelDialog.h"
#include "PrintSession.h"
#include "UI_IPAddressPanel.h"

#include <HIToolbox/Records.h>
#include <HIToolbox/UserActions.h>
#include <Platform/HostResolver.h>
#include <lyr10/LyricaSimulation.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <tuple>
#include <utility>

namespace {

constexpr Rect kPaneBounds{10, 20, 210, 545};

// A print dialog with the colour panel on the usual colour roll-down, the servers of
// tests/fixtures/server/texts.plist with the fixture's host-name resolver, and a store of the
// test's own.
class ServerPanelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(tinctor_test::TinctorBundle(), nullptr);
        lyrica::sim::Reset();
        std::string error;
        ASSERT_TRUE(lyrica::sim::LoadFixture(servertest::TextsFixturePath(), &error)) << error;
        platform::SetHostResolver(lyrica::sim::ResolveFixtureHost);
        tinctor_test::PPDParts parts;
        // The summary lists a server feature only where the PPD has the feature the job sends.
        parts.controls = tinctor_test::StandardControls() + tinctor_test::Popup("*QvPureBlack", {"OFF", "ON"}, "OFF");
        // An ISOLatin1 PPD: the server's names reach the model whatever the PPD's own encoding.
        std::string ppd = tinctor_test::MakePPD(parts);
        mPath = mDir.file("Color.ppd");
        ASSERT_TRUE(testsupport::WriteFile(mPath, ppd));
        mDialog.emplace(kPaneBounds);
        mSession.emplace(mPath);
        mPDE = std::make_unique<TinctorPDE>();
        ASSERT_TRUE(mPDE->Valid());
    }
    void TearDown() override
    {
        mPDE.reset();
        EXPECT_EQ(lyrica::sim::OpenConnections(), 0u);
        EXPECT_EQ(lyrica::sim::OutstandingBlocks(), 0u);
        EXPECT_EQ(lyrica::sim::WaitingCalls(), 0u);
        platform::SetHostResolver(nullptr);
        lyrica::sim::Reset();
        EXPECT_TRUE(toolbox::Failures().empty());
    }

    // Opens the panel with two-way on for the stored address; its run starts.
    void OpenOn(const char* host)
    {
        mHome.Store("Korvo", host, true);
        ASSERT_EQ(panel_test::InitializePDE(*mPDE, mDialog->pane, mSession->get()), noErr);
        ASSERT_EQ(mPDE->Open(), noErr);
    }
    // Lets a run that is still going end (its 'QvFe' may have been handled already).
    void AwaitRun()
    {
        if (!mPDE->Pane()->CanHandle()) {
            ASSERT_TRUE(toolbox::RunUntilCommand(kPanelCommandFinished, 10).ok());
        }
        ASSERT_TRUE(mPDE->Pane()->CanHandle());
    }
    // The summary shows the server's features.
    bool IsServerList()
    {
        const std::vector<std::string> summary = Summary();
        return std::any_of(summary.begin(), summary.end(),
                           [](const std::string& line) { return line.rfind("Reines Schwarz", 0) == 0; });
    }
    std::vector<std::string> Summary()
    {
        return panel_test::SummaryTexts(*mPDE);
    }

    panel_test::ToolboxScope mToolbox;
    tinctor_test::HomeScope mHome;
    testsupport::TempDir mDir;
    std::string mPath;
    std::optional<panel_test::Dialog> mDialog;
    std::optional<panel_test::Session> mSession;
    std::unique_ptr<TinctorPDE> mPDE;
};

enum class Ending
{
    SwitchOff,
    NewAddress,
    Refresh,
    Terminate,
    Sync,
};

// A server whose connect is held (by a hang in process, by silence over loopback), stored by its
// address.
struct HeldServer
{
    const char* name;
    const char* address;
    const char* hostName;
    lyrica::sim::FaultAction action;
};

std::ostream& operator<<(std::ostream& out, const HeldServer& server)
{
    return out << server.name;
}

const HeldServer kHeldServers[] = {
    {"Hung", "127.0.0.91", "roman.test", lyrica::sim::FaultAction::Hang},
    {"Silent", "127.0.0.93", "utf8-loop.test", lyrica::sim::FaultAction::Silence}};

const std::pair<const char*, Ending> kEndings[] = {{"SwitchOff", Ending::SwitchOff},
                                                   {"NewAddress", Ending::NewAddress},
                                                   {"Refresh", Ending::Refresh},
                                                   {"Terminate", Ending::Terminate},
                                                   {"Sync", Ending::Sync}};

class HungConnectTest
    : public ServerPanelTest,
      public ::testing::WithParamInterface<std::tuple<HeldServer, std::pair<const char*, Ending>>>
{
};

TEST_P(HungConnectTest, EndingTheRunReturnsAtOnce)
{
    const HeldServer& server = std::get<0>(GetParam());
    const Ending ending = std::get<1>(GetParam()).second;
    // The rule names the server by its name; the panel connects by the address (a rule fits every
    // host of its server).
    servertest::HoldConnects(server.hostName, server.action);
    OpenOn(server.address);
    ASSERT_TRUE(servertest::AwaitHeldConnect());

    UI_Panel& pane = *mPDE->Pane();
    double seconds = 0;
    switch (ending) {
    case Ending::SwitchOff:
        // The click applies the switch and posts 'IPcb', which the pane acts on in the main loop.
        seconds = servertest::TimedAbort([&] {
            toolbox::ActionResult click = toolbox::Click(toolbox::FindControl(mDialog->pane, 'bidi', 10));
            ASSERT_TRUE(click.ok()) << click.message;
            toolbox::RunUntilIdle();
        });
        break;
    case Ending::NewAddress:
        // What the address dialog leaves in the strip, and the strip's 'IPcm'.
        pane.AddressPanel()->setIPAddress(server.hostName);
        seconds = servertest::TimedAbort([&] {
            servertest::SendPanelCommand(mDialog->window, kPanelCommandAddress, pane.AddressPanel());
        });
        break;
    case Ending::Refresh:
        ASSERT_EQ(mPDE->Close(), noErr);
        seconds = servertest::TimedAbort([&] { ASSERT_EQ(mPDE->Open(), noErr); });
        break;
    case Ending::Terminate:
        seconds = servertest::TimedAbort([&] { mPDE.reset(); });
        EXPECT_EQ(lyrica::sim::WaitingCalls(), 0u);
        EXPECT_EQ(lyrica::sim::OpenConnections(), 0u);
        break;
    case Ending::Sync:
        seconds = servertest::TimedAbort([&] { ASSERT_EQ(mPDE->Sync(mSession->get(), true), noErr); });
        break;
    }
    EXPECT_LT(seconds, servertest::kAbortBound);
    if (!mPDE) return;

    // The next run reads the server, or the PPD alone once the switch is off; no error is told.
    AwaitRun();
    toolbox::RunUntilIdle();
    EXPECT_EQ(mPDE->Data()->Features()->getTinctorErr(), 0u);
    EXPECT_EQ(IsServerList(), ending != Ending::SwitchOff);
    EXPECT_TRUE(toolbox::ModalWindows().empty()) << "no alert";
}

INSTANTIATE_TEST_SUITE_P(Table, HungConnectTest,
                         ::testing::Combine(::testing::ValuesIn(kHeldServers), ::testing::ValuesIn(kEndings)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + std::get<1>(info.param).first;
                         });

class ServerTextsTest : public ServerPanelTest, public ::testing::WithParamInterface<servertest::TextServer>
{
};

TEST_P(ServerTextsTest, FeatureAndOptionNamesAreShownExactly)
{
    OpenOn(GetParam().host);
    AwaitRun();
    toolbox::RunUntilIdle();
    ASSERT_EQ(mPDE->Data()->Features()->getTinctorErr(), 0u);
    const std::vector<std::string> summary = Summary();
    for (const char* line :
         {"Rendu colorimétrique|Präsentation · Folien", "Reines Schwarz für Text|Eingeschaltet (€)"})
        EXPECT_NE(std::find(summary.begin(), summary.end(), line), summary.end()) << line;
    EXPECT_TRUE(toolbox::ModalWindows().empty());
}

INSTANTIATE_TEST_SUITE_P(Servers, ServerTextsTest, ::testing::ValuesIn(servertest::kTextServers),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
