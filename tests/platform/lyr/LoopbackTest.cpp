// The same calls against the loopback server program over real sockets, and one test per network
// fault: the caller gets its error status within the cap.
#include "LyrTestSupport.h"

#include <chrono>

using namespace lyrtest;
using lyrica::sim::FaultAction;
using lyrica::sim::FaultRule;

namespace {

// Measures real elapsed seconds on the steady clock rather than the virtual clock the base fixture
// turns on, because these tests drive a server program over real sockets and check their caps in
// wall time.
double Seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

class Loopback : public LyrTest
{
protected:
    // ExpectNothingLeft runs first, since the base TearDown resets the simulation and turns
    // virtual time off again.
    void TearDown() override
    {
        ExpectNothingLeft();
        LyrTest::TearDown();
    }

    // Passes no ticket, so the call returns only once the connect has ended; most callers keep the
    // defaults, while the fault tests pass 2 and 3, or 1, where the connect's own cap is under
    // test.
    LyricaStatus ConnectLoop(LyricaServer& server, SInt32 connectTimeout = -1, SInt32 retries = 5)
    {
        return INIT_connect("loop.test", 0, 0, 0, 0, nullptr, connectTimeout, -1, retries, 1, 0, &server,
                            nullptr);
    }

    // Starts the server program ahead of a timed connect, so that only the connect is timed.
    void StartServer()
    {
        LyricaServer server = nullptr;
        ASSERT_EQ(0, ConnectLoop(server));
        ASSERT_EQ(0, INIT_disconnectFromServer(server, 0));
    }
};

TEST_F(Loopback, ServesTheFixturesServer)
{
    LyricaServer server = nullptr;
    ASSERT_EQ(0, ConnectLoop(server));
    // One connection means exactly one server program; TearDown later expects none once everything
    // is unloaded.
    EXPECT_EQ(1u, lyrica::sim::LoopbackServersRunning());
    char** names = nullptr;
    char** values = nullptr;
    SInt32 count = 0;
    ASSERT_EQ(0, FEAT_getFeatureList(server, &names, &values, &count, nullptr));
    ASSERT_EQ(1, count);
    EXPECT_STREQ("Tinctor", names[0]);
    // Every returned array goes back through lyrica_free, or BlocksHeld would not be zero when
    // TearDown checks it.
    lyrica_free(names);
    lyrica_free(values);

    LyricaTrayRecord* records = nullptr;
    ASSERT_EQ(0, DEV_getTrayInfo(server, 0, &records, &count, nullptr));
    ASSERT_EQ(1, count);
    // Compared byte for byte, so the name must arrive unconverted.
    EXPECT_STREQ("Umschlag \xD0 C5", records[0].mediaNames[0]); // Mac Roman
    lyrica_free(records);

    LyricaSession session{};
    LyricaTicket ticket{};
    ASSERT_EQ(0, ATTR_openSession(server, &session, &ticket));
    ASSERT_EQ(0, NB_block(&ticket));
    SInt16 result = -1;
    float progress = 0;
    ASSERT_EQ(0, NB_checkTicket(&ticket, &progress, nullptr, &result));
    EXPECT_EQ(100, progress);
    EXPECT_EQ(0, result);
    char** level = nullptr;
    SInt32* aux = nullptr;
    ASSERT_EQ(0,
              ATTR_getAttributeValues(&session, 0, "vidInput1CurrentLevel", &level, &aux, &count, &ticket));
    ASSERT_EQ(0, NB_block(&ticket));
    ASSERT_EQ(1, count);
    EXPECT_STREQ("10", level[0]);
    lyrica_free(level);
    lyrica_free(aux);
    NB_destroy(&ticket);
    EXPECT_EQ(0, ATTR_closeSession(&session, nullptr));
    EXPECT_EQ(0, INIT_disconnectFromServer(server, 0));
}

TEST_F(Loopback, ARefusedConnectionAnswersAtOnce)
{
    StartServer();
    AddRule(FaultAction::Refuse, "INIT_connect", "loop.test");
    LyricaServer server = nullptr;
    auto start = std::chrono::steady_clock::now();
    // With a 2-second connect timeout and 3 retries, ending under 2 seconds shows the refusal
    // comes back at once instead of being waited out or retried, and the handle stays null.
    EXPECT_EQ(kLyricaErrConnectionRefused, ConnectLoop(server, 2, 3));
    EXPECT_LT(Seconds(start), 2.0);
    EXPECT_EQ(nullptr, server);
}

TEST_F(Loopback, AServerThatAcceptsAndStaysSilentEndsAtTheCap)
{
    StartServer();
    AddRule(FaultAction::Silence, "INIT_connect");
    LyricaServer server = nullptr;
    auto start = std::chrono::steady_clock::now();
    // A 1-second connect timeout against a silent server: the call must wait at least that long,
    // yet end under 5 seconds despite the 5 retries.
    EXPECT_EQ(kLyricaErrTimedOut, ConnectLoop(server, 1));
    double waited = Seconds(start);
    EXPECT_GE(waited, 1.0);
    EXPECT_LT(waited, 5.0);
    EXPECT_EQ(nullptr, server);
}

TEST_F(Loopback, AConnectionDroppedMidAnswerAnswersDisconnected)
{
    LyricaServer server = nullptr;
    ASSERT_EQ(0, ConnectLoop(server));
    // A 2-second request timeout, so ending under 2 seconds shows the drop itself was detected,
    // not a timeout.
    ASSERT_EQ(0, INIT_setTimeout(server, 2, 0));
    // Built by hand because AddRule cannot set bytes, which CloseAfter uses to drop the connection
    // part way into the answer.
    FaultRule r;
    r.call = "DEV_getPrettyDeviceNameList";
    r.action = FaultAction::CloseAfter;
    r.bytes = 12;
    lyrica::sim::AddFaultRule(r);
    char** names = nullptr;
    SInt32 count = -1;
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(kLyricaErrDisconnected, DEV_getPrettyDeviceNameList(server, &names, &count, nullptr));
    EXPECT_LT(Seconds(start), 2.0);
    // The out parameter keeps its -1, and the handle answers Disconnected to the later calls;
    // disconnecting it still succeeds.
    EXPECT_EQ(-1, count);
    EXPECT_EQ(kLyricaErrDisconnected, INIT_handleIsValid(server, 0));
    EXPECT_EQ(kLyricaErrDisconnected, DEV_getNumDevices(server, &count, nullptr));
    EXPECT_EQ(0, INIT_disconnectFromServer(server, 0));
}

TEST_F(Loopback, AResetConnectionAnswersDisconnected)
{
    LyricaServer server = nullptr;
    ASSERT_EQ(0, ConnectLoop(server));
    ASSERT_EQ(0, INIT_setTimeout(server, 2, 0));
    AddRule(FaultAction::Reset, "FEAT_getFeatureList");
    char** names = nullptr;
    char** values = nullptr;
    SInt32 count = -1;
    EXPECT_EQ(kLyricaErrDisconnected, FEAT_getFeatureList(server, &names, &values, &count, nullptr));
    EXPECT_EQ(-1, count);
    EXPECT_EQ(0, INIT_disconnectFromServer(server, 0));
}

TEST_F(Loopback, AnUnansweredRequestTimesOutAndTheNextOneIsServed)
{
    LyricaServer server = nullptr;
    ASSERT_EQ(0, ConnectLoop(server));
    ASSERT_EQ(0, INIT_setTimeout(server, 1, 0));
    // Occurrence 1 limits the hang to the first DEV_getNumDevices; other tests leave it at 0 and
    // every call hangs.
    AddRule(FaultAction::Hang, "DEV_getNumDevices", "", 1);
    AddRule(FaultAction::Oversize, "DEV_getPrettyDeviceNameList");
    SInt32 count = -1;
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(kLyricaErrTimedOut, DEV_getNumDevices(server, &count, nullptr));
    EXPECT_GE(Seconds(start), 1.0);
    EXPECT_LT(Seconds(start), 5.0);
    // The connection survives a timed-out request: the next call is served with the fixture's
    // count of 1.
    EXPECT_EQ(0, DEV_getNumDevices(server, &count, nullptr));
    EXPECT_EQ(1, count);
    char** names = nullptr;
    EXPECT_EQ(kLyricaErrAnswerTooLarge, DEV_getPrettyDeviceNameList(server, &names, &count, nullptr));
    EXPECT_EQ(0, INIT_disconnectFromServer(server, 0));
}

} // namespace
