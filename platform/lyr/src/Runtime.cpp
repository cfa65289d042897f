/*
 * Keeps one process-wide Runtime that maps server handles to connections, and session and ticket
 * numbers to their entries, all under one mutex. Connect finds the host's server in the fixture,
 * builds an in-process or loopback transport and sends a Hello. Issue sends later requests with
 * the directive that the fault rules give the call. Without a ticket the caller's thread waits,
 * and Finish decodes the answer and runs the call's Deliver. With a ticket, a PendingRequest holds
 * the flight until Poll, Cancel or Abandon settles it exactly once.
 */
#include "Runtime.h"

#include "Blocks.h"
#include "FaultBook.h"
#include "LoopbackServers.h"
#include "Socket.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace lyrica {

// For example, 0 or -5 gives 20 s, 30 stays 30, and 900 is cut to 600.
double CapOf(long seconds)
{
    if (seconds <= 0) return kDefaultCap;
    return std::min(double(seconds), kLongestCap);
}

// The connection's own mutex guards the cap, so Issue can read it while another thread calls
// SetCap.
double Connection::Cap()
{
    std::lock_guard lock(mMutex);
    return mCap;
}

void Connection::SetCap(double seconds)
{
    std::lock_guard lock(mMutex);
    mCap = seconds;
}

// The buffer is recorded in mKept, so the returned pointer stays valid for as long as the
// Connection object lives.
char* Connection::KeepText(const std::string& text)
{
    std::lock_guard lock(mMutex);
    return BuildText(text, &mKept);
}

char** Connection::KeepTextList(const std::vector<std::string>& texts)
{
    std::lock_guard lock(mMutex);
    return BuildTextList(texts, &mKept);
}

namespace {

// These counters are process-wide and atomic because many caller threads can wait at once.
// WaitingCalls and HeldBackCalls read them without any lock.
std::atomic<size_t> gWaiting{0}, gHeldBack{0};

} // namespace

// The counters bracket the blocking Wait, so a waiting call is counted for exactly the time its
// thread is blocked.
void WaitFor(Transport& transport, Flight& flight)
{
    ++gWaiting;
    if (flight.heldBack) ++gHeldBack;
    transport.Wait(flight);
    if (flight.heldBack) --gHeldBack;
    --gWaiting;
}

size_t WaitingCalls()
{
    return gWaiting;
}

size_t HeldBackCalls()
{
    return gHeldBack;
}

// Failures are checked in order: transport status, then decoding, then the answer's shape, then
// the status the server answered. deliver is always called, but with empty values whenever a step
// failed. For example, a transport time-out skips decoding and hands that status to deliver
// unchanged.
LyricaStatus Finish(LyricaStatus transportStatus, const std::string& bytes, const Deliver& deliver)
{
    std::vector<Value> values;
    LyricaStatus status = transportStatus;
    if (status == 0) {
        Value v;
        Answer answer;
        status = Decode(bytes, v);
        if (status == 0) status = Answer::FromValue(v, answer);
        if (status == 0) {
            status = answer.status;
            values = std::move(answer.values);
        }
    }
    return deliver(status, values);
}

// Returns false while the flight is still running, with progress taken from the transport. The
// first poll after the end runs Finish once and drops mDeliver. Later polls repeat the stored
// result with progress 100.
bool PendingRequest::Poll(float& progress, LyricaStatus& result)
{
    std::lock_guard lock(mMutex);
    if (!mSettled) {
        if (!connection->transport->Check(*mFlight, progress)) return false;
        mResult = Finish(mFlight->status, mFlight->answer, mDeliver);
        mSettled = true;
        mDeliver = nullptr;
    }
    progress = 100;
    result = mResult;
    return true;
}

// The flight is copied under the lock and awaited without it, so Poll or Cancel from other threads
// is not blocked. Block itself delivers nothing; the next Poll does that.
void PendingRequest::Block()
{
    std::shared_ptr<Flight> flight;
    {
        std::lock_guard lock(mMutex);
        if (mSettled) return;
        flight = mFlight;
    }
    WaitFor(*connection->transport, *flight);
}

void PendingRequest::Cancel()
{
    std::lock_guard lock(mMutex);
    if (mSettled) return;
    // Cancel can lose the race with an answer already in flight, so Check decides how the flight
    // actually ended.
    connection->transport->Cancel(*mFlight);
    float progress;
    connection->transport->Check(*mFlight, progress);
    // An answer that was already in stays for the caller's next poll.
    if (mFlight->status == kLyricaErrCancelled) {
        std::vector<Value> none;
        mResult = mDeliver(kLyricaErrCancelled, none);
        mSettled = true;
        mDeliver = nullptr;
    }
}

