// The pump of the main event loop (UserActions.h): run until idle, run for a time, run until a
// handler takes a command, run until a modal loop starts.
#include "ControlDrawing.h"
#include "Dispatch.h"
#include "EventLoop.h"
#include "ModalLoop.h"
#include "Text.h"

#include <HIToolbox/UserActions.h>
#include <Platform/Clock.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace toolbox {
namespace {

// Wakes the main run loop once after a real-time delay, so that a wait on virtual time (which
// only Advance would end) can't last longer than that.
class WakeGuard
{
public:
    explicit WakeGuard(double seconds)
        : mThread([this, seconds] {
              std::unique_lock<std::mutex> lock(mLock);
              if (!mWake.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return mStop; })) {
                  mExpired = true;
                  CFRunLoopWakeUp(CFRunLoopGetMain());
              }
          })
    {
    }
    ~WakeGuard()
    {
        {
            std::lock_guard<std::mutex> lock(mLock);
            mStop = true;
        }
        mWake.notify_all();
        mThread.join();
    }
    bool expired() const { return mExpired; }

private:
    std::mutex mLock;
    std::condition_variable mWake;
    bool mStop = false;
    std::atomic<bool> mExpired{false};
    std::thread mThread;
};

}  // namespace

int RunUntilIdle()
{
    int handled = 0;
    for (;;) {
        CFRunLoopRunInMode(kCFRunLoopDefaultMode, 0, false);
        if (detail::DeliverOneEvent() || detail::FireOneTimer()) {
            ++handled;
            continue;
        }
        if (detail::UpdateWindows()) continue;
        return handled;
    }
}

void RunFor(double seconds)
{
    double end = platform::clock::Now() + std::max(seconds, 0.0);
    RunUntilIdle();
    while (platform::clock::Now() < end) {
        double now = platform::clock::Now();
        double next = std::min(detail::NextTimerTime(), end);
        if (platform::clock::IsVirtual()) {
            if (next > now) platform::clock::Advance(next - now);
        } else {
            detail::WaitForWork(next - now);
        }
        RunUntilIdle();
    }
}

namespace {

// Pumps until arrived() answers true, waiting on the main run loop for posts from other threads
// for at most timeoutSeconds of real time; virtual time does not move.
ActionResult RunUntil(const std::function<bool()>& arrived, double timeoutSeconds, const std::string& what)
{
    RunUntilIdle();
    if (arrived()) return {};
    WakeGuard guard(std::max(timeoutSeconds, 0.0));
    while (!arrived()) {
        if (guard.expired()) return {eventLoopTimedOutErr, what + " in time"};
        double wait = 1e9;
        if (!platform::clock::IsVirtual()) wait = std::min(wait, detail::NextTimerTime() - platform::clock::Now());
        detail::WaitForWork(std::max(wait, 0.001));
        RunUntilIdle();
    }
    return {};
}

}  // namespace

ActionResult RunUntilCommand(UInt32 commandID, double timeoutSeconds)
{
    UInt64 before = detail::CommandTakenCount(commandID);
    return RunUntil([&] { return detail::CommandTakenCount(commandID) > before; }, timeoutSeconds,
                    "no handler took the command " + detail::FourCC(commandID));
}

UInt64 CommandsTaken(UInt32 commandID) { return detail::CommandTakenCount(commandID); }

ActionResult RunUntilModal(double timeoutSeconds)
{
    UInt64 before = detail::ModalLoopsStarted();
    return RunUntil([&] { return detail::ModalLoopsStarted() > before; }, timeoutSeconds, "no modal loop started");
}

}  // namespace toolbox
