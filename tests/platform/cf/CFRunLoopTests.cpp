// The run loop: version-0 sources, signals from other threads, wake-ups and deadlines on the
// virtual clock.
#include <CoreFoundation/CoreFoundation.h>
#include <Platform/Clock.h>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

namespace {

struct Probe
{
    std::vector<int> performed;
    // Where perform appends the probe's id: by default the probe's own performed vector, but a
    // test can point two probes at one shared vector to see the order they ran in.
    std::vector<int>* log = &performed;
    int id = 0;
    // Rises on each retain callback and falls on each release, so a value of 0 after the last
    // CFRelease means every retain the run loop took was given back.
    int retained = 0;
    int cancelled = 0;
};

// Builds a version-0 source whose callbacks all act on probe through a raw pointer, so the probe
// must outlive the source. The order argument sets which signalled source runs first: in the first
// test the source made with 1 runs before the one made with 5.
CFRunLoopSourceRef MakeSource(Probe& probe, CFIndex order)
{
    CFRunLoopSourceContext context = {};
    context.info = &probe;
    context.retain = [](const void* info) {
        ++static_cast<Probe*>(const_cast<void*>(info))->retained;
        return info;
    };
    context.release = [](const void* info) { --static_cast<Probe*>(const_cast<void*>(info))->retained; };
    context.cancel = [](void* info, CFRunLoopRef, CFRunLoopMode) { ++static_cast<Probe*>(info)->cancelled; };
    context.perform = [](void* info) {
        auto* probe = static_cast<Probe*>(info);
        probe->log->push_back(probe->id);
    };
    return CFRunLoopSourceCreate(nullptr, order, &context);
}

class CFRunLoop : public ::testing::Test
{
protected:
    void SetUp() override { platform::clock::UseVirtualTime(true); }
    void TearDown() override { platform::clock::UseVirtualTime(false); }

