// The panel against print servers that never answer the connect, in process (a hung connect) and
// over loopback (a silent one): the worker waits in the connect itself, and each way of ending its
// run (the worker's cancel, a new address, Refresh, Terminate, a reinitializing Sync) returns within
// the abort bound, the clock standing still, and the panel goes on as usual. And against servers
// that send their translated tray and media names in Mac Roman and in UTF-8
// (tests/fixtures/server/texts.plist), in process and over loopback: shown exactly.
#include "PDEFixture.h"

#include "PrinterInfoThread.h"
#include "ProjectPDE.h"
#include "UI_Panel.h"
#include "UI_PrinterInfo.h"

#include "PDECalls.h"
#include "PrintSession.h"

#include "AbortSteps.h"
#include "TextServers.h"
#include "PanelCommand.h"
#include "UI_IPAddressPanel.h"

#include <lyr10/LyricaSimulation.h>

#include <gtest/gtest.h>

#include <optional>
#include <tuple>
#include <utility>

namespace {

using namespace printerinfo_test;

enum class Ending
{
    Cancel,
    NewAddress,
    Refresh,
    Terminate,
    Sync,
};

// A server whose connect is held: by a hang in process, by silence over loopback.
struct HeldServer
{
    const char* name;
    const char* host;
    lyrica::sim::FaultAction action;
};

std::ostream& operator<<(std::ostream& out, const HeldServer& server)
{
    return out << server.name;
}

const HeldServer kHeldServers[] = {{"Hung", "info.test", lyrica::sim::FaultAction::Hang},
                                   {"Silent", "loop.test", lyrica::sim::FaultAction::Silence}};

const std::pair<const char*, Ending> kEndings[] = {{"Cancel", Ending::Cancel},
                                                   {"NewAddress", Ending::NewAddress},
                                                   {"Refresh", Ending::Refresh},
                                                   {"Terminate", Ending::Terminate},
                                                   {"Sync", Ending::Sync}};

class HungConnectTest
    : public PDETest,
      public ::testing::WithParamInterface<std::tuple<HeldServer, std::pair<const char*, Ending>>>
{
};

TEST_P(HungConnectTest, EndingTheRunReturnsAtOnce)
{
    const HeldServer& server = std::get<0>(GetParam());
    const Ending ending = std::get<1>(GetParam()).second;
    servertest::HoldConnects(server.host, server.action);
    OpenOn(server.host);
    ASSERT_TRUE(servertest::AwaitHeldConnect());

    UI_Panel& pane = *mPDE->Pane();
    double seconds = 0;
    switch (ending) {
    case Ending::Cancel:
        seconds = servertest::TimedAbort([&] { pane.Worker()->cancel(); });
        break;
    case Ending::NewAddress:
        // What the address dialog leaves in the strip, and the strip's 'IPcm'.
        pane.Strip()->setIPAddress("many.test");
        seconds = servertest::TimedAbort(
            [&] { servertest::SendPanelCommand(mDialog.window, kPanelCommandAddress, pane.Strip()); });
        break;
    case Ending::Refresh:
        seconds =
            servertest::TimedAbort([&] { servertest::SendPanelCommand(mDialog.window, 'cUpd', nullptr); });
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
    toolbox::RunUntilIdle();
    EXPECT_EQ(toolbox::BeepCount(), 0) << "an ended run tells no error";
    if (!mPDE) return;

    // A run that was started anew reads the server; a cancelled one shows nothing.
    if (mPDE->Pane()->Worker()) {
        ASSERT_TRUE(toolbox::RunUntilCommand(kPanelCommandFinished, 10).ok());
    }
    EXPECT_EQ(mPDE->Pane()->Worker(), nullptr);
    EXPECT_EQ(mPDE->Pane()->View()->IsConnected(), ending != Ending::Cancel);
    EXPECT_EQ(toolbox::BeepCount(), 0);
    EXPECT_TRUE(toolbox::ModalWindows().empty()) << "no alert";
}

INSTANTIATE_TEST_SUITE_P(Table, HungConnectTest,
                         ::testing::Combine(::testing::ValuesIn(kHeldServers), ::testing::ValuesIn(kEndings)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + std::get<1>(info.param).first;
                         });

class ServerTextsTest : public PDETest, public ::testing::WithParamInterface<servertest::TextServer>
{
};

TEST_P(ServerTextsTest, TrayAndMediaNamesAreShownExactly)
{
    std::string error;
    ASSERT_TRUE(lyrica::sim::LoadFixture(servertest::TextsFixturePath(), &error)) << error;
    OpenOn(GetParam().host);
    ASSERT_TRUE(toolbox::RunUntilCommand(kPanelCommandFinished, 10).ok());
    ASSERT_TRUE(mPDE->Pane()->View()->IsConnected());
    EXPECT_EQ(TextOf(toolbox::FindControl(mDialog.pane, 0, 130)), "Fach für Karton (Normalpapier weiß)");
    panel_test::SummaryLines summary = panel_test::SummaryOf(*mPDE);
    ASSERT_EQ(summary.size(), 3u);
    EXPECT_EQ(summary[1],
              (std::pair<std::string, std::string>{"Fach für Karton (Normalpapier weiß)", "50%"}));
    EXPECT_EQ(summary[2], (std::pair<std::string, std::string>{"Bac à papier épais (Glänzend)", "25%"}));
    EXPECT_EQ(toolbox::BeepCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Servers, ServerTextsTest, ::testing::ValuesIn(servertest::kTextServers),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