// Unlike Cancel, this settles the request at once with kLyricaErrCancelled, whatever the transport
// holds. deliver still runs, so bookkeeping such as Connect's state update happens, while caller
// memory is left untouched.
void PendingRequest::Abandon()
{
    std::lock_guard lock(mMutex);
    if (mSettled) return;
    connection->transport->Cancel(*mFlight);
    std::vector<Value> none;
    mResult = mDeliver(kLyricaErrCancelled, none);
    mSettled = true;
    mDeliver = nullptr;
}

Runtime& Runtime::Instance()
{
    // Never destroyed: handles must stay readable while other static objects are torn down.
    static Runtime* runtime = new Runtime;
    return *runtime;
}

// The fixture is read into a new object first, so a faulty fixture leaves the loaded one and its
// fault rules in force. Loopback servers are stopped before the swap.
bool Runtime::Load(std::string xml, std::string& error)
{
    auto fixture = std::make_shared<Fixture>();
    if (!ReadFixture(std::move(xml), *fixture, error)) return false;
    LoopbackServers::Instance().StopAll();
    std::lock_guard lock(mMutex);
    mFixture = std::move(fixture);
    FaultBook::Instance().SetFixtureRules(mFixture->rules);
    return true;
}

// mTriedEnvironment is cleared so that the next CurrentFixture reads PDE_LYR_FIXTURE again.
void Runtime::Reset()
{
    LoopbackServers::Instance().StopAll();
    FaultBook::Instance().Clear();
    JournalClear();
    std::lock_guard lock(mMutex);
    mFixture.reset();
    mTriedEnvironment = false;
}

// The environment is tried once per Reset. The lock is released around the file read because Load
// takes mMutex itself. An unreadable file or a faulty fixture leaves no fixture, and it is not
// retried.
std::shared_ptr<const Fixture> Runtime::CurrentFixture()
{
    std::unique_lock lock(mMutex);
    if (mFixture || mTriedEnvironment) return mFixture;
    mTriedEnvironment = true;
    const char* path = getenv("PDE_LYR_FIXTURE");
    lock.unlock();
    if (path && *path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        std::string error;
        if (in) Load(std::move(bytes).str(), error);
    }
    lock.lock();
    return mFixture;
}

// Connection numbers skip 0 when the counter wraps. Records are appended to a deque, which keeps
// earlier elements in place, so each record's address stays valid as the server handle.
LyricaServerRecord* Runtime::Register(const std::shared_ptr<Connection>& connection)
{
    std::lock_guard lock(mMutex);
    if (++mNextConnection == 0) ++mNextConnection;
    connection->number = mNextConnection;
    mRecords.push_back({connection->number, 0});
    connection->record = &mRecords.back();
    mServers[connection->record] = connection;
    return connection->record;
}

// Checks run in order: arguments, then the host in the fixture, then the fault directive for this
// call. An in-process server applies refuse here, and a loopback one passes it to its own Connect.
LyricaStatus Runtime::Connect(CallLog& log, const char* host, double connectCap, double requestCap,
                              int attempts, LyricaServer* server, LyricaTicket* ticket)
{
    if (!host || !server) return Reject(ticket, kLyricaErrBadArgument);
    std::shared_ptr<const Fixture> fixture = CurrentFixture();
    const ServerModel* model = fixture ? fixture->Find(host) : nullptr;
    if (!model) return Reject(ticket, kLyricaErrHostNotFound);
    Directive directive = FaultBook::Instance().Match(model->hosts, log.Name(), log.KeyText());

    std::unique_ptr<Transport> transport;
    if (model->transport == ServerModel::Transport::InProcess) {
        if (directive.refuse) return Reject(ticket, kLyricaErrConnectionRefused);
        transport = std::make_unique<InProcessTransport>(fixture, *model);
    } else {
        int port = 0;
        if (LyricaStatus s = LoopbackServers::Instance().PortFor(fixture, connectCap, port))
            return Reject(ticket, s);
        std::unique_ptr<LoopbackTransport> loopback;
        if (LyricaStatus s =
                LoopbackTransport::Connect(port, directive.refuse, attempts, connectCap, loopback))
            return Reject(ticket, s);
        transport = std::move(loopback);
    }
    auto connection = std::make_shared<Connection>(model->hosts, std::move(transport), requestCap);
    Request hello{Op::Hello, 0, {Value::Text(host)}, directive};
    std::shared_ptr<Flight> flight = connection->transport->Send(hello, connectCap);
    flight->heldBack = directive.HoldsBack();

    // Without a ticket, a failed Hello returns before Register, so the caller never receives a
    // handle.
    if (!ticket) {
        WaitFor(*connection->transport, *flight);
        if (LyricaStatus s = Finish(flight->status, flight->answer, [](LyricaStatus s, auto&) { return s; }))
            return s;
        LyricaServerRecord* record = Register(connection);
        {
            std::lock_guard lock(mMutex);
            connection->state = Connection::State::Open;
        }
        *server = record;
        return 0;
    }
    *server = Register(connection);
    std::weak_ptr<Connection> weak = connection;
    Place(ticket, std::make_shared<PendingRequest>(connection, flight, [this, weak](LyricaStatus s, auto&) {
              if (auto c = weak.lock()) {
                  std::lock_guard lock(mMutex);
                  if (c->state == Connection::State::Connecting)
                      c->state = s ? Connection::State::Closed : Connection::State::Open;
                  if (s) c->record->connection = 0;
              }
              return s;
          }));
    return 0;
}

