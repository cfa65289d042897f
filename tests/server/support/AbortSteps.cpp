/*
 * Drives the abort tests against the simulated server. HoldConnects adds a rule that holds
 * INIT_connect for one host, and AwaitHeldConnect polls the simulation until a worker sits in that
 * connect, then drops the rules. TimedAbort runs the ending step while a watcher thread times when
 * the held wait clears. The order the suites need is HoldConnects, start the run,
 * AwaitHeldConnect, then TimedAbort, with SendPanelCommand usable inside the step.
 */
#include "AbortSteps.h"

#include "PanelCommand.h"

#include <Platform/Clock.h>
#include <lyr10/LyricaSimulation.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace servertest {

void HoldConnects(const std::string& host, lyrica::sim::FaultAction action)
{
    lyrica::sim::FaultRule rule;
    rule.host = host;
    rule.call = "INIT_connect";
    rule.action = action;
    lyrica::sim::AddFaultRule(rule);
}

bool AwaitHeldConnect()
{
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < until) {
        // Both flags are rebuilt from the whole journal on each pass, so success needs an
        // INIT_connect entry and no INIT_handleIsValid entry in the current journal.
        bool issued = false, ended = false;
        for (const lyrica::sim::JournalEntry& e : lyrica::sim::Journal()) {
            issued = issued || e.call == "INIT_connect";
            ended = ended || e.call == "INIT_handleIsValid";
        }
        if (issued && !ended && lyrica::sim::WaitingCalls() > 0) {
            // Dropped here so that only the connect already held stays unanswered, and a later
            // connect in the same test meets no rule.
            lyrica::sim::ClearFaultRules();
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

void SendPanelCommand(WindowRef window, UInt32 command, const void* sender)
{
    EventRef event = nullptr;
    ASSERT_EQ(
        CreateEvent(nullptr, kEventClassCommand, kEventCommandProcess, GetCurrentEventTime(), 0, &event),
        noErr);
    HICommand record{};
    record.commandID = command;
    SetEventParameter(event, kEventParamDirectObject, typeHICommand, sizeof record, &record);
    // The pointer value itself is stored (pointer size, from the variable's address), so the pane
    // reads back the same sender address.
    SetEventParameter(event, kEventParamPanelCommandSender, typeVoidPtr, sizeof sender, &sender);
    EXPECT_EQ(SendEventToEventTarget(event, GetWindowEventTarget(window)), noErr);
    ReleaseEvent(event);
}

double TimedAbort(const std::function<void()>& step)
{
    const double clock = platform::clock::Now();
    const auto start = std::chrono::steady_clock::now();
    auto since = [start] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    // The held wait is the only one a rule holds back: the rules went before the step, so no call
    // the step starts is held.
    std::atomic<double> ended{-1};
    std::atomic<bool> stop{false};
    std::thread watcher([&] {
        while (!stop && lyrica::sim::HeldBackCalls() > 0)
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        // Checked again after the loop so that a stop from the main thread does not count as the
        // wait ending; ended then stays -1.
        if (lyrica::sim::HeldBackCalls() == 0) ended = since();
    });
    step();
    const double stepped = since();
    while (ended < 0 && since() < 10)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    stop = true;
    watcher.join();
    EXPECT_EQ(platform::clock::Now(), clock) << "ended by the abort, not by a time cap";
    EXPECT_LT(stepped, kAbortBound) << "the step waited for something";
    EXPECT_GE(ended, 0) << "the held wait never ended";
    // When the held wait never cleared, the step's own duration is answered so the caller still
    // gets a number after the failed expectation.
    return ended < 0 ? stepped : double(ended);
}

} // namespace servertest
