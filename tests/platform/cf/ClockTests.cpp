// The process clock: virtual time moved by hand, waits that end on a condition or a deadline.
#include <Platform/Clock.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

namespace {

// Each test in this fixture runs on virtual time and switches back to real time when it ends. That
// is why tests outside the fixture, such as CFClockReal, see the real clock.
class CFClock : public ::testing::Test
{
protected:
    void SetUp() override { platform::clock::UseVirtualTime(true); }
    void TearDown() override { platform::clock::UseVirtualTime(false); }
};

TEST_F(CFClock, VirtualTimeMovesOnlyWhenAdvanced)
{
    double start = platform::clock::Now();
    EXPECT_TRUE(platform::clock::IsVirtual());
    // Virtual time starts on a whole second, so adding 1.5 twice gives start + 3 with no rounding.
    EXPECT_EQ(start, std::floor(start));  // starts on a whole second
    platform::clock::Advance(1.5);
    platform::clock::Advance(1.5);
    EXPECT_EQ(platform::clock::Now(), start + 3);  // exactly
    start = platform::clock::Now();
    EXPECT_EQ(platform::clock::Now(), start);
    platform::clock::Advance(0.5);
    // A negative step is ignored: 0.5 followed by -3 leaves the clock at start + 0.5.
    platform::clock::Advance(-3);  // never backwards
    EXPECT_DOUBLE_EQ(platform::clock::Now(), start + 0.5);
}

TEST_F(CFClock, SwitchingKeepsTheReadingMonotonic)
{
    platform::clock::Advance(100);
    double virtualNow = platform::clock::Now();
    platform::clock::UseVirtualTime(false);
    // Switching from virtual to real time and back must never move the reading below the last
    // virtual value, even after a 100-second jump ahead.
    EXPECT_GE(platform::clock::Now(), virtualNow);
    platform::clock::UseVirtualTime(true);
    double again = platform::clock::Now();
    EXPECT_GE(again, virtualNow);
    EXPECT_EQ(platform::clock::Now(), again);
}

TEST_F(CFClock, WaitEndsAtTheDeadlineWhenAnotherThreadAdvances)
{
    double deadline = platform::clock::Now() + 2;
    std::atomic<bool> waiting{false};
    // The thread advances only after the wait has checked its condition once, so both steps land
    // while it waits. 1 + 1 reaches the deadline exactly.
    std::thread advancer([&] {
        while (!waiting) std::this_thread::yield();
        platform::clock::Advance(1);
        platform::clock::Advance(1);
    });
    bool ready = platform::clock::WaitUntil(deadline, [&] {
        waiting = true;
        return false;
    });
    advancer.join();
    // The condition never held, so the wait reports false once virtual time reaches the deadline.
    EXPECT_FALSE(ready);
    EXPECT_GE(platform::clock::Now(), deadline);
}

TEST_F(CFClock, WaitEndsWhenTheConditionIsNotified)
{
    std::atomic<bool> flag{false};
    std::atomic<int> checks{0};
    std::thread notifier([&] {
        while (checks == 0) std::this_thread::yield();
        flag = true;
        platform::clock::Notify();
    });
    // A deadline 1e9 seconds away is never reached here. Only Notify, sent after the first check,
    // makes the wait test the condition again and return true.
    bool ready = platform::clock::WaitUntil(platform::clock::Now() + 1e9, [&] {
        ++checks;
        return flag.load();
    });
    notifier.join();
    EXPECT_TRUE(ready);
}

TEST(CFClockReal, WaitWithAPassedDeadlineOrAReadyConditionReturnsAtOnce)
{
    ASSERT_FALSE(platform::clock::IsVirtual());
    double now = platform::clock::Now();
    // On real time, a deadline of now has already passed, so the wait returns false. A condition
    // that is already true returns true without waiting out the hour.
    EXPECT_FALSE(platform::clock::WaitUntil(now, [] { return false; }));
    EXPECT_TRUE(platform::clock::WaitUntil(now + 3600, [] { return true; }));
    EXPECT_GE(platform::clock::Now(), now);
}

}  // namespace
