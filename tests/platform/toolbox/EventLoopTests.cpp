// The main event loop: the queue across threads, priorities, delivery to post targets, timers on
// the virtual clock, and press-and-hold.
#include "ToolboxTestSupport.h"

#include <atomic>
#include <thread>

namespace {

using namespace toolboxtest;

class EventLoopTest : public ToolboxTest
{
protected:
    // Posts a command event to the window's target from whatever thread calls it.
    static void PostCommand(WindowRef window, UInt32 command, EventPriority priority = kEventPriorityHigh)
    {
        // The event starts with one reference owned here; posting adds the queue's own reference,
        // so the release at the end leaves the queue as the only owner. A test below confirms the
        // count goes from 1 to 2 on posting.
        EventRef event = nullptr;
        // The user-event attribute marks the event as posted by application code. The event time
        // is the toolbox's clock, so events posted from another thread carry the same kind of
        // timestamp as those made on the main thread.
        CreateEvent(nullptr, kEventClassCommand, kEventCommandProcess, GetCurrentEventTime(), kEventAttributeUserEvent,
                    &event);
        // The HICommand fields are zero attributes, the given command ID and an empty menu
        // reference, so only the command ID means anything to a handler.
        HICommand hi{0, command, {nullptr, 0}};
        SetEventParameter(event, kEventParamDirectObject, typeHICommand, sizeof(hi), &hi);
        EventTargetRef target = GetWindowEventTarget(window);
        // Naming the window's target as the post target makes the dispatcher deliver the event to
        // that window instead of the application target.
        SetEventParameter(event, kEventParamPostTarget, typeEventTargetRef, sizeof(target), &target);
        PostEventToQueue(GetMainEventQueue(), event, priority);
        ReleaseEvent(event);
    }
};

// Posting from a second thread must reach the main queue and wake a main thread that is already
// blocked, or RunUntilCommand would sit until its 30-second limit.
TEST_F(EventLoopTest, AWorkerPostsACommandWhileTheMainThreadWaitsInThePump)
{
    WindowRef window = NewWindow();
    EventLog log;
    Recorder recorder{&log, "window", noErr};
    // The recorder answers noErr, so it takes the command; that is what lets RunUntilCommand
    // finish.
    InstallRecorder(GetWindowEventTarget(window), recorder, {{kEventClassCommand, kEventCommandProcess}});

    // The worker waits until the main thread is blocked in its run loop, then posts and wakes it,
    // as a worker's progress handler does.
    std::thread worker([window] {
        while (!CFRunLoopIsWaiting(CFRunLoopGetMain())) std::this_thread::yield();
        // The post comes only after the busy-wait sees the main run loop waiting, so this checks a
        // wake-up from sleep and not a command that was already queued.
        PostCommand(window, 'QvFe');
        // GetCFRunLoopFromEventLoop returns a const void pointer, so it is cast back to a
        // CFRunLoopRef. Without the wake-up the blocked run loop would not notice the new event
        // until some other source fired.
        CFRunLoopWakeUp(static_cast<CFRunLoopRef>(const_cast<void*>(GetCFRunLoopFromEventLoop(GetMainEventLoop()))));
    });
    toolbox::ActionResult result = toolbox::RunUntilCommand('QvFe', 30);
    // The join comes after the wait so the worker, which captured the window, has finished before
    // the test checks its results and tears down.
    worker.join();
    EXPECT_TRUE(result.ok()) << result.message;
    EXPECT_EQ(std::vector<std::string>{"window cmds 1 QvFe"}, log.lines);
}

// Only a command that a handler took ends the wait: one that every handler passed on is as good
// as none.
TEST_F(EventLoopTest, WaitingForACommandThatNoHandlerTakesTimesOut)
{
    // With nothing posted at all, a 0.05-second wait ends with eventLoopTimedOutErr instead of
    // blocking.
    toolbox::ActionResult result = toolbox::RunUntilCommand('none', 0.05);
    EXPECT_EQ(eventLoopTimedOutErr, result.status);

    WindowRef window = NewWindow();
    EventLog log;
    // This recorder has no answer given, and the timeout below shows it passes the command on
    // instead of taking it.
    Recorder passes{&log, "window"};
    InstallRecorder(GetWindowEventTarget(window), passes, {{kEventClassCommand, kEventCommandProcess}});
    // The counter is read now so that every later check is relative to it, whatever earlier tests
    // counted.
    const UInt64 taken = toolbox::CommandsTaken('QvFe');
    PostCommand(window, 'QvFe');
    result = toolbox::RunUntilCommand('QvFe', 0.05);
    EXPECT_EQ(eventLoopTimedOutErr, result.status);
    EXPECT_EQ(std::vector<std::string>{"window cmds 1 QvFe"}, log.lines);
    // The handler saw the command but passed it on, so the taken-count did not move.
    EXPECT_EQ(taken, toolbox::CommandsTaken('QvFe'));

    // Changing the field on the installed recorder makes the same handler take later commands,
    // with no need to reinstall it.
    passes.answer = noErr;
    PostCommand(window, 'QvFe');
    EXPECT_TRUE(toolbox::RunUntilCommand('QvFe', 10).ok());
    EXPECT_EQ(taken + 1, toolbox::CommandsTaken('QvFe'));

    // A command taken before the wait began is counted, though the wait itself looks for a new one.
    PostCommand(window, 'QvFe');
    // RunUntilIdle dispatches the command before any wait exists, so the count rises while
    // RunUntilCommand below still times out looking for a newer one.
    toolbox::RunUntilIdle();
    EXPECT_EQ(taken + 2, toolbox::CommandsTaken('QvFe'));
    EXPECT_EQ(eventLoopTimedOutErr, toolbox::RunUntilCommand('QvFe', 0.05).status);
}

TEST_F(EventLoopTest, HigherPrioritiesFirstThenFirstInFirstOut)
{
    WindowRef window = NewWindow();
    EventLog log;
    Recorder recorder{&log, "w"};
    InstallRecorder(GetWindowEventTarget(window), recorder, {{kEventClassCommand, kEventCommandProcess}});
    // Posting order is low, standard, high, standard. Dispatch takes the priority band first and
    // then arrival order inside it, which gives hig1, std1, std2, low1.
    PostCommand(window, 'low1', kEventPriorityLow);
    PostCommand(window, 'std1', kEventPriorityStandard);
    PostCommand(window, 'hig1', kEventPriorityHigh);
    PostCommand(window, 'std2', kEventPriorityStandard);
    EXPECT_EQ(4u, GetNumEventsInQueue(GetMainEventQueue()));
    // RunUntilIdle returns how many events it dispatched, so all four are counted.
    EXPECT_EQ(4, toolbox::RunUntilIdle());
    EXPECT_EQ((std::vector<std::string>{"w cmds 1 hig1", "w cmds 1 std1", "w cmds 1 std2", "w cmds 1 low1"}), log.lines);
}

TEST_F(EventLoopTest, EventsForADisposedTargetAreDropped)
{
    WindowRef window = NewWindow();
    EventLog log;
    Recorder app{&log, "app"};
    InstallRecorder(GetApplicationEventTarget(), app, {{kEventClassCommand, kEventCommandProcess}});
    // The command targets the window; once the window is disposed, the event is still dequeued
    // (count 1) but goes to no handler, not even the application-level recorder.
    PostCommand(window, 'gone');
    DisposeWindow(window);
    EXPECT_EQ(1, toolbox::RunUntilIdle());
    EXPECT_TRUE(log.lines.empty());

    EventRef event = nullptr;
    // A bare event of class 'test', kind 1, time 0 and no attributes. Nothing handles it, so it
    // only serves to check reference counts.
    CreateEvent(nullptr, 'test', 1, 0, 0, &event);
    EXPECT_EQ(noErr, PostEventToQueue(GetMainEventQueue(), event, kEventPriorityStandard));
    // A second post of an event already in the queue is refused and takes no extra reference, so
    // the count stays at 2: the creator's plus the queue's.
    EXPECT_EQ(eventAlreadyPostedErr, PostEventToQueue(GetMainEventQueue(), event, kEventPriorityStandard));
    EXPECT_EQ(2u, GetEventRetainCount(event));
    // Removing the event drops the queue's reference and gives back the creator's count of 1.
    EXPECT_EQ(noErr, RemoveEventFromQueue(GetMainEventQueue(), event));
    EXPECT_EQ(1u, GetEventRetainCount(event));

    // A flush gives back what the queue held, unhandled.
    PostCommand(window, 'late');
    // The queue now holds a command and the bare event. The flush must release both without
    // dispatching, which is why the log stays empty and RunUntilIdle finds nothing.
    EXPECT_EQ(noErr, PostEventToQueue(GetMainEventQueue(), event, kEventPriorityStandard));
    EXPECT_EQ(noErr, FlushEventQueue(GetMainEventQueue()));
    EXPECT_EQ(0u, GetNumEventsInQueue(GetMainEventQueue()));
    EXPECT_EQ(1u, GetEventRetainCount(event));
    EXPECT_FALSE(IsEventInQueue(GetMainEventQueue(), event));
    EXPECT_EQ(0, toolbox::RunUntilIdle());
    EXPECT_TRUE(log.lines.empty());
    // This drops the creator's last reference.
    ReleaseEvent(event);
}

// The log of fire times shared with RecordFire. stopAfter of -1 never equals a size, so such a
// timer is never removed by the callback.
struct TimerLog
{
    std::vector<double> fires;
    int stopAfter = -1;
    EventLoopTimerRef timer = nullptr;
};

// The timer callback records the current virtual time of each fire and removes its own timer once
// the number of fires reaches stopAfter.
void RecordFire(EventLoopTimerRef timer, void* data)
{
    auto* log = static_cast<TimerLog*>(data);
    log->fires.push_back(GetCurrentEventTime());
    if (int(log->fires.size()) == log->stopAfter) RemoveEventLoopTimer(timer);
}

TEST_F(EventLoopTest, TimersFireOnTheVirtualClockFirstAfterTheDelayThenEveryInterval)
{
    TimerLog log;
    log.stopAfter = 4;
    double start = GetCurrentEventTime();
    // The delay is 0.5 and the interval 0.1, so fires are due at 0.5, 0.6, 0.7, 0.8 and so on
    // after start.
    ASSERT_EQ(noErr, InstallEventLoopTimer(GetMainEventLoop(), 0.5, 0.1, RecordFire, &log, &log.timer));
    // At 0.45 the first delay has not yet passed.
    toolbox::RunFor(0.45);
    EXPECT_TRUE(log.fires.empty());
    // The run now reaches 1.45, which would allow ten fires (0.5 through 1.4), but RecordFire
    // removes the timer after the fourth.
    toolbox::RunFor(1.0);
    ASSERT_EQ(4u, log.fires.size());  // the timer removed itself after the fourth
    const double expected[] = {0.5, 0.6, 0.7, 0.8};
    for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(expected[i], log.fires[i] - start, 1e-9);
    // A timer that removed itself is no longer installed, so removing it again reports paramErr.
    EXPECT_EQ(paramErr, RemoveEventLoopTimer(log.timer));

    TimerLog once;
    EventLoopTimerRef oneShot = nullptr;
    // An interval of 0 makes a one-shot timer. It fires once at 0.2 and does not repeat over the
    // full second.
    InstallEventLoopTimer(GetMainEventLoop(), 0.2, 0, RecordFire, &once, &oneShot);
    toolbox::RunFor(1.0);
    EXPECT_EQ(1u, once.fires.size());
    EXPECT_EQ(noErr, RemoveEventLoopTimer(oneShot));  // still installed until removed
}

// The state for the hold test: the event lines, the virtual time the hold began, and the page
// arrow's timer.
struct HoldLog
{
    std::vector<std::string> events;
    double start = 0;
    EventLoopTimerRef timer = nullptr;
};
// A global is needed because control action procs get no user data, and PageTimer is installed
// with nullptr data.
HoldLog* gHold = nullptr;

// Gives the elapsed virtual time in tenths of a second, rounded. For example, 0.6 s becomes
// int(6.5) = 6, and a time a hair under 0.5 s still gives 5.
std::string At() { return std::to_string(int((GetCurrentEventTime() - gHold->start) * 10 + 0.5)); }

void ArrowAction(ControlRef, ControlPartCode part) { gHold->events.push_back("action " + std::to_string(part) + " @" + At()); }

void PageTimer(EventLoopTimerRef, void*) { gHold->events.push_back("timer @" + At()); }

// The image-shift pane's page arrow: the click starts a repeating timer and lets the toolbox
// track the click; when tracking ends the timer goes and the click counts as handled.
OSStatus PageArrowClick(EventHandlerCallRef call, EventRef event, void*)
{
    // The timer is installed before tracking starts, with a 0.5 s delay and a 0.1 s interval, so
    // holding 0.7 s gives fires at tenths 5, 6 and 7.
    InstallEventLoopTimer(GetMainEventLoop(), 0.5, 0.1, PageTimer, nullptr, &gHold->timer);
    // The default click handling does the tracking and the action call. The handler returns only
    // when the simulated press ends, and timers keep firing meanwhile.
    CallNextEventHandler(call, event);
    // The timer is removed here so it stops at release instead of firing on after the hold.
    RemoveEventLoopTimer(gHold->timer);
    gHold->events.push_back("released @" + At());
    return noErr;
}

TEST_F(EventLoopTest, HoldingRunsTimersAndLittleArrowsRepeatTheirAction)
{
    HoldLog hold;
    gHold = &hold;
    WindowRef window = NewWindow();
    Rect arrowBounds{10, 10, 33, 23};
    ControlRef arrows = nullptr;
    // The little arrows start with value 0, a range of -100 to 100, and an increment of 1.
    ASSERT_EQ(noErr, CreateLittleArrowsControl(window, &arrowBounds, 0, -100, 100, 1, &arrows));
    SetControlAction(arrows, ArrowAction);
    hold.start = GetCurrentEventTime();
    // The action runs once at the press, then repeats after a 0.5 s pause and every 0.1 s after
    // that: tenths 0, 5, 6 and 7 within the 0.75 s hold. The logged part is the part passed to
    // Hold.
    EXPECT_TRUE(toolbox::Hold(arrows, 0.75, kControlDownButtonPart).ok());
    EXPECT_EQ((std::vector<std::string>{"action 21 @0", "action 21 @5", "action 21 @6", "action 21 @7"}), hold.events);

    hold.events.clear();
    ControlRef pageArrow = Button(window, Rect{50, 10, 70, 30});
    SetControlAction(pageArrow, ArrowAction);
    EventTypeSpec click{kEventClassControl, kEventControlClick};
    InstallControlEventHandler(pageArrow, PageArrowClick, 1, &click, nullptr, nullptr);
    hold.start = GetCurrentEventTime();
    // A push button calls its action only once, at the press. The repeats come from the timer
    // PageArrowClick installed, and the release is logged at tenth 7 when the hold ends.
    EXPECT_TRUE(toolbox::Hold(pageArrow, 0.7).ok());
    EXPECT_EQ((std::vector<std::string>{"action 10 @0", "timer @5", "timer @6", "timer @7", "released @7"}),
              hold.events);
    // This clears the pointer to the stack-local log so that no later callback can reach it.
    gHold = nullptr;
}

TEST_F(EventLoopTest, SignalledRunLoopSourcesRunWhenTheToolboxPumps)
{
    // A static counter is used because the perform callback is a captureless lambda that can be
    // converted to a plain function pointer.
    static int performed = 0;
    performed = 0;
    CFRunLoopSourceContext context{};
    context.perform = [](void*) { ++performed; };
    CFRunLoopSourceRef source = CFRunLoopSourceCreate(nullptr, 0, &context);
    // Common modes make the source eligible in whatever run-loop mode the toolbox pump uses.
    CFRunLoopAddSource(CFRunLoopGetMain(), source, kCFRunLoopCommonModes);
    CFRunLoopSourceSignal(source);
    toolbox::RunUntilIdle();
    EXPECT_EQ(1, performed);
    // Invalidating the source takes it off the main run loop before the last reference is
    // released.
    CFRunLoopSourceInvalidate(source);
    CFRelease(source);
}

}  // namespace
