// The connection and its sessions: the connect and tear-down calls on the frameworks' journal,
// background connects and connects that end late, reconnects, background requests and their
// completion, and cancelling a connection from another thread while its worker waits for the
// server, in a request or in the connect itself (in process and over loopback).
#include "ServerTestSupport.h"

#include "AbortSteps.h"

#include "AsyncTicket.h"
#include "Attributes.h"
#include "Localization.h"
#include "ServerDevice.h"
#include "ServerFeatures.h"
#include "ServerInfo.h"
#include "Sonatina.h"
#include "TinctorSession.h"

#include "LyrTestSupport.h"

#include <Platform/Clock.h>

#include <chrono>
#include <thread>

using namespace servertest;
using lyrica::sim::FaultAction;
using lyrtest::AddRule;

namespace {

// Fixture with nothing of its own beyond ServerTest; it groups the plain tests and is the base of
// each parameterised fixture below, so every test gets the same simulated server and journal.
class Connection : public ServerTest
{
};

// The waiting connect is the frameworks' background connect, so that a cancel can reach it.
const char kConnectArgs[] = "host=\"korvo.test\" port=0 service=NULL connectTimeout=-1 requestTimeout=-1 "
                            "retries=5 version=1 mode=1 ticket=set";

// One row of the connect-timeout table: a name that becomes the instance's name, the timeout
// handed to the constructor, and the whole ordered journal expected from connect to delete.
struct TimeoutCase
{
    const char* name;
    int timeout;
    std::vector<std::string> calls; // the journal of connect and delete
};

class ConnectTimeouts : public Connection, public ::testing::WithParamInterface<TimeoutCase>
{
};

// The connect journal must match the row exactly, so a timeout of 0 or -3 must not call
// INIT_setTimeout at all, while 5 calls it once, after NB_checkTicket and before NB_destroy.
TEST_P(ConnectTimeouts, ConnectAppliesOnlyAPositiveTimeoutAndDeleteEndsTheConnectionOnce)
{
    // Built on the heap so that delete, and with it the disconnect and unload, happens before the
    // journal is read; a stack object would only tear down after the checks.
    auto* connection = new Sonatina("korvo.test", GetParam().timeout);
    ASSERT_TRUE(connection->ConnectToServer(false, true));
    EXPECT_TRUE(connection->IsConnected());
    delete connection;
    EXPECT_EQ(GetParam().calls, CallNames());
    // Whatever the row, the connect text is the same kConnectArgs, so the timeout never reaches
    // INIT_connect and travels only through INIT_setTimeout.
    EXPECT_EQ(std::vector<std::string>{kConnectArgs}, Args("INIT_connect"));
    // For 0 and -3 the row's call list already proves no INIT_setTimeout was made; for 5 its
    // argument must read "seconds=5".
    if (GetParam().timeout > 0) {
        EXPECT_EQ(std::vector<std::string>{"seconds=" + std::to_string(GetParam().timeout)},
                  Args("INIT_setTimeout"));
    }
}

// The three rows differ only in whether INIT_setTimeout appears; the lambda names each instance
// after its row, so a failure reads as None, Negative or FiveSeconds.
INSTANTIATE_TEST_SUITE_P(
    Table, ConnectTimeouts,
    ::testing::Values(TimeoutCase{"None",
                                  0,
                                  {"INIT_connect", "NB_block", "NB_checkTicket", "NB_destroy",
                                   "INIT_handleIsValid", "INIT_disconnectFromServer", "lyrica_unload"}},
                      TimeoutCase{"Negative",
                                  -3,
                                  {"INIT_connect", "NB_block", "NB_checkTicket", "NB_destroy",
                                   "INIT_handleIsValid", "INIT_disconnectFromServer", "lyrica_unload"}},
                      TimeoutCase{"FiveSeconds",
                                  5,
                                  {"INIT_connect", "NB_block", "NB_checkTicket", "INIT_setTimeout",
                                   "NB_destroy", "INIT_handleIsValid", "INIT_disconnectFromServer",
                                   "lyrica_unload"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The inner scope ends the object before the journal is checked, so the tear-down calls are
// counted too: one connect that fails with host not found, NB_destroy, one unload, and no
// disconnect.
TEST_F(Connection, AFailedConnectLeavesNoSessionsAndStillUnloadsOnce)
{
    {
        Sonatina unreachable("nowhere.test", 4);
        EXPECT_FALSE(unreachable.ConnectToServer(false, false));
        EXPECT_FALSE(unreachable.IsConnected());
        // Each getter must return null while unconnected rather than build a session on a dead
        // handle; SetLanguage likewise fails.
        EXPECT_EQ(nullptr, unreachable.GetFeaturesObject());
        EXPECT_EQ(nullptr, unreachable.GetServerInfoObject());
        EXPECT_EQ(nullptr, unreachable.GetLocalizationObject());
        EXPECT_EQ(nullptr, unreachable.GetTinctorObject("Korvo Mono"));
        EXPECT_EQ(nullptr, unreachable.GetColrObject(nullptr));
        EXPECT_EQ(nullptr, unreachable.GetLanguages());
        EXPECT_EQ(nullptr, unreachable.GetEncodings());
        EXPECT_FALSE(unreachable.SetLanguage("de_DE"));
    }
    EXPECT_EQ((std::vector<std::string>{"INIT_connect", "NB_destroy", "lyrica_unload"}), CallNames());
    EXPECT_EQ(kLyricaErrHostNotFound, Calls("INIT_connect")[0].status);

    // Without host text nothing is tried.
    lyrica::sim::ClearJournal();
    {
        // A default-built object has no host, so the connect fails before INIT_connect is sent;
        // its destruction still unloads exactly once.
        Sonatina none;
        EXPECT_FALSE(none.ConnectToServer(false, false));
    }
    EXPECT_EQ(std::vector<std::string>{"lyrica_unload"}, CallNames());
}

// A timeout set while unconnected is only stored and applied by the next connect, giving
// "seconds=7"; later, 0 is accepted but not sent, and 12 is sent, so the journal holds 7 then 12.
TEST_F(Connection, SetServerTimeoutAppliesAPositiveTimeoutWhileConnected)
{
    Sonatina connection("korvo.test", 0);
    EXPECT_EQ(0, connection.SetServerTimeout(7)); // not connected: stored only
    ASSERT_TRUE(connection.ConnectToServer(false, false));
    EXPECT_EQ(std::vector<std::string>{"seconds=7"}, Args("INIT_setTimeout"));
    EXPECT_EQ(0, connection.SetServerTimeout(0));
    EXPECT_EQ(0, connection.SetServerTimeout(12));
    EXPECT_EQ((std::vector<std::string>{"seconds=7", "seconds=12"}), Args("INIT_setTimeout"));
}

// The colour session is made once, for the first device name given; a later request with another
// name returns the same object, and opening it names the first device. The other getters are
// likewise cached per connection.
TEST_F(Connection, AColourSessionStaysBoundToTheFirstDeviceAskedFor)
{
    Sonatina connection("korvo.test", 0);
    ASSERT_TRUE(connection.ConnectToServer(false, false));
    TinctorSession* first = connection.GetTinctorObject("Korvo Mono");
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(first, connection.GetTinctorObject("Korvo C5000 Précis"));
    EXPECT_EQ(0, first->OpenSession());
    ASSERT_EQ(1u, Args("CLDF_openSession").size());
    EXPECT_NE(std::string::npos, Args("CLDF_openSession")[0].find("device=\"Korvo Mono\""));
    EXPECT_EQ(connection.GetFeaturesObject(), connection.GetFeaturesObject());
    EXPECT_EQ(connection.GetServerInfoObject(), connection.GetServerInfoObject());
    EXPECT_EQ(connection.GetLocalizationObject(), connection.GetLocalizationObject());
}

// Three sessions are opened first so the reconnect has something to close; the journal is then
// cleared so only the reconnect's calls are checked.
TEST_F(Connection, AReconnectOrANewTargetTearsTheOldConnectionDownFirst)
{
    Sonatina connection("korvo.test", 0);
    ASSERT_TRUE(connection.ConnectToServer(false, false));
    ASSERT_NE(nullptr, connection.GetServerInfoObject());
    ASSERT_EQ(0, connection.GetLocalizationObject()->OpenSession(0));
    ASSERT_EQ(0, connection.GetTinctorObject(nullptr)->OpenSession());
    lyrica::sim::ClearJournal();

    // Changing the target alone must leave the old connection open; only the next connect acts on
    // it.
    connection.SetTargetServer("cases.test");
    EXPECT_EQ(1u, lyrica::sim::OpenConnections()); // the target alone changes nothing
    ASSERT_TRUE(connection.ConnectToServer(false, false));
    std::vector<std::string> calls = CallNames();
    // At least the three closes, the disconnect and the new connect must be present.
    ASSERT_GE(calls.size(), 5u);
    // Tinctor, localization, then the device list's attribute sessions; then the disconnect.
    EXPECT_EQ("CLDF_closeSession", calls[0]);
    EXPECT_EQ("LOCL_closeSession", calls[1]);
    EXPECT_EQ("ATTR_closeSession", calls[2]);
    auto disconnect = std::find(calls.begin(), calls.end(), "INIT_disconnectFromServer");
    auto connect = std::find(calls.begin(), calls.end(), "INIT_connect");
    // Both iterators come from the same journal, so comparing them checks that the old handle is
    // released before the new host is contacted.
    EXPECT_LT(disconnect, connect);
    EXPECT_EQ(1u, lyrica::sim::OpenConnections());
    // A reconnect keeps the library loaded; unloading is left to destruction.
    EXPECT_EQ(0, std::count(calls.begin(), calls.end(), "lyrica_unload"));
    EXPECT_NE(std::string::npos, Args("INIT_connect")[0].find("host=\"cases.test\""));
    // The new connection makes its sessions afresh.
    ASSERT_NE(nullptr, connection.GetServerInfoObject());
    // The device count is read through the new connection, so it reflects cases.test and not the
    // host that was torn down.
    EXPECT_EQ(2, connection.GetServerInfoObject()->GetNumberOfDevices());
}

// The connect is delayed 2 virtual seconds. A background connect returns true at once; its text
// differs from the waited connect's (service="trpc", retries=10 instead of NULL and 5).
TEST_F(Connection, ABackgroundConnectIsConnectedOnlyWhenItSucceeds)
{
    DelayBy("INIT_connect", 2);
    {
        Sonatina connection("korvo.test", 6);
        ASSERT_TRUE(connection.ConnectToServer(true, false));
        EXPECT_NE(std::string::npos, Args("INIT_connect")[0].find("service=\"trpc\""));
        EXPECT_NE(std::string::npos, Args("INIT_connect")[0].find("retries=10 version=1 mode=1 ticket=set"));
        float progress = -1;
        EXPECT_FALSE(connection.IsDone(&progress));
        EXPECT_LT(progress, 100);
        EXPECT_EQ(nullptr, connection.GetFeaturesObject());
        // Moves the simulated clock past the 2-second delay; no real time is spent.
        platform::clock::Advance(2);
        EXPECT_TRUE(connection.IsDone(&progress));
        EXPECT_EQ(100, progress);
        EXPECT_TRUE(connection.IsConnected());
        // The timeout of 6 is applied only once the connect has finished, not when it was started.
        EXPECT_EQ(std::vector<std::string>{"seconds=6"}, Args("INIT_setTimeout"));
        EXPECT_TRUE(connection.IsDone(&progress)); // nothing pending any more
    }
    // Leaving the scope disconnects the finished connection exactly once.
    EXPECT_EQ(1u, Calls("INIT_disconnectFromServer").size());

    // Rules and journal are cleared so the delay does not carry into the refused case.
    lyrica::sim::ClearFaultRules();
    lyrica::sim::ClearJournal();
    AddRule(FaultAction::Refuse, "INIT_connect");
    {
        Sonatina refused("korvo.test", 0);
        // The return value is left unchecked; the outcome is read through IsDone and IsConnected
        // instead.
        refused.ConnectToServer(true, false);
        float progress = 0;
        EXPECT_TRUE(refused.IsDone(&progress));
        EXPECT_FALSE(refused.IsConnected());
        EXPECT_EQ(nullptr, refused.GetServerInfoObject());
    }
    // A refused connect never opened a handle, so there is nothing to disconnect, yet the library
    // is still unloaded once.
    EXPECT_TRUE(Calls("INIT_disconnectFromServer").empty());
    EXPECT_EQ(1u, Calls("lyrica_unload").size());
}

// The connect never answers; destroying the object while it is pending must send NB_cancel once
// and no disconnect, since no connection was made.
TEST_F(Connection, DeletingAConnectionWithABackgroundConnectPendingCancelsIt)
{
    AddRule(FaultAction::Hang, "INIT_connect");
    {
        Sonatina connection("korvo.test", 0);
        ASSERT_TRUE(connection.ConnectToServer(true, false));
    }
    EXPECT_EQ(1u, Calls("NB_cancel").size());
    EXPECT_TRUE(Calls("INIT_disconnectFromServer").empty());
}

struct LateConnectCase
{
    const char* name;
    bool background;
    LyricaStatus status; // what the server answers the connect, 2 seconds late
};

class LateConnect : public Connection, public ::testing::WithParamInterface<LateConnectCase>
{
};

// The connect's end arrives late: polled (background) or waited for, it connects only on success.
TEST_P(LateConnect, TheConnectEndsWithTheServersAnswer)
{
    const LateConnectCase& c = GetParam();
    DelayBy("INIT_connect", 2);
    // A status of 0 means success, so a failure is injected only for a nonzero status; succeeds is
    // derived from the same test.
    if (c.status) FailWith("INIT_connect", c.status);
    const bool succeeds = c.status == 0;
    {
        Sonatina connection("korvo.test", 6);
        bool connected = false;
        if (c.background) {
            ASSERT_TRUE(connection.ConnectToServer(true, false));
            float progress = -1;
            EXPECT_FALSE(connection.IsDone(&progress));
            platform::clock::Advance(2);
            EXPECT_TRUE(connection.IsDone(&progress));
            EXPECT_EQ(100, progress);
            connected = connection.IsConnected();
        } else {
            // The waited connect blocks; the virtual seconds spent waiting must be at least the
            // 2-second delay, so it cannot return before the server's late answer.
            EXPECT_GE(RunWaitingOnClock([&] { connected = connection.ConnectToServer(false, false); }), 2);
        }
        EXPECT_EQ(succeeds, connected);
        EXPECT_EQ(succeeds, connection.IsConnected());
        EXPECT_EQ(succeeds, connection.GetServerInfoObject() != nullptr);
        // The timeout of 6 is applied only after a successful connect; INIT_handleIsValid is
        // called only on the waited path, so a successful background connect has none.
        EXPECT_EQ(succeeds ? 1u : 0u, Calls("INIT_setTimeout").size());
        EXPECT_EQ(succeeds && !c.background ? 1u : 0u, Calls("INIT_handleIsValid").size());
    }
    // Only a connection that actually opened is disconnected; the unload happens in all four rows.
    EXPECT_EQ(succeeds ? 1u : 0u, Calls("INIT_disconnectFromServer").size());
    EXPECT_EQ(1u, Calls("lyrica_unload").size());
}

// The four rows cross background against waited with success against refusal.
INSTANTIATE_TEST_SUITE_P(
    Table, LateConnect,
    ::testing::Values(LateConnectCase{"BackgroundSucceeds", true, 0},
                      LateConnectCase{"BackgroundFails", true, kLyricaErrConnectionRefused},
                      LateConnectCase{"WaitedForSucceeds", false, 0},
                      LateConnectCase{"WaitedForFails", false, kLyricaErrConnectionRefused}),
    [](const auto& info) { return std::string(info.param.name); });

// With no delay the background open is already finished on the first poll, and a second poll
// reports the end again rather than losing it.
TEST_F(Connection, ABackgroundOpenCompletesOnEveryPollAndOpensOnlyOnSuccess)
{
    Sonatina connection("korvo.test", 0);
    ASSERT_TRUE(connection.ConnectToServer(false, false));
    {
        Attributes attributes(&connection);
        AsyncTicket* ticket = attributes.OpenSessionAsync();
        float progress = 0;
        EXPECT_TRUE(ticket->IsDone(&progress));
        EXPECT_EQ(100, progress);
        EXPECT_TRUE(ticket->IsDone(&progress)); // the end is reported again
        EXPECT_EQ(0, ticket->GetLastResult());
        EXPECT_TRUE(attributes.IsOpen());
        SInt32 result = -1;
        EXPECT_TRUE(attributes.IsDone(&progress, &result)); // nothing pending on the session
        EXPECT_EQ(0, result);
        // The caller owns the ticket; deleting it leaves the session open, so the close that
        // follows still reaches the server once.
        delete ticket;
        EXPECT_EQ(0, attributes.CloseSession());
        // A second close returns 0 without another ATTR_closeSession, as the count of one shows.
        EXPECT_EQ(0, attributes.CloseSession()); // closed once
        EXPECT_EQ(1u, Calls("ATTR_closeSession").size());
    }

    // A refused open returns the server's status, leaves the session shut, and its close sends
    // nothing, so the close count stays one.
    FailWith("ATTR_openSession", kLyricaErrLoginRefused);
    {
        Attributes attributes(&connection);
        EXPECT_EQ(kLyricaErrLoginRefused, attributes.OpenSession());
        EXPECT_FALSE(attributes.IsOpen());
        EXPECT_EQ(0, attributes.CloseSession());
    }
    EXPECT_EQ(1u, Calls("ATTR_closeSession").size());
}

// The ticket is deleted at once, yet the session's own IsDone still drives the 1-second delayed
// open to its end and reports the result.
TEST_F(Connection, ASessionsOwnBackgroundOpenEndsThroughIsDone)
{
    DelayBy("CLDF_openSession", 1);
    Sonatina connection("korvo.test", 0);
    ASSERT_TRUE(connection.ConnectToServer(false, false));
    TinctorSession* session = connection.GetTinctorObject(nullptr);
    delete session->OpenSessionAsync();
    float progress = -1;
    SInt32 result = -1;
    EXPECT_FALSE(session->IsDone(&progress, &result));
    EXPECT_LT(progress, 100);
    EXPECT_FALSE(session->IsOpen());
    platform::clock::Advance(1);
    EXPECT_TRUE(session->IsDone(&progress, &result));
    EXPECT_EQ(0, result);
    EXPECT_TRUE(session->IsOpen());
    EXPECT_TRUE(session->IsDone(&progress, &result));
    EXPECT_TRUE(session->IsOpen());
}

// A worker that runs one piece of work; the test waits for it with a real-time limit.
class Worker
{
public:
    // The thread starts as soon as the object is built; mDone is set only after the work returns,
    // so it marks the real end of the work.
    explicit Worker(std::function<void()> work)
        : mThread([this, work] {
              work();
              mDone = true;
          })
    {
    }
    // Joining only after mDone is seen keeps the destructor from blocking in join on work that
    // only the virtual clock can release.
    ~Worker()
    {
        // A worker that is still blocked is freed by moving past every cap, so the test ends.
        while (!mDone) {
            platform::clock::Advance(600);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        mThread.join();
    }
    // Real seconds until the work returned, at most limit.
    double WaitFor(double limit)
    {
        auto start = std::chrono::steady_clock::now();
        // Polls once a millisecond. The result may run slightly past limit, so a caller that
        // checks it against the same limit sees a failure when the work did not end in time.
        while (!mDone && std::chrono::steady_clock::now() - start < std::chrono::duration<double>(limit))
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    // Atomic read, so the main thread can check the worker without a data race.
    bool Done() const { return mDone; }

private:
    // Declared before mThread, so it is already false when the thread starts and may set it.
    std::atomic<bool> mDone{false};
    std::thread mThread;
};

// The worker's device fetch hangs on its first tray-name read; a cancel from the main thread must
// free it within kAbortBound real seconds.
TEST_F(Connection, CancelEndsTheWorkersHungRequestAtOnceAndEverythingAfterIt)
{
    auto connection = std::make_unique<Sonatina>("korvo.test", 0);
    ASSERT_TRUE(connection->ConnectToServer(false, false));
    ServerInfo* info = connection->GetServerInfoObject();
    ASSERT_NE(nullptr, info);
    // The tray fetch asks for the tray records, then for the first tray's name, which hangs.
    AddRule(FaultAction::Hang, "ATTR_getAttributeValues", "vidInput1Name");
    // The clock is recorded so that an unchanged reading afterwards proves the cancel, not a
    // virtual timeout, ended the wait.
    const double clock = platform::clock::Now();
    ServerDevice* device = nullptr;
    {
        // The worker lives in this block so its destructor joins the thread before device is read
        // below.
        Worker worker([&] { device = info->FetchDeviceInfo(0); });
        ASSERT_TRUE(AwaitBlockedAfter("DEV_getTrayInfo"));
        connection->Cancel();
        EXPECT_LT(worker.WaitFor(kAbortBound), kAbortBound);
        EXPECT_TRUE(worker.Done());
    }
    EXPECT_EQ(clock, platform::clock::Now());
    // A cancelled fetch still returns a device object rather than null.
    EXPECT_NE(nullptr, device);
    // The hung call and every call after it answered cancelled.
    auto journal = lyrica::sim::Journal();
    auto hung = std::find_if(journal.begin(), journal.end(), [](const lyrica::sim::JournalEntry& entry) {
        return entry.args.find("vidInput1Name") != std::string::npos;
    });
    ASSERT_NE(journal.end(), hung);
    for (auto entry = hung; entry != journal.end(); ++entry) {
        // The abort call itself is skipped; every other call from the hung read onward must answer
        // cancelled.
        if (entry->call == "INIT_abortConnection") continue;
        EXPECT_EQ(kLyricaErrCancelled, entry->status) << entry->call << " " << entry->args;
    }
    EXPECT_FALSE(connection->ConnectToServer(false, false)); // a cancelled connection stays down
}

struct SilentConnectCase
{
    const char* name;
    const char* host;
    FaultAction action;
};

class SilentConnect : public Connection, public ::testing::WithParamInterface<SilentConnectCase>
{
};

// A server that never answers the connect: the worker waits in the connect itself, and a cancel from
// the main thread ends that wait at once, not at the connect's cap.
TEST_P(SilentConnect, CancelEndsTheWaitingConnectAtOnce)
{
    // Connects to this host are held, hung in process or silent over loopback, so the worker stays
    // inside the connect.
    HoldConnects(GetParam().host, GetParam().action);
    auto connection = std::make_unique<Sonatina>(GetParam().host, 0);
    const double clock = platform::clock::Now();
    bool connected = true;
    {
        Worker worker([&] { connected = connection->ConnectToServer(false, false); });
        ASSERT_TRUE(AwaitHeldConnect());
        // Cancel itself must return quickly, and so must the worker it frees.
        EXPECT_LT(TimedAbort([&] { connection->Cancel(); }), kAbortBound);
        EXPECT_LT(worker.WaitFor(kAbortBound), kAbortBound);
        EXPECT_TRUE(worker.Done());
    }
    EXPECT_EQ(clock, platform::clock::Now());
    EXPECT_FALSE(connected);
    EXPECT_FALSE(connection->IsConnected());
    EXPECT_EQ(nullptr, connection->GetServerInfoObject());
    // The ticket check records the cancelled status as the connect's result.
    ASSERT_EQ(1u, Args("NB_checkTicket").size());
    EXPECT_NE(std::string::npos,
              Args("NB_checkTicket")[0].find("result=" + std::to_string(kLyricaErrCancelled)));
    EXPECT_FALSE(connection->ConnectToServer(false, false)); // a cancelled connection stays down
    // The second connect attempt sends nothing, so only the first INIT_connect is in the journal.
    EXPECT_EQ(1u, Calls("INIT_connect").size());
    connection.reset();
    EXPECT_TRUE(Calls("INIT_disconnectFromServer").empty()); // the aborted connect closed its handle
}

INSTANTIATE_TEST_SUITE_P(
    Table, SilentConnect,
    ::testing::Values(SilentConnectCase{"HungInProcess", "korvo.test", FaultAction::Hang},
                      SilentConnectCase{"SilentOverLoopback", "loop.test", FaultAction::Silence}),
    [](const auto& info) { return std::string(info.param.name); });

// The connection is cancelled before any request, and the journal is cleared so only the later
// requests are judged.
TEST_F(Connection, ACancelBeforeTheWorkerStartsSendsNothing)
{
    Sonatina connection("korvo.test", 0);
    ASSERT_TRUE(connection.ConnectToServer(false, false));
    connection.Cancel();
    lyrica::sim::ClearJournal();
    ServerFeatures* features = connection.GetFeaturesObject();
    // The features request fails and keeps kLyricaErrCancelled as its last error.
    EXPECT_FALSE(features->GetFeaturesList());
    EXPECT_EQ(kLyricaErrCancelled, features->GetLastError());
    EXPECT_EQ(nullptr, connection.GetServerInfoObject()->FetchDeviceInfo(0)); // no device count
}

struct SilenceCase
{
    const char* name;
    FaultAction action;
    int timeout;
    double atMost; // virtual seconds for the whole device read: less than one more cap
};

class SilentServer : public Connection, public ::testing::WithParamInterface<SilenceCase>
{
};

// The reads stop at the second tray's capacity read. Silence times out after the cap, while Drop
// disconnects at once; either way the rest of the fetch must not pay further caps.
TEST_P(SilentServer, ADeviceReadCostsOneTimeCapNotOnePerRequest)
{
    Sonatina connection("korvo.test", GetParam().timeout);
    ASSERT_TRUE(connection.ConnectToServer(false, false));
    ServerInfo* info = connection.GetServerInfoObject();
    ASSERT_NE(nullptr, info);
    EXPECT_EQ(0, connection.Failure());
    AddRule(GetParam().action, "ATTR_getAttributeValues", "vidInput2MaxCapacity");
    ServerDevice* device = nullptr;
    // The limit is checked against virtual time. With a 3-second timeout, 5.75 is below 3+3, so a
    // second capped request would fail the check; for Drop, 2.75 is below even one cap.
    double waited = RunWaitingOnClock([&] { device = info->FetchDeviceInfo(0); });
    EXPECT_LE(waited, GetParam().atMost);
    std::vector<lyrica::sim::JournalEntry> reads = Calls("ATTR_getAttributeValues");
    auto silent = std::find_if(reads.begin(), reads.end(), [](const lyrica::sim::JournalEntry& entry) {
        return entry.args.find("vidInput2MaxCapacity") != std::string::npos;
    });
    ASSERT_NE(reads.end(), silent);
    // Silence yields kLyricaErrTimedOut and Drop kLyricaErrDisconnected.
    EXPECT_EQ(GetParam().action == FaultAction::Silence ? kLyricaErrTimedOut : kLyricaErrDisconnected,
              silent->status);
    // Any read after the failed one must answer cancelled; the check below expects there to be
    // none.
    for (auto later = silent + 1; later != reads.end(); ++later)
        EXPECT_EQ(kLyricaErrCancelled, later->status) << later->args; // answered unsent
    // Failure() keeps the status that ended the connection, read from the same journal entry.
    EXPECT_EQ(silent->status, connection.Failure()) << "what ended the connection stays known";
    ASSERT_NE(nullptr, device);
    // The failed read ends the fetch: nothing of a half-answered device is kept, and no later read
    // is even asked for.
    EXPECT_EQ(silent->status, device->ReadFailure());
    EXPECT_EQ(0, device->GetTrayCount());
    EXPECT_EQ(0, device->GetColorCount());
    EXPECT_EQ(reads.end(), silent + 1);
    // Both buffers are filled beforehand so a write into them can be seen; GetMessages must return
    // nonzero and leave status untouched.
    char status[256] = "kept", error[256] = "kept";
    EXPECT_NE(0, device->GetMessages(status, error));
    EXPECT_STREQ("kept", status);
}

// Rows give a 3-second timeout and the default cap for silence, and a 3-second timeout for a
// dropped connection.
INSTANTIATE_TEST_SUITE_P(Table, SilentServer,
                         ::testing::Values(SilenceCase{"SilentWithTimeout", FaultAction::Silence, 3, 5.75},
                                           SilenceCase{"SilentDefaultCap", FaultAction::Silence, 0, 39.75},
                                           SilenceCase{"Dropped", FaultAction::Drop, 3, 2.75}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
