/*
 * Talks to a server over a TCP loopback socket. Connect retries refused attempts; Send frames each
 * request under a fresh id, writes it and records the flight in mInFlight. Pump drains the socket
 * without blocking into mInput and hands each complete frame to the flight with its id. Check and
 * Wait both pump and then settle under mMutex. Wait blocks outside the lock on the socket and an
 * eventfd that Cancel and Abort write to. Drop fails every outstanding flight and closes the
 * socket; after that, Send answers disconnected at once.
 */
#include "Transport.h"

#include "Socket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace lyrica {

namespace {

// How long a waiting thread sleeps at most between looks at its flight. A cancel or an abort wakes it at
// once through the transport's eventfd; the slice only bounds a wake-up that another waiter took.
constexpr double kWaitSlice = 1;

// Builds the loopback address in network byte order; port 0 lets bind pick a free port.
sockaddr_in Loopback(int port)
{
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(uint16_t(port));
    return a;
}

// A loopback port with no listener: bound for a moment to learn a free number, then closed.
int DeadPort()
{
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return 0;
    sockaddr_in a = Loopback(0);
    socklen_t len = sizeof a;
    int port = 0;
    if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    // Closing the socket leaves the port without a listener, so a connect there is expected to be
    // refused unless another socket takes the port in the meantime. Any failure returns 0.
    close(fd);
    return port;
}

// One connect attempt, bounded by the deadline: 0, refused or timed out.
LyricaStatus TryConnect(int port, double deadline, int& fdOut)
{
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return kLyricaErrOutOfMemory;
    SetNonBlocking(fd);
    sockaddr_in a = Loopback(port);
    int r = connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    // A non-blocking connect reports EINPROGRESS and finishes later; poll for writability with the
    // time left. The +1 ms keeps a remainder below a millisecond, such as 0.4 ms, from becoming a
    // zero-timeout poll.
    if (r < 0 && errno == EINPROGRESS) {
        pollfd p{fd, POLLOUT, 0};
        double left = deadline - RealNow();
        if (left <= 0 || poll(&p, 1, int(left * 1000) + 1) <= 0) {
            close(fd);
            return kLyricaErrTimedOut;
        }
        int error = 0;
        socklen_t len = sizeof error;
        // SO_ERROR holds the outcome of the pending connect; copying it into errno lets the single
        // refusal check below serve both paths.
        getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &len);
        r = error ? -1 : 0;
        errno = error;
    }
    if (r < 0) {
        close(fd);
        return errno == ECONNREFUSED ? kLyricaErrConnectionRefused : kLyricaErrDisconnected;
    }
    int one = 1;
    // Frames are small, so Nagle's delay is turned off to send each one at once.
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    fdOut = fd;
    return 0;
}

} // namespace

LyricaStatus LoopbackTransport::Connect(int port, bool refuse, int attempts, double cap,
                                        std::unique_ptr<LoopbackTransport>& out)
{
    double deadline = RealNow() + cap;
    // A refusal is simulated by aiming at a port that has no listener.
    if (refuse) port = DeadPort();
    LyricaStatus status = kLyricaErrConnectionRefused;
    // Only refusals are retried, 100 ms apart. A retry that cannot start before the deadline
    // answers timed out. For example, with cap 0.25 and 3 attempts, the third attempt would begin
    // at about 0.2 s, and 0.2 + 0.1 >= 0.25 ends the loop as timed out.
    for (int attempt = 0; attempt < attempts; ++attempt) {
        if (attempt > 0) {
            if (RealNow() + 0.1 >= deadline) return kLyricaErrTimedOut;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        int fd = -1;
        status = TryConnect(port, deadline, fd);
        if (status == 0) {
            out.reset(new LoopbackTransport(fd));
            return 0;
        }
        if (status != kLyricaErrConnectionRefused) return status;
    }
    return status;
}

// The eventfd is non-blocking so that draining it in Wait never stalls. If creation fails, mWake
// is -1, and Wake and Wait skip it.
LoopbackTransport::LoopbackTransport(int fd) : mWake(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)), mFd(fd) {}

LoopbackTransport::~LoopbackTransport()
{
    if (mFd >= 0) close(mFd);
    if (mWake >= 0) close(mWake);
}

void LoopbackTransport::Wake()
{
    uint64_t one = 1;
    // Each write adds to the eventfd counter; only its readability matters, so the result is
    // ignored.
    if (mWake >= 0) (void)!write(mWake, &one, sizeof one);
}

// Every caller here holds mMutex. Flights are marked done before the map is cleared, so threads
// waiting on them see the drop status on their next Settle.
void LoopbackTransport::Drop(LyricaStatus why)
{
    mDropped = true;
    for (auto& [id, f] : mInFlight) {
        f->done = true;
        f->status = why;
    }
    mInFlight.clear();
    mInput.clear();
    if (mFd >= 0) {
        close(mFd);
        mFd = -1;
    }
}

