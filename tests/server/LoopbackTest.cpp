// The connection over the loopback server program, in real time: a device read, a server that goes
// silent in the middle of one (the whole read ends within one time cap), and a cancel that reaches a
// request in flight.
#include "ServerTestSupport.h"

#include "ServerDevice.h"
#include "ServerInfo.h"
#include "Sonatina.h"

#include "LyrTestSupport.h"

#include <chrono>
#include <thread>

using namespace servertest;
using lyrica::sim::FaultAction;
using Clock = std::chrono::steady_clock;

namespace {

double Since(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

class Loopback : public ServerTest
{
protected:
    void TearDown() override
    {
        EXPECT_EQ(0u, lyrica::sim::LoopbackServersRunning()); // the last connection's unload stopped it
        ServerTest::TearDown();
    }
};

TEST_F(Loopback, ADeviceIsReadOverTheSocket)
{
    {
        Sonatina connection("loop.test", 5);
        ASSERT_TRUE(connection.ConnectToServer(false, false));
        ServerDevice* device = connection.GetServerInfoObject()->FetchDeviceInfo(0);
        ASSERT_NE(nullptr, device);
        ASSERT_EQ(2, device->GetTrayCount());
        EXPECT_EQ("Drawer", Text(device->GetTrayInfo(1)->GetTrayName()));
        EXPECT_EQ(120, device->GetTrayInfo(1)->GetCurrentLevel());
        ASSERT_EQ(1, device->GetColorCount());
        EXPECT_EQ(55, device->GetColorInfo(0)->GetCurrentLevel());
        EXPECT_EQ(1u, lyrica::sim::LoopbackServersRunning());
    }
}

TEST_F(Loopback, AServerThatGoesSilentMidReadCostsOneTimeCap)
{
    {
        Sonatina connection("loop.test", 2);
        ASSERT_TRUE(connection.ConnectToServer(false, false));
        ServerInfo* info = connection.GetServerInfoObject();
        ASSERT_NE(nullptr, info);
        lyrtest::AddRule(FaultAction::Silence, "ATTR_getAttributeValues", "vidInput2Name");
        auto start = Clock::now();
        ServerDevice* device = info->FetchDeviceInfo(0);
        double waited = Since(start);
        EXPECT_GE(waited, 2.0);
        EXPECT_LT(waited, 4.0); // one cap and the reads around it: less than a second cap
        ASSERT_NE(nullptr, device);
        // The read that went unanswered ends the fetch: nothing of the device is kept.
        EXPECT_EQ(kLyricaErrTimedOut, device->ReadFailure());
        EXPECT_EQ(0, device->GetTrayCount());
        char status[256] = "kept", error[256] = "";
        EXPECT_EQ(kLyricaErrCancelled, device->GetMessages(status, error));
        EXPECT_STREQ("kept", status);
    }
}

TEST_F(Loopback, ACancelReachesTheRequestInFlight)
{
    Sonatina connection("loop.test", 0);
    ASSERT_TRUE(connection.ConnectToServer(false, false));
    ServerInfo* info = connection.GetServerInfoObject();
    ASSERT_NE(nullptr, info);
    // The tray fetch asks for the tray records, then for the first tray's name, which hangs.
    lyrtest::AddRule(FaultAction::Hang, "ATTR_getAttributeValues", "vidInput1Name");
    std::thread worker([&] { info->FetchDeviceInfo(0); });
    const bool blocked = AwaitBlockedAfter("DEV_getTrayInfo");
    auto cancelled = Clock::now();
    connection.Cancel();
    worker.join(); // at the latest at the default cap, which the test would then fail on
    EXPECT_TRUE(blocked);
    EXPECT_LT(Since(cancelled), 1.0);
    bool hungCancelled = false;
    for (const lyrica::sim::JournalEntry& entry : Calls("ATTR_getAttributeValues"))
        hungCancelled |=
            entry.args.find("\"vidInput1Name\"") != std::string::npos && entry.status == kLyricaErrCancelled;
    EXPECT_TRUE(hungCancelled);
}

} // namespace
