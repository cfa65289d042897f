// Shared set-up of the server-framework suites: the test fixture loaded, virtual time, and helpers to
// connect and to drive calls that wait on the clock from a worker thread.
#pragma once

#include <Platform/Clock.h>
#include <lyr10/LyricaSimulation.h>
#include <lyr10/lyr10.h>
#include <lyrqal_color/lyrqal_color.h>

#include <TestSupport.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

namespace lyrtest {

inline std::string FixturePath()
{
    return testsupport::SourcePath("tests/fixtures/lyr/servers.plist");
}

class LyrTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        platform::clock::UseVirtualTime(true);
        lyrica::sim::Reset();
        std::string error;
        ASSERT_TRUE(lyrica::sim::LoadFixture(FixturePath(), &error)) << error;
        mBlocks = lyrica::sim::OutstandingBlocks();
    }

    void TearDown() override
    {
        lyrica::sim::Reset();
        platform::clock::UseVirtualTime(false);
    }

    // A synchronous connection; fails the test when it can't be made.
    LyricaServer Connect(const char* host)
    {
        LyricaServer server = nullptr;
        EXPECT_EQ(0, INIT_connect(host, 0, 0, 0, 0, nullptr, -1, -1, 5, 1, 0, &server, nullptr));
        return server;
    }

    // A synchronous connection to a server whose answers take time: made on a worker while the test
    // moves the clock.
    LyricaServer ConnectAdvancing(const char* host);

    // Calls of the test's own that the caller has not given back yet.
    size_t BlocksHeld() const { return lyrica::sim::OutstandingBlocks() - mBlocks; }

    // Ends the test's use of the frameworks and checks that nothing is left: no connection, no server
    // program, no block the test was handed.
    void ExpectNothingLeft()
    {
        lyrica_unload();
        EXPECT_EQ(0u, lyrica::sim::OpenConnections());
        EXPECT_EQ(0u, lyrica::sim::LoopbackServersRunning());
        EXPECT_EQ(0u, BlocksHeld());
    }

    size_t mBlocks = 0;
};

// Runs work on a worker thread and moves virtual time forward in steps until it has returned; answers
// the virtual seconds that passed while it ran (at most one step more than it waited).
inline double RunAdvancing(const std::function<void()>& work, double step = 0.25)
{
    std::atomic<bool> done{false};
    double start = 0, end = 0;
    std::thread worker([&] {
        start = platform::clock::Now();
        work();
        end = platform::clock::Now();
        done = true;
    });
    while (!done) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (!done) platform::clock::Advance(step);
    }
    worker.join();
    return end - start;
}

inline LyricaServer LyrTest::ConnectAdvancing(const char* host)
{
    LyricaServer server = nullptr;
    RunAdvancing([&] { server = Connect(host); });
    return server;
}

inline void AddRule(lyrica::sim::FaultAction action, const std::string& call, const std::string& key = "",
                    int occurrence = 0)
{
    lyrica::sim::FaultRule rule;
    rule.call = call;
    rule.key = key;
    rule.occurrence = occurrence;
    rule.action = action;
    lyrica::sim::AddFaultRule(rule);
}

} // namespace lyrtest