    // Runs fn on another thread once the main loop is blocked in a run.
    static std::thread WhenWaiting(std::function<void()> fn)
    {
        // The thread yields until the main loop reports it is blocked, so fn's signal, wake-up or
        // clock advance lands inside a blocking run rather than before it; the caller must join
        // the returned thread.
        return std::thread([fn] {
            while (!CFRunLoopIsWaiting(CFRunLoopGetMain())) std::this_thread::yield();
            fn();
        });
    }
};

TEST_F(CFRunLoop, SignalledSourcesRunOncePerSignalInOrder)
{
    std::vector<int> order;
    Probe probe;
    probe.id = 1;
    probe.log = &order;
    Probe early;
    early.id = 2;
    early.log = &order;
    CFRunLoopSourceRef late = MakeSource(probe, 5);
    CFRunLoopSourceRef first = MakeSource(early, 1);
    CFRunLoopRef main = CFRunLoopGetCurrent();
    EXPECT_EQ(main, CFRunLoopGetMain());
    CFRunLoopAddSource(main, late, kCFRunLoopCommonModes);
    CFRunLoopAddSource(main, first, kCFRunLoopDefaultMode);

    // Nothing is signalled yet, so a zero-second run times out instead of handling anything.
    EXPECT_EQ(CFRunLoopRunInMode(kCFRunLoopDefaultMode, 0, true), kCFRunLoopRunTimedOut);
    CFRunLoopSourceSignal(late);
    CFRunLoopSourceSignal(first);
    // The second signal of late before any run merges with the first, so the log holds id 1 once;
    // the lower order makes id 2 come before it.
    CFRunLoopSourceSignal(late);
    EXPECT_EQ(CFRunLoopRunInMode(kCFRunLoopDefaultMode, 0, true), kCFRunLoopRunHandledSource);
    EXPECT_EQ(order, (std::vector<int>{2, 1}));
    EXPECT_EQ(CFRunLoopRunInMode(kCFRunLoopDefaultMode, 0, true), kCFRunLoopRunTimedOut);

    CFRunLoopRemoveSource(main, late, kCFRunLoopCommonModes);
    CFRunLoopRemoveSource(main, first, kCFRunLoopDefaultMode);
    // Removing late from the only modes it was in calls its cancel callback once.
    EXPECT_EQ(probe.cancelled, 1);
    CFRelease(late);
    CFRelease(first);
    // Both counts back at 0 show the loop released the info as often as it retained it.
    EXPECT_EQ(probe.retained, 0);
    EXPECT_EQ(early.retained, 0);
}

// The event pump's case: a worker posts and signals while the main thread waits.
TEST_F(CFRunLoop, SignalFromAWorkerEndsTheWait)
{
    Probe probe;
    CFRunLoopSourceRef source = MakeSource(probe, 0);
    CFRunLoopAddSource(CFRunLoopGetMain(), source, kCFRunLoopCommonModes);
    double before = platform::clock::Now();
    std::thread worker = WhenWaiting([source] {
        CFRunLoopSourceSignal(source);
        CFRunLoopWakeUp(CFRunLoopGetMain());
    });
    // A 1e9-second run on the virtual clock can end only through the worker's signal, and
    // HandledSource with the clock unchanged shows no waiting out happened.
    EXPECT_EQ(CFRunLoopRunInMode(kCFRunLoopDefaultMode, 1e9, true), kCFRunLoopRunHandledSource);
    worker.join();
    EXPECT_EQ(probe.performed.size(), 1u);
    EXPECT_EQ(platform::clock::Now(), before);  // no time had to pass
    CFRunLoopSourceInvalidate(source);
    EXPECT_FALSE(CFRunLoopSourceIsValid(source));
    // A signal on an invalidated source performs nothing, so the zero-second run times out.
    CFRunLoopSourceSignal(source);
    EXPECT_EQ(CFRunLoopRunInMode(kCFRunLoopDefaultMode, 0, true), kCFRunLoopRunTimedOut);
    CFRelease(source);
}

TEST_F(CFRunLoop, WakeUpEndsTheRunAndIsNotLost)
{
    CFRunLoopWakeUp(CFRunLoopGetMain());  // before the run: kept for it
    // A run ended by a wake-up with no source handled reports timed out, as the assertion expects.
    EXPECT_EQ(CFRunLoopRunInMode(kCFRunLoopDefaultMode, 60, false), kCFRunLoopRunTimedOut);
    std::thread waker = WhenWaiting([] { CFRunLoopWakeUp(CFRunLoopGetMain()); });
    double before = platform::clock::Now();
    EXPECT_EQ(CFRunLoopRunInMode(kCFRunLoopDefaultMode, 60, false), kCFRunLoopRunTimedOut);
    waker.join();
    // The clock has not moved, so the wake-up, not the 60 seconds, ended the run.
    EXPECT_EQ(platform::clock::Now(), before);
}

TEST_F(CFRunLoop, DeadlineOnTheVirtualClock)
{
    double before = platform::clock::Now();
    // Advance is called only once the loop is waiting, so the 5-second deadline passes on the
    // virtual clock during the block and the run ends at exactly before + 5.
    std::thread advancer = WhenWaiting([] { platform::clock::Advance(5); });
    EXPECT_EQ(CFRunLoopRunInMode(kCFRunLoopDefaultMode, 5, false), kCFRunLoopRunTimedOut);
    advancer.join();
    EXPECT_DOUBLE_EQ(platform::clock::Now(), before + 5);
}

TEST_F(CFRunLoop, Modes)
{
    Probe probe;
    CFRunLoopSourceRef common = MakeSource(probe, 0);
    CFRunLoopRef main = CFRunLoopGetMain();
    CFRunLoopAddSource(main, common, kCFRunLoopCommonModes);
    CFRunLoopSourceSignal(common);
    // The common modes are the default mode only.
    EXPECT_EQ(CFRunLoopRunInMode(CFSTR("Modal"), 0, true), kCFRunLoopRunTimedOut);
    // The signal survives the Modal run and is performed by the default-mode run.
    EXPECT_EQ(CFRunLoopRunInMode(kCFRunLoopDefaultMode, 0, true), kCFRunLoopRunHandledSource);
    CFRunLoopRemoveSource(main, common, kCFRunLoopCommonModes);
    CFRelease(common);
}

TEST_F(CFRunLoop, EachThreadHasItsOwnLoop)
{
    Probe probe;
    CFRunLoopSourceRef source = MakeSource(probe, 0);
    // CFRunLoopGetCurrent on a new thread gives that thread its own loop, distinct from the main
    // one, and the source runs there.
    std::thread worker([source] {
        CFRunLoopRef own = CFRunLoopGetCurrent();
        EXPECT_NE(own, CFRunLoopGetMain());
        CFRunLoopAddSource(own, source, kCFRunLoopDefaultMode);
        CFRunLoopSourceSignal(source);
        EXPECT_EQ(CFRunLoopRunInMode(kCFRunLoopDefaultMode, 0, true), kCFRunLoopRunHandledSource);
    });
    worker.join();
    EXPECT_EQ(probe.performed.size(), 1u);
    EXPECT_EQ(CFGetRetainCount(source), 1);  // the thread's loop let go of it when the thread ended
    CFRelease(source);
    // The retain taken by the worker's loop has been released too, bringing the count to 0.
    EXPECT_EQ(probe.retained, 0);
}

}  // namespace
