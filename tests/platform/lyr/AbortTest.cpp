// Aborting a connection from another thread: the call blocked on it returns at once without the clock
// moving, in process and over loopback; every later call on the handle answers cancelled without being
// sent; the handle is still disconnected and freed as usual.
#include "LyrTestSupport.h"

#include <chrono>

using namespace lyrtest;
using lyrica::sim::FaultAction;
using Clock = std::chrono::steady_clock;

namespace {

constexpr auto kAtOnce = std::chrono::milliseconds(100);

// Waits (real time) until a thread is blocked in a call that waits for its answer.
bool AwaitBlockedCall()
{
    auto until = Clock::now() + std::chrono::seconds(10);
    while (lyrica::sim::WaitingCalls() == 0) {
        if (Clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// A worker thread running one call that should end once the test aborts its connection.
class BlockedWorker
{
public:
    explicit BlockedWorker(std::function<LyricaStatus()> call)
        : mThread([this, call] {
              mStatus = call();
              mReturned = Clock::now();
              mDone = true;
          })
    {
    }

    // Joins the worker; when it has not returned within a second, frees it by moving virtual time past
    // every cap (the test then fails on the late return and the timed-out status).
    void Join()
    {
        auto until = Clock::now() + std::chrono::seconds(1);
        while (!mDone && Clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        while (!mDone) {
            platform::clock::Advance(600);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        mThread.join();
    }

    LyricaStatus Status() const { return mStatus; }
    Clock::time_point Returned() const { return mReturned; }

private:
    std::atomic<bool> mDone{false};
    LyricaStatus mStatus = 0;
    Clock::time_point mReturned;
    std::thread mThread;
};

// NB_block on the ticket, then the request's result.
LyricaStatus BlockOn(LyricaTicket* ticket)
{
    if (LyricaStatus s = NB_block(ticket)) return s;
    float progress = 0;
    SInt16 result = 0;
    NB_checkTicket(ticket, &progress, nullptr, &result);
    return result;
}

// Aborts the connection once the worker is blocked in its call; answers how long the worker then took
// to return.
Clock::duration AbortWhenBlocked(LyricaServer server, BlockedWorker& worker)
{
    EXPECT_TRUE(AwaitBlockedCall());
    auto aborted = Clock::now();
    EXPECT_EQ(0, INIT_abortConnection(server, 0));
    worker.Join();
    return worker.Returned() - aborted;
}

struct AbortCase
{
    const char* name;
    const char* host;
    bool block; // NB_block on a ticket instead of a synchronous call
};

class Abort : public LyrTest, public ::testing::WithParamInterface<AbortCase>
{
protected:
    void TearDown() override
    {
        ExpectNothingLeft();
        LyrTest::TearDown();
    }
};

TEST_P(Abort, EndsTheBlockedCallAtOnceAndEveryLaterCallUnsent)
{
    const AbortCase& c = GetParam();
    LyricaServer server = Connect(c.host);
    LyricaServer other = Connect(c.host);
    ASSERT_NE(nullptr, server);
    LyricaSession attributes{}, walk{};
    ASSERT_EQ(0, ATTR_openSession(server, &attributes, nullptr));
    ASSERT_EQ(0, CLDF_openSession(server, nullptr, "", "", "", "", 2, &walk, nullptr));
    ASSERT_EQ(0, INIT_setTimeout(server, 5, 0)); // over loopback, a missing wake-up ends here
    AddRule(FaultAction::Hang, "DEV_getNumDevices");

    SInt32 count = -1;
    LyricaTicket ticket{};
    double clock = platform::clock::Now();
    BlockedWorker worker([&] {
        if (!c.block) return DEV_getNumDevices(server, &count, nullptr);
        if (LyricaStatus s = DEV_getNumDevices(server, &count, &ticket)) return s;
        return BlockOn(&ticket);
    });
    EXPECT_LT(AbortWhenBlocked(server, worker), kAtOnce);
    EXPECT_EQ(kLyricaErrCancelled, worker.Status());
    EXPECT_EQ(-1, count);
    EXPECT_EQ(clock, platform::clock::Now());

    // Later calls answer cancelled without reaching the server: a request that was sent would hang
    // under the rule, an unsent one has ended in its ticket at once.
    LyricaTicket later{};
    float progress = 0;
    SInt32 state = 0;
    SInt16 result = 0;
    EXPECT_EQ(kLyricaErrCancelled, DEV_getNumDevices(server, &count, &later));
    EXPECT_EQ(0, NB_checkTicket(&later, &progress, &state, &result));
    EXPECT_EQ(1, state);
    EXPECT_EQ(kLyricaErrCancelled, result);
    char** values = nullptr;
    SInt32* aux = nullptr;
    LyricaSession session{};
    const SInt8 cancelled8 = SInt8(kLyricaErrCancelled);
    EXPECT_EQ(kLyricaErrCancelled, DEV_getNumDevices(server, &count, nullptr));
    EXPECT_EQ(kLyricaErrCancelled,
              ATTR_getAttributeValues(&attributes, 0, "vidInputNumOfTrays", &values, &aux, &count, nullptr));
    EXPECT_EQ(kLyricaErrCancelled, ATTR_closeSession(&attributes, nullptr));
    EXPECT_EQ(cancelled8, CLDF_setNextKey(&walk, nullptr));
    EXPECT_EQ(kLyricaErrCancelled, LOCL_openSession(server, 0, "", "", &session, nullptr));
    EXPECT_EQ(kLyricaErrCancelled, INIT_setTimeout(server, 5, 0));
    EXPECT_EQ(kLyricaErrCancelled, INIT_handleIsValid(server, 0));
    EXPECT_EQ(-1, count);
    EXPECT_EQ(nullptr, values);
    EXPECT_EQ(0, INIT_abortConnection(server, 0)); // once is enough; again changes nothing
    EXPECT_NE(0u, server->connection);             // the usual tear-down still disconnects it

    // Another connection to the same server is not touched.
    lyrica::sim::ClearFaultRules();
    EXPECT_EQ(0, DEV_getNumDevices(other, &count, nullptr));
    EXPECT_EQ(0, INIT_handleIsValid(other, 0));

    EXPECT_EQ(0, INIT_disconnectFromServer(server, 0));
    EXPECT_EQ(0u, server->connection);
    EXPECT_EQ(kLyricaErrInvalidHandle, INIT_abortConnection(server, 0));
    EXPECT_EQ(kLyricaErrInvalidHandle, INIT_handleIsValid(server, 0));
    EXPECT_EQ(1u, lyrica::sim::OpenConnections());
    EXPECT_EQ(0, INIT_disconnectFromServer(other, 0));
}

INSTANTIATE_TEST_SUITE_P(Transports, Abort,
                         ::testing::Values(AbortCase{"InProcessCall", "korvo.test", false},
                                           AbortCase{"InProcessBlock", "korvo.test", true},
                                           AbortCase{"LoopbackCall", "loop.test", false},
                                           AbortCase{"LoopbackBlock", "loop.test", true}),
                         [](const ::testing::TestParamInfo<AbortCase>& info) { return info.param.name; });

class AbortConnect : public LyrTest
{
};

TEST_F(AbortConnect, EndsABackgroundConnectBlockedOnItsTicket)
{
    AddRule(FaultAction::Hang, "INIT_connect");
    LyricaServer server = nullptr;
    LyricaTicket ticket{};
    ASSERT_EQ(0, INIT_connect("korvo.test", 0, 0, 0, 0, "trpc", -1, -1, 10, 1, 1, &server, &ticket));
    ASSERT_NE(nullptr, server);
    BlockedWorker worker([&] { return BlockOn(&ticket); });
    EXPECT_LT(AbortWhenBlocked(server, worker), kAtOnce);
    EXPECT_EQ(kLyricaErrCancelled, worker.Status());
    // A cancelled connect closes its handle; the handle keeps answering as aborted until it is cleared.
    EXPECT_EQ(0u, server->connection);
    EXPECT_EQ(kLyricaErrCancelled, INIT_handleIsValid(server, 0));
    lyrica_unload();
    EXPECT_EQ(0u, lyrica::sim::OpenConnections());
    EXPECT_EQ(kLyricaErrInvalidHandle, INIT_handleIsValid(server, 0));
}

TEST_F(AbortConnect, ABadHandleIsRefused)
{
    LyricaServerRecord foreign{9, 0};
    EXPECT_EQ(kLyricaErrInvalidHandle, INIT_abortConnection(nullptr, 0));
    EXPECT_EQ(kLyricaErrInvalidHandle, INIT_abortConnection(&foreign, 0));
}

} // namespace
