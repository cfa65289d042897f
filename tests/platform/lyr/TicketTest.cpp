// Background requests: handles written when issued, data delivered on the caller's thread when it polls
// or blocks, zeroed, cancelled and destroyed tickets, and the time cap every request ends by.
#include "LyrTestSupport.h"

using namespace lyrtest;
using lyrica::sim::FaultAction;

namespace {

class Tickets : public LyrTest
{
protected:
    void SetUp() override
    {
        LyrTest::SetUp();
        mSlow = ConnectAdvancing("slow.test"); // every answer takes two seconds
        mTicket = static_cast<LyricaTicket*>(lyrica_malloc(8));
    }

    void TearDown() override
    {
        NB_destroy(mTicket);
        INIT_disconnectFromServer(mSlow, 0);
        LyrTest::TearDown();
    }

    struct Poll
    {
        LyricaStatus status;
        float progress;
        SInt32 state;
        SInt16 result;
    };

    Poll Check(LyricaTicket* ticket)
    {
        Poll p{0, -1, -1, -1};
        p.status = NB_checkTicket(ticket, &p.progress, &p.state, &p.result);
        return p;
    }

    LyricaServer mSlow = nullptr;
    LyricaTicket* mTicket = nullptr;
};

TEST_F(Tickets, DataReachTheCallerOnlyWhenItPolls)
{
    char** names = reinterpret_cast<char**>(0x1);
    SInt32 count = -1;
    ASSERT_EQ(0, DEV_getPrettyDeviceNameList(mSlow, &names, &count, mTicket));
    Poll p = Check(mTicket);
    EXPECT_EQ(0, p.status);
    EXPECT_EQ(0, p.progress);
    EXPECT_EQ(0, p.state);

    platform::clock::Advance(1);
    p = Check(mTicket);
    EXPECT_FLOAT_EQ(50, p.progress);
    EXPECT_EQ(0, p.state);
    platform::clock::Advance(1.5);
    // The answer is in, but nothing is written until the caller looks.
    EXPECT_EQ(-1, count);
    EXPECT_EQ(reinterpret_cast<char**>(0x1), names);

    p = Check(mTicket);
    EXPECT_EQ(100, p.progress);
    EXPECT_EQ(1, p.state);
    EXPECT_EQ(0, p.result);
    ASSERT_EQ(1, count);
    EXPECT_STREQ("Slow One", names[0]);

    // Later polls report the end again without writing again.
    count = 42;
    p = Check(mTicket);
    EXPECT_EQ(1, p.state);
    EXPECT_EQ(42, count);
}

TEST_F(Tickets, AnOpenWritesTheSessionAreaWhenIssued)
{
    LyricaSession session{};
    ASSERT_EQ(0, JOBM_openSession(mSlow, &session, mTicket));
    EXPECT_NE(0u, session.opaque[0] | session.opaque[1]);
    // The session can be used at once; its request is answered after the open.
    LyricaTicket jobs{};
    SInt32 count = -1;
    ASSERT_EQ(0, JOBM_getNumJobs(&session, &count, &jobs));
    platform::clock::Advance(2);
    EXPECT_EQ(0, Check(mTicket).result);
    Poll p = Check(&jobs);
    EXPECT_EQ(1, p.state);
    EXPECT_EQ(-11, p.result); // the fixture's rule for this server
    EXPECT_EQ(-1, count);
    NB_destroy(&jobs);
}

TEST_F(Tickets, AZeroedTicketIsAFinishedRequestWithResultZero)
{
    LyricaTicket zero{};
    Poll p = Check(&zero);
    EXPECT_EQ(0, p.status);
    EXPECT_EQ(100, p.progress);
    EXPECT_EQ(1, p.state);
    EXPECT_EQ(0, p.result);
    EXPECT_EQ(0, NB_block(&zero));
    EXPECT_EQ(0, NB_cancel(&zero));
    EXPECT_EQ(0, NB_destroy(&zero));
    p = Check(mTicket); // fresh from lyrica_malloc
    EXPECT_EQ(1, p.state);
    EXPECT_EQ(0, p.result);

    LyricaTicket garbage{{0xDEADBEEF, 0x1234}};
    EXPECT_EQ(kLyricaErrInvalidHandle, Check(&garbage).status);
    EXPECT_EQ(kLyricaErrInvalidHandle, NB_block(&garbage));
    EXPECT_EQ(kLyricaErrBadArgument, NB_checkTicket(nullptr, nullptr, nullptr, nullptr));
}

TEST_F(Tickets, CancelEndsTheRequestWithoutItsData)
{
    SInt32 count = -1;
    ASSERT_EQ(0, DEV_getNumDevices(mSlow, &count, mTicket));
    platform::clock::Advance(1);
    EXPECT_EQ(0, NB_cancel(mTicket));
    platform::clock::Advance(5);
    Poll p = Check(mTicket);
    EXPECT_EQ(100, p.progress);
    EXPECT_EQ(1, p.state);
    EXPECT_EQ(kLyricaErrCancelled, p.result);
    EXPECT_EQ(-1, count);
}

TEST_F(Tickets, DestroyGivesBackTheAreaLyricaMallocMade)
{
    SInt32 count = -1;
    ASSERT_EQ(0, DEV_getNumDevices(mSlow, &count, mTicket));
    EXPECT_EQ(1u, BlocksHeld());
    EXPECT_EQ(0, NB_destroy(mTicket));
    mTicket = nullptr;
    EXPECT_EQ(0u, BlocksHeld());
    platform::clock::Advance(3);
    EXPECT_EQ(-1, count);

    LyricaTicket embedded{};
    ASSERT_EQ(0, DEV_getNumDevices(mSlow, &count, &embedded));
    EXPECT_EQ(0, NB_destroy(&embedded));
    EXPECT_EQ(0u, embedded.opaque[0] | embedded.opaque[1]);
    EXPECT_EQ(kLyricaErrBadArgument, NB_destroy(nullptr));
}

TEST_F(Tickets, DestroyingAnUnfinishedOpenForgetsItsSession)
{
    // The localization fallback's reopen: the look-up on the new session waits for the open, so the
    // open's ticket must live until the look-up has answered.
    LyricaSession kept{}, destroyed{};
    ASSERT_EQ(0, LOCL_openSession(mSlow, 0, "en_US", "", &kept, mTicket));
    LyricaTicket* early = static_cast<LyricaTicket*>(lyrica_malloc(8));
    ASSERT_EQ(0, LOCL_openSession(mSlow, 0, "en_US", "", &destroyed, early));
    EXPECT_EQ(0, NB_destroy(early));

    char* text = nullptr;
    LyricaStatus found = 0;
    RunAdvancing([&] { found = LOCL_getStringWithContext(&kept, nullptr, "Name", &text, nullptr); });
    EXPECT_EQ(kLyricaErrLocaleNotServed, found); // the session is open; this server has no texts
    EXPECT_EQ(kLyricaErrInvalidHandle, LOCL_getStringWithContext(&destroyed, nullptr, "Name", &text, nullptr));
    EXPECT_EQ(0, Check(mTicket).result);
    RunAdvancing([&] { EXPECT_EQ(0, LOCL_closeSession(&kept, nullptr)); });
}

TEST_F(Tickets, AFailureBeforeSendingIsReportedThroughTheTicketToo)
{
    LyricaServerRecord foreign{3, 0};
    char** names = nullptr;
    SInt32 count = -1;
    EXPECT_EQ(kLyricaErrInvalidHandle, DEV_getPrettyDeviceNameList(&foreign, &names, &count, mTicket));
    Poll p = Check(mTicket);
    EXPECT_EQ(1, p.state);
    EXPECT_EQ(kLyricaErrInvalidHandle, p.result);
    EXPECT_EQ(kLyricaErrBadArgument, DEV_getPrettyDeviceNameList(mSlow, nullptr, &count, mTicket));
    EXPECT_EQ(kLyricaErrBadArgument, Check(mTicket).result);
}

TEST_F(Tickets, ANewRequestInTheSameAreaReplacesTheOldOne)
{
    SInt32 first = -1, second = -1;
    ASSERT_EQ(0, DEV_getNumDevices(mSlow, &first, mTicket));
    ASSERT_EQ(0, DEV_getNumDevices(mSlow, &second, mTicket));
    platform::clock::Advance(2);
    EXPECT_EQ(0, Check(mTicket).result);
    EXPECT_EQ(-1, first);
    EXPECT_EQ(1, second);
}

TEST_F(Tickets, BlockWaitsOnTheClockFromAWorker)
{
    SInt32 count = -1;
    double issued = platform::clock::Now();
    ASSERT_EQ(0, DEV_getNumDevices(mSlow, &count, mTicket));
    std::thread::id worker;
    double returned = 0;
    RunAdvancing([&] {
        EXPECT_EQ(0, NB_block(mTicket));
        returned = platform::clock::Now();
        worker = std::this_thread::get_id();
    });
    EXPECT_GE(returned - issued, 2.0);
    EXPECT_EQ(1, count); // written by NB_block, on the worker
    auto journal = lyrica::sim::Journal();
    ASSERT_FALSE(journal.empty());
    EXPECT_EQ("NB_block", journal.back().call);
    EXPECT_EQ(worker, journal.back().thread);
}

TEST_F(Tickets, ASilentServerEndsAtTheTimeCap)
{
    LyricaServer server = Connect("korvo.test");
    AddRule(FaultAction::Hang, "DEV_getNumDevices");
    struct Case
    {
        SInt32 timeout;
        double cap;
    } cases[] = {{0, 20}, {3, 3}, {-5, 20}, {100000, 600}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.timeout);
        ASSERT_EQ(0, INIT_setTimeout(server, c.timeout, 0));
        SInt32 count = -1;
        ASSERT_EQ(0, DEV_getNumDevices(server, &count, mTicket));
        platform::clock::Advance(c.cap - 0.01);
        EXPECT_EQ(0, Check(mTicket).state);
        // A little past the cap: the clock's start depends on how many steps the set-up's connect
        // took, and adding the two parts back need not give the cap exactly.
        platform::clock::Advance(0.02);
        Poll p = Check(mTicket);
        EXPECT_EQ(1, p.state);
        EXPECT_EQ(kLyricaErrTimedOut, p.result);
        EXPECT_EQ(-1, count);
    }

