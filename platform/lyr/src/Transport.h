// How a request reaches a simulated server and its answer comes back. In-process requests are answered
// on the process clock (virtual in tests); loopback requests go over a socket in real time.
#pragma once

#include "Engine.h"
#include "Protocol.h"

#include <atomic>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace lyrica {

// One request on its way: when it was sent, when it must have ended, and how it ended.
struct Flight
{
    double issued = 0;
    double deadline = 0;
    double ready = std::numeric_limits<double>::infinity(); // in-process: when the answer is due
    LyricaStatus due = 0;                                   // in-process: the outcome at ready
    bool done = false;
    LyricaStatus status = 0; // 0 answered, else disconnected, timed out, cancelled or too large
    std::string answer;      // the encoded answer
    std::atomic<bool> cancelled{false};
    bool heldBack = false; // a fault rule holds the answer back (delay, hang, silence)
};

class Transport
{
public:
    virtual ~Transport() = default;

    // Sends the request; the flight ends at the latest cap seconds later.
    virtual std::shared_ptr<Flight> Send(const Request& request, double cap) = 0;
    // Without blocking: true once the flight has ended; progress from 0 to 100.
    virtual bool Check(Flight& flight, float& progress) = 0;
    // Blocks until the flight has ended.
    virtual void Wait(Flight& flight) = 0;
    // Ends the flight as cancelled and wakes the thread that waits for it.
    virtual void Cancel(Flight& flight) = 0;
    // Any thread: every flight that has not ended ends as cancelled, waiting threads wake, and later
    // requests end as cancelled without being sent.
    virtual void Abort() = 0;
    // The server dropped the connection; later requests end as disconnected at once.
    virtual bool Dropped() = 0;
};

class InProcessTransport : public Transport
{
public:
    InProcessTransport(std::shared_ptr<const Fixture> fixture, const ServerModel& model)
        : mEngine(std::move(fixture), model), mLatency(model.latency)
    {
    }

    std::shared_ptr<Flight> Send(const Request& request, double cap) override;
    bool Check(Flight& flight, float& progress) override;
    void Wait(Flight& flight) override;
    void Cancel(Flight& flight) override;
    void Abort() override;
    bool Dropped() override;

private:
    bool Settle(Flight& flight);

    std::mutex mMutex;
    std::atomic<bool> mAborted{false};
    Engine mEngine;
    double mLatency;
    bool mDropped = false;
    bool mSilent = false;
};

class LoopbackTransport : public Transport
{
public:
    // Connects to the loopback server on port; answers 0 or the connect's failure. refuse aims the
    // connection at a port nobody listens on.
    static LyricaStatus Connect(int port, bool refuse, int attempts, double cap,
                                std::unique_ptr<LoopbackTransport>& out);
    ~LoopbackTransport() override;

    std::shared_ptr<Flight> Send(const Request& request, double cap) override;
    bool Check(Flight& flight, float& progress) override;
    void Wait(Flight& flight) override;
    void Cancel(Flight& flight) override;
    void Abort() override;
    bool Dropped() override;

private:
    explicit LoopbackTransport(int fd);
    void Pump();
    void Drop(LyricaStatus why);
    bool Settle(Flight& flight);
    void Wake();

    std::mutex mMutex;
    std::atomic<bool> mAborted{false};
    int mWake = -1; // eventfd that wakes a thread waiting on the socket (cancel, abort)
    int mFd;
    bool mDropped = false;
    uint32_t mNextId = 0;
    std::string mInput;
    std::map<uint32_t, std::shared_ptr<Flight>> mInFlight;
};

// Seconds on a monotonic real-time clock, for the loopback transport and the server program.
double RealNow();

} // namespace lyrica
