// The process clock: monotonic real time, or virtual time that only Advance moves.
#include <Platform/Clock.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace platform::clock {

namespace {

using Steady = std::chrono::steady_clock;

struct State
{
    std::mutex lock;
    std::condition_variable changed;
    bool isVirtual = false;
    double virtualNow = 0;
    // Real time reads realBase + the time since realStart.
    double realBase = 0;
    Steady::time_point realStart = Steady::now();
    // Counts Notify, Advance and switches, so that a waiter misses none of them.
    unsigned long generation = 0;

    double nowLocked() const
    {
        if (isVirtual) return virtualNow;
        return realBase + std::chrono::duration<double>(Steady::now() - realStart).count();
    }
};

State& TheState()
{
    static auto* state = new State;  // never destroyed: threads may read the clock during exit
    return *state;
}

}  // namespace

double Now()
{
    State& state = TheState();
    std::lock_guard guard(state.lock);
    return state.nowLocked();
}

void UseVirtualTime(bool on)
{
    State& state = TheState();
    {
        std::lock_guard guard(state.lock);
        if (on == state.isVirtual) return;
        double now = state.nowLocked();
        state.isVirtual = on;
        // A whole second to start from keeps sums of binary fractions (0.5, 0.25 ...) exact, so
        // that a deadline reached by steps is reached exactly.
        state.virtualNow = std::ceil(now);
        state.realBase = now;
        state.realStart = Steady::now();
        ++state.generation;
    }
    state.changed.notify_all();
}

bool IsVirtual()
{
    State& state = TheState();
    std::lock_guard guard(state.lock);
    return state.isVirtual;
}

void Advance(double seconds)
{
    if (!(seconds > 0)) return;
    State& state = TheState();
    {
        std::unique_lock guard(state.lock);
        if (!state.isVirtual) {
            guard.unlock();
            std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
            return;
        }
        state.virtualNow += seconds;
        ++state.generation;
    }
    state.changed.notify_all();
}

bool WaitUntil(double deadline, const std::function<bool()>& ready)
{
    State& state = TheState();
    for (;;) {
        unsigned long seen;
        {
            std::lock_guard guard(state.lock);
            seen = state.generation;
        }
        if (ready()) return true;
        std::unique_lock guard(state.lock);
        if (state.nowLocked() >= deadline) return false;
        if (state.generation != seen) continue;
        if (state.isVirtual) {
            state.changed.wait(guard);
        } else {
            // Long waits are cut into slices so that a huge deadline can't overflow the time point.
            double remaining = std::min(deadline - state.nowLocked(), 3600.0);
            state.changed.wait_for(guard, std::chrono::duration<double>(remaining));
        }
    }
}

void Notify()
{
    State& state = TheState();
    {
        std::lock_guard guard(state.lock);
        ++state.generation;
    }
    state.changed.notify_all();
}

}  // namespace platform::clock