    // A synchronous call ends the same way.
    ASSERT_EQ(0, INIT_setTimeout(server, 0, 0));
    SInt32 count = -1;
    LyricaStatus status = 0;
    double waited = RunAdvancing([&] { status = DEV_getNumDevices(server, &count, nullptr); });
    EXPECT_EQ(kLyricaErrTimedOut, status);
    EXPECT_GE(waited, 20.0);
    EXPECT_EQ(0, INIT_disconnectFromServer(server, 0));
}

TEST_F(Tickets, ABackgroundConnectWritesTheHandleAtOnce)
{
    LyricaServer server = nullptr;
    ASSERT_EQ(0, INIT_connect("slow.test", 0, 0, 0, 0, "trpc", -1, -1, 10, 1, 1, &server, mTicket));
    ASSERT_NE(nullptr, server);
    EXPECT_NE(0u, server->connection);
    EXPECT_LT(Check(mTicket).progress, 100);
    platform::clock::Advance(2);
    Poll p = Check(mTicket);
    EXPECT_EQ(1, p.state);
    EXPECT_EQ(0, p.result);
    EXPECT_EQ(0, INIT_handleIsValid(server, 0));
    EXPECT_EQ(0, INIT_disconnectFromServer(server, 0));

    // A connect that is cancelled leaves a closed handle, which lyrica_unload clears away.
    AddRule(FaultAction::Hang, "INIT_connect");
    ASSERT_EQ(0, INIT_connect("slow.test", 0, 0, 0, 0, "trpc", -1, -1, 10, 1, 1, &server, mTicket));
    EXPECT_EQ(0, NB_cancel(mTicket));
    EXPECT_EQ(0u, server->connection);
    EXPECT_EQ(kLyricaErrInvalidHandle, INIT_handleIsValid(server, 0));
    lyrica_unload();
    EXPECT_EQ(1u, lyrica::sim::OpenConnections()); // the fixture's own slow connection

    server = nullptr;
    EXPECT_EQ(kLyricaErrHostNotFound,
              INIT_connect("nowhere.test", 0, 0, 0, 0, "trpc", -1, -1, 10, 1, 1, &server, mTicket));
    EXPECT_EQ(nullptr, server);
    EXPECT_EQ(kLyricaErrHostNotFound, Check(mTicket).result);
}

} // namespace
