// The frameworks' process-wide state: connections by server handle, sessions and background requests
// by the numbers their 8-byte areas hold, the fixture in force; and the path of one call from its
// checks to the delivery of its results on the caller's thread.
#pragma once

#include "Journal.h"
#include "Model.h"
#include "Protocol.h"
#include "Transport.h"

#include <lyr10/lyr10.h>

#include <atomic>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace lyrica {

constexpr double kDefaultCap = 20; // seconds, for every connection that sets no time-out
constexpr double kLongestCap = 600;

// Bounds a time-out in seconds: 0 or less gives the default cap.
double CapOf(long seconds);

class Connection
{
public:
    enum class State
    {
        Connecting,
        Open,
        Closed
    };

    Connection(std::vector<std::string> serverHosts, std::unique_ptr<Transport> transport, double cap)
        : serverHosts(std::move(serverHosts)), transport(std::move(transport)), mCap(cap)
    {
    }

    double Cap();
    void SetCap(double seconds);
    // Texts and lists the connection hands out and keeps until it is disconnected.
    char* KeepText(const std::string& text);
    char** KeepTextList(const std::vector<std::string>& texts);

    const std::vector<std::string> serverHosts; // every host of the server it reached: its fault rules
    const std::unique_ptr<Transport> transport;
    uint32_t number = 0;
    LyricaServerRecord* record = nullptr;
    State state = State::Connecting; // guarded by the runtime's lock
    std::atomic<bool> aborted{false};

private:
    std::mutex mMutex;
    double mCap;
    std::vector<std::unique_ptr<char[]>> mKept;
};

// Writes a call's results once its answer is in (status 0), or does its bookkeeping when it failed.
// It runs on the caller's thread and writes caller memory only for status 0.
using Deliver = std::function<LyricaStatus(LyricaStatus status, std::vector<Value>& values)>;

// A background request, reached through the number in its ticket area.
class PendingRequest
{
public:
    PendingRequest(std::shared_ptr<Connection> connection, std::shared_ptr<Flight> flight, Deliver deliver)
        : connection(std::move(connection)), mFlight(std::move(flight)), mDeliver(std::move(deliver))
    {
    }
    // A request that ended when it was issued.
    explicit PendingRequest(LyricaStatus result) : mSettled(true), mResult(result) {}

    // Looks at the request without blocking; delivers once it has ended.
    bool Poll(float& progress, LyricaStatus& result);
    void Block();
    void Cancel();
    // Ends it without delivering anything.
    void Abandon();

    const std::shared_ptr<Connection> connection;

private:
    std::mutex mMutex;
    std::shared_ptr<Flight> mFlight;
    Deliver mDeliver;
    bool mSettled = false;
    LyricaStatus mResult = 0;
};

class Runtime
{
public:
    static Runtime& Instance();

    // Fixture: the one loaded, else the file named by PDE_LYR_FIXTURE (tried once).
    bool Load(std::string xml, std::string& error);
    void Reset();
    std::shared_ptr<const Fixture> CurrentFixture();

    // Connections.
    LyricaStatus Connect(CallLog& log, const char* host, double connectCap, double requestCap, int attempts,
                         LyricaServer* server, LyricaTicket* ticket);
    // The connection of a usable handle; kLyricaErrCancelled once it was aborted.
    std::shared_ptr<Connection> Server(LyricaServer server, LyricaStatus& status);
    LyricaStatus Abort(LyricaServer server);
    LyricaStatus Disconnect(LyricaServer server);
    void Unload();
    size_t OpenConnections();

    // Sessions.
    uint64_t NewSession(const std::shared_ptr<Connection>& connection, Op kind);
    std::shared_ptr<Connection> Session(const LyricaSession* session, Op kind, uint64_t& id,
                                        LyricaStatus& status);
    void ForgetSession(uint64_t id);

    // Sends a request (its directive from the fault rules that match the call) and either waits and
    // delivers (no ticket) or leaves it in the ticket area.
    LyricaStatus Issue(CallLog& log, const std::shared_ptr<Connection>& connection, Request request,
                       LyricaTicket* ticket, Deliver deliver);
    // A call that failed before it was sent: with a ticket, the ticket reports the failure too.
    LyricaStatus Reject(LyricaTicket* ticket, LyricaStatus status);

    // Tickets: status 0 and nullptr for a zeroed area.
    std::shared_ptr<PendingRequest> Ticket(const LyricaTicket* ticket, LyricaStatus& status);
    LyricaStatus Destroy(LyricaTicket* ticket);

private:
    // The connection of a handle that is not closed; usable: not aborted either.
    std::shared_ptr<Connection> Find(LyricaServer server, bool usable, LyricaStatus& status);
    void Place(LyricaTicket* ticket, std::shared_ptr<PendingRequest> request);
    LyricaServerRecord* Register(const std::shared_ptr<Connection>& connection);
    void ForgetConnection(const std::shared_ptr<Connection>& connection);

    std::mutex mMutex;
    std::shared_ptr<const Fixture> mFixture;
    bool mTriedEnvironment = false;
    std::deque<LyricaServerRecord> mRecords; // never shrinks: old handles stay readable
    std::map<const LyricaServerRecord*, std::shared_ptr<Connection>> mServers;
    struct SessionEntry
    {
        std::shared_ptr<Connection> connection;
        Op kind;
    };
    std::map<uint64_t, SessionEntry> mSessions;
    std::map<uint64_t, std::shared_ptr<PendingRequest>> mTickets;
    uint32_t mNextConnection = 0;
    uint64_t mNextNumber = 0;
};

// Decodes an answer and hands it to deliver.
LyricaStatus Finish(LyricaStatus transportStatus, const std::string& bytes, const Deliver& deliver);

// Blocks until the flight has ended, counted among the calls that wait (sim::WaitingCalls) and,
// when a fault rule holds its answer back, among those (sim::HeldBackCalls).
void WaitFor(Transport& transport, Flight& flight);
size_t WaitingCalls();
size_t HeldBackCalls();

} // namespace lyrica