std::shared_ptr<Flight> LoopbackTransport::Send(const Request& request, double cap)
{
    auto flight = std::make_shared<Flight>();
    std::lock_guard lock(mMutex);
    flight->issued = RealNow();
    flight->deadline = flight->issued + cap;
    if (mAborted) {
        flight->done = true;
        flight->status = kLyricaErrCancelled;
        return flight;
    }
    if (mDropped) {
        flight->done = true;
        flight->status = kLyricaErrDisconnected;
        return flight;
    }
    uint32_t id = ++mNextId;
    // The framed copy of the request is wiped once the write ends, whether or not it succeeded.
    std::string bytes = Frame(id, Encode(request.ToValue()));
    bool sent = WriteAll(mFd, bytes.data(), bytes.size(), flight->deadline);
    Wipe(bytes);
    // The flight is registered before any Drop, so a failed write marks this flight disconnected
    // along with the others.
    mInFlight[id] = flight;
    if (!sent) Drop(kLyricaErrDisconnected);
    return flight;
}

void LoopbackTransport::Pump()
{
    if (mDropped) return;
    char buffer[16384];
    for (;;) {
        // Reads without blocking until EAGAIN. A return of 0 means the peer closed, and it falls
        // through to Drop.
        ssize_t n = recv(mFd, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n > 0) {
            mInput.append(buffer, size_t(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
        // End of stream or reset: whatever is still waiting will never be answered.
        Drop(kLyricaErrDisconnected);
        return;
    }
    // Each frame starts with a header giving length and id. A frame whose id no longer matches a
    // flight, because that flight was already settled by cancel or timeout, is consumed and
    // discarded.
    while (mInput.size() >= kFrameHeaderBytes) {
        uint32_t length, id;
        ReadFrameHeader(mInput.data(), length, id);
        if (length > kMaxFrameBytes) {
            // The stream can't be followed past a frame we refuse to take in.
            auto it = mInFlight.find(id);
            if (it != mInFlight.end()) {
                it->second->done = true;
                it->second->status = kLyricaErrAnswerTooLarge;
                mInFlight.erase(it);
            }
            Drop(kLyricaErrDisconnected);
            return;
        }
        // An incomplete frame stays in mInput until a later Pump brings the rest.
        if (mInput.size() < kFrameHeaderBytes + length) break;
        auto it = mInFlight.find(id);
        if (it != mInFlight.end()) {
            it->second->answer = mInput.substr(kFrameHeaderBytes, length);
            it->second->done = true;
            mInFlight.erase(it);
        }
        mInput.erase(0, kFrameHeaderBytes + length);
    }
}

bool LoopbackTransport::Settle(Flight& f)
{
    if (f.done) return true;
    if (f.cancelled || mAborted)
        f.status = kLyricaErrCancelled;
    else if (RealNow() >= f.deadline)
        f.status = kLyricaErrTimedOut;
    else
        return false;
    f.done = true;
    // Removing the settled flight means a late answer for its id is consumed and discarded in
    // Pump.
    std::erase_if(mInFlight, [&f](auto& entry) { return entry.second.get() == &f; });
    return true;
}

bool LoopbackTransport::Check(Flight& f, float& progress)
{
    std::lock_guard lock(mMutex);
    Pump();
    bool ended = Settle(f);
    // Progress is only 0 or 100 here; no estimate is made between them.
    progress = ended ? 100 : 0;
    return ended;
}

void LoopbackTransport::Wait(Flight& f)
{
    for (;;) {
        int fd;
        {
            std::lock_guard lock(mMutex);
            Pump();
            if (Settle(f)) return;
            fd = mFd;
        }
        // Returns on socket data, an eventfd write, the deadline or kWaitSlice, whichever comes
        // first. The loop then pumps and settles again under the lock.
        WaitReadable(fd, f.deadline, kWaitSlice, mWake);
        // An abort leaves the eventfd readable for every later wait; a cancel is taken once.
        uint64_t count;
        if (!mAborted && mWake >= 0) (void)!read(mWake, &count, sizeof count);
    }
}

void LoopbackTransport::Cancel(Flight& f)
{
    // The flag is set without the lock; the waiter sees it in its next Settle, which runs under
    // mMutex.
    f.cancelled = true;
    Wake();
}

void LoopbackTransport::Abort()
{
    mAborted = true;
    Wake();
}

bool LoopbackTransport::Dropped()
{
    std::lock_guard lock(mMutex);
    Pump();
    // Pumping first lets a peer close be noticed even when no request is outstanding.
    return mDropped;
}

} // namespace lyrica