// A null or unknown handle gives kLyricaErrInvalidHandle, and so does a closed one, since status
// keeps that value. Only a usable lookup reports an aborted connection as kLyricaErrCancelled.
std::shared_ptr<Connection> Runtime::Find(LyricaServer server, bool usable, LyricaStatus& status)
{
    std::lock_guard lock(mMutex);
    auto it = server ? mServers.find(server) : mServers.end();
    status = kLyricaErrInvalidHandle;
    if (it == mServers.end()) return nullptr;
    // An aborted connect has closed its handle; it still answers as aborted.
    if (usable && it->second->aborted) {
        status = kLyricaErrCancelled;
        return nullptr;
    }
    if (it->second->state == Connection::State::Closed) return nullptr;
    status = 0;
    return it->second;
}

std::shared_ptr<Connection> Runtime::Server(LyricaServer server, LyricaStatus& status)
{
    return Find(server, true, status);
}

LyricaStatus Runtime::Abort(LyricaServer server)
{
    LyricaStatus status;
    std::shared_ptr<Connection> connection = Find(server, true, status);
    // A handle that was already aborted answers 0, so a repeated Abort also succeeds.
    if (!connection) return status == kLyricaErrCancelled ? 0 : status;
    connection->aborted = true;
    connection->transport->Abort();
    return 0;
}

// The record stays in mRecords, so the old handle remains readable but no longer finds a
// connection. The sessions and tickets of that connection go with it.
void Runtime::ForgetConnection(const std::shared_ptr<Connection>& connection)
{
    // Called with the lock held.
    connection->state = Connection::State::Closed;
    connection->record->connection = 0;
    mServers.erase(connection->record);
    std::erase_if(mSessions, [&](auto& e) { return e.second.connection == connection; });
    std::erase_if(mTickets, [&](auto& e) { return e.second->connection == connection; });
}

// The lookup is not for usable, so an aborted connection can still be disconnected. Pending
// tickets are abandoned only after the lock is released, because Connect's delivery callback takes
// mMutex.
LyricaStatus Runtime::Disconnect(LyricaServer server)
{
    LyricaStatus status;
    std::shared_ptr<Connection> connection = Find(server, false, status);
    if (!connection) return status;
    std::vector<std::shared_ptr<PendingRequest>> pending;
    {
        std::lock_guard lock(mMutex);
        for (auto& [id, request] : mTickets)
            if (request->connection == connection) pending.push_back(request);
        ForgetConnection(connection);
    }
    for (auto& request : pending)
        request->Abandon();
    return 0;
}

// Only closed connections and their tickets are dropped. Loopback servers are stopped only when no
// handle at all remains.
void Runtime::Unload()
{
    std::vector<std::shared_ptr<PendingRequest>> pending;
    bool idle;
    {
        std::lock_guard lock(mMutex);
        for (auto& [id, request] : mTickets)
            if (request->connection && request->connection->state == Connection::State::Closed)
                pending.push_back(request);
        std::erase_if(mTickets, [](auto& e) {
            return e.second->connection && e.second->connection->state == Connection::State::Closed;
        });
        std::vector<std::shared_ptr<Connection>> closed;
        for (auto& [record, c] : mServers)
            if (c->state == Connection::State::Closed) closed.push_back(c);
        for (auto& c : closed)
            ForgetConnection(c);
        idle = mServers.empty();
    }
    for (auto& request : pending)
        request->Abandon();
    if (idle) LoopbackServers::Instance().StopAll();
}

// Connections that are still Connecting count as open.
size_t Runtime::OpenConnections()
{
    std::lock_guard lock(mMutex);
    return size_t(std::count_if(mServers.begin(), mServers.end(),
                                [](auto& e) { return e.second->state != Connection::State::Closed; }));
}

// Sessions and tickets share one counter starting at 1, so 0 is never issued and always reads as
// an empty area.
uint64_t Runtime::NewSession(const std::shared_ptr<Connection>& connection, Op kind)
{
    std::lock_guard lock(mMutex);
    uint64_t id = ++mNextNumber;
    mSessions[id] = {connection, kind};
    return id;
}

