/*
 * Simulates a server inside the process: Send hands each request straight to mEngine, keeps the
 * encoded answer, and schedules when the flight becomes ready from mLatency plus the directive's
 * delay. Check and Wait both hold mMutex and call Settle, which marks a flight done once it is
 * cancelled, aborted, ready or past its deadline. mDropped and mSilent carry effects from one
 * directive to all later sends. Cancel and Abort set their flags without the mutex and call Notify
 * to wake threads sleeping in Wait.
 */
#include "Transport.h"

#include "Socket.h"

#include <Platform/Clock.h>

#include <algorithm>

namespace lyrica {

std::shared_ptr<Flight> InProcessTransport::Send(const Request& request, double cap)
{
    auto flight = std::make_shared<Flight>();
    std::lock_guard lock(mMutex);
    double now = platform::clock::Now();
    flight->issued = now;
    flight->deadline = now + cap;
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
    const Directive& d = request.directive;
    Answer answer = mEngine.Handle(request);
    // A directive that ends the connection marks the transport dropped, so every later Send fails
    // at once; this flight carries no answer and settles as disconnected when it becomes ready.
    if (d.EndsConnection()) {
        mDropped = true;
        flight->due = kLyricaErrDisconnected;
    } else {
        flight->answer = Encode(answer.ToValue());
    }
    // Silence sticks: once any directive sets it, no later flight has its ready time set here, so
    // those flights end only by cancel, abort or deadline.
    mSilent = mSilent || d.silence;
    if (!mSilent && !d.hang) flight->ready = now + mLatency + d.delay;
    return flight;
}

bool InProcessTransport::Settle(Flight& f)
{
    if (f.done) return true;
    double now = platform::clock::Now();
    // Cancel or abort wins over readiness, and readiness wins over the deadline, so an answer that
    // is ready at the deadline is still delivered.
    if (f.cancelled || mAborted)
        f.status = kLyricaErrCancelled;
    else if (now >= f.ready)
        f.status = f.due;
    else if (now >= f.deadline)
        f.status = kLyricaErrTimedOut;
    else
        return false;
    f.done = true;
    // Any nonzero status discards the encoded answer, so only a successful flight carries one.
    if (f.status) f.answer.clear();
    return true;
}

bool InProcessTransport::Check(Flight& f, float& progress)
{
    std::lock_guard lock(mMutex);
    if (Settle(f)) {
        progress = 100;
        return true;
    }
    double end = std::min(f.ready, f.deadline);
    // Example: issued 10, ready 12, deadline 40, now 11 gives end 12 and (1/2)*100 = 50. The clamp
    // keeps unsettled flights at 99 or below, leaving 100 for settled ones.
    progress = float(std::clamp((platform::clock::Now() - f.issued) / (end - f.issued) * 100.0, 0.0, 99.0));
    return false;
}

void InProcessTransport::Wait(Flight& f)
{
    for (;;) {
        double until;
        {
            std::lock_guard lock(mMutex);
            if (Settle(f)) return;
            until = std::min(f.ready, f.deadline);
        }
        // Sleeps without the lock so other threads can Send and Check; it wakes at the earlier of
        // ready and deadline, or sooner when Notify finds the flight cancelled or the transport
        // aborted.
        platform::clock::WaitUntil(until, [this, &f] { return f.cancelled || mAborted; });
    }
}

void InProcessTransport::Cancel(Flight& f)
{
    f.cancelled = true;
    platform::clock::Notify();
}

void InProcessTransport::Abort()
{
    mAborted = true;
    platform::clock::Notify();
}

bool InProcessTransport::Dropped()
{
    std::lock_guard lock(mMutex);
    return mDropped;
}

} // namespace lyrica