namespace {

// The area is read with memcpy, so the caller's 8 bytes need no particular alignment.
uint64_t ReadArea(const void* area)
{
    uint64_t id;
    memcpy(&id, area, sizeof id);
    return id;
}

void WriteArea(void* area, uint64_t id)
{
    memcpy(area, &id, sizeof id);
}

} // namespace

// A null area gives kLyricaErrBadArgument. An unknown number, or a session opened as another kind,
// gives kLyricaErrInvalidHandle. An aborted connection gives kLyricaErrCancelled.
std::shared_ptr<Connection> Runtime::Session(const LyricaSession* session, Op kind, uint64_t& id,
                                             LyricaStatus& status)
{
    status = session ? kLyricaErrInvalidHandle : kLyricaErrBadArgument;
    if (!session) return nullptr;
    id = ReadArea(session);
    std::lock_guard lock(mMutex);
    auto it = mSessions.find(id);
    if (it == mSessions.end() || it->second.kind != kind) return nullptr;
    if (it->second.connection->aborted) {
        status = kLyricaErrCancelled;
        return nullptr;
    }
    status = 0;
    return it->second.connection;
}

void Runtime::ForgetSession(uint64_t id)
{
    std::lock_guard lock(mMutex);
    mSessions.erase(id);
}

// The new number overwrites the area, and any request that was reached through the old number is
// abandoned once the lock is released.
void Runtime::Place(LyricaTicket* ticket, std::shared_ptr<PendingRequest> request)
{
    std::shared_ptr<PendingRequest> replaced;
    {
        std::lock_guard lock(mMutex);
        // A ticket area holds one request: one that was still in it can't be reached any more.
        auto old = mTickets.find(ReadArea(ticket));
        if (old != mTickets.end()) {
            replaced = old->second;
            mTickets.erase(old);
        }
        uint64_t id = ++mNextNumber;
        mTickets[id] = std::move(request);
        WriteArea(ticket, id);
    }
    if (replaced) replaced->Abandon();
}

// With a ticket, a request that is already settled carries the status, so polling the ticket
// reports the same failure.
LyricaStatus Runtime::Reject(LyricaTicket* ticket, LyricaStatus status)
{
    if (ticket) Place(ticket, std::make_shared<PendingRequest>(status));
    return status;
}

// The args are wiped after Send, so Send must already have taken what it needs from them. Without
// a ticket, delivery runs on the caller's thread.
LyricaStatus Runtime::Issue(CallLog& log, const std::shared_ptr<Connection>& connection, Request request,
                            LyricaTicket* ticket, Deliver deliver)
{
    request.directive = FaultBook::Instance().Match(connection->serverHosts, log.Name(), log.KeyText());
    std::shared_ptr<Flight> flight = connection->transport->Send(request, connection->Cap());
    flight->heldBack = request.directive.HoldsBack();
    for (Value& v : request.args)
        Wipe(v.text);
    if (!ticket) {
        WaitFor(*connection->transport, *flight);
        return Finish(flight->status, flight->answer, deliver);
    }
    Place(ticket, std::make_shared<PendingRequest>(connection, flight, std::move(deliver)));
    return 0;
}

std::shared_ptr<PendingRequest> Runtime::Ticket(const LyricaTicket* ticket, LyricaStatus& status)
{
    status = ticket ? 0 : kLyricaErrBadArgument;
    if (!ticket) return nullptr;
    uint64_t id = ReadArea(ticket);
    // A zeroed area is an empty ticket: status stays 0 and the result is nullptr.
    if (id == 0) return nullptr;
    std::lock_guard lock(mMutex);
    auto it = mTickets.find(id);
    if (it == mTickets.end()) {
        status = kLyricaErrInvalidHandle;
        return nullptr;
    }
    return it->second;
}

// An unknown number is reported, but the area is still released. When BlockOwner::Free does not
// take it, the area is zeroed so that it later reads as an empty ticket.
LyricaStatus Runtime::Destroy(LyricaTicket* ticket)
{
    if (!ticket) return kLyricaErrBadArgument;
    uint64_t id = ReadArea(ticket);
    LyricaStatus status = 0;
    std::shared_ptr<PendingRequest> request;
    if (id != 0) {
        std::lock_guard lock(mMutex);
        auto it = mTickets.find(id);
        if (it != mTickets.end()) {
            request = it->second;
            mTickets.erase(it);
        } else {
            status = kLyricaErrInvalidHandle;
        }
    }
    if (request) request->Abandon();
    if (!BlockOwner::Free(ticket)) WriteArea(ticket, 0);
    return status;
}

} // namespace lyrica
