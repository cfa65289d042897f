// Commands posted from a worker thread to a window, handled on the main thread.
#include "CustomCarbonEvent.h"
#include "FrameTestSupport.h"

#include <atomic>
#include <thread>

namespace {

// The class and kind that SetUp registers Record for; every event the tests build uses this pair
// so that it reaches the window's handler.
constexpr UInt32 kProgressClass = 'QvCl';
constexpr UInt32 kProgressKind = 'QvTy';

// What Record stores from each event reaching the window; count starts at 0 and progress at -1, so
// a test can tell that an event arrived and that its 'prog' parameter was read.
struct Received
{
    int count = 0;
    HICommand command{};
    SInt32 progress = -1;
};

// Counts the event, then copies the HICommand direct object and the 'prog' SInt32 into the
// Received passed as handler data; the results of GetEventParameter are not checked, so a missing
// parameter leaves that field as it was. Answering noErr marks the event handled.
OSStatus Record(EventHandlerCallRef, EventRef event, void* data)
{
    auto* received = static_cast<Received*>(data);
    ++received->count;
    GetEventParameter(event, kEventParamDirectObject, typeHICommand, nullptr, sizeof received->command, nullptr,
                      &received->command);
    GetEventParameter(event, 'prog', typeSInt32, nullptr, sizeof received->progress, nullptr, &received->progress);
    return noErr;
}

class CustomEventTest : public frametest::FrameTest
{
protected:
    // After the base reset, creates a window and installs Record for the one event type with
    // mReceived as its data; the handler reference is not kept.
    void SetUp() override
    {
        FrameTest::SetUp();
        Rect bounds = {100, 100, 300, 400};
        CreateNewWindow(kDocumentWindowClass, kWindowNoAttributes, &bounds, &mWindow);
        EventTypeSpec spec = {kProgressClass, kProgressKind};
        InstallWindowEventHandler(mWindow, Record, 1, &spec, &mReceived, nullptr);
    }

    WindowRef mWindow = nullptr;
    Received mReceived;
};

TEST_F(CustomEventTest, WithoutAWindowNothingIsBuiltOrSent)
{
    HICommand command{100, 'tApp', {nullptr, 0}};
    CustomCarbonEvent event(command, nullptr, kProgressClass, kProgressKind);
    EXPECT_FALSE(event.valid());
    SInt32 value = 1;
    // With a null window the event is not valid: adding a parameter and setting a target both
    // answer paramErr, and send posts nothing to the main queue.
    EXPECT_EQ(event.addParameter('prog', &value, sizeof value, typeSInt32), paramErr);
    EXPECT_EQ(event.setEventTarget(GetWindowEventTarget(mWindow)), paramErr);
    event.send(nullptr, kEventPriorityHigh);
    EXPECT_EQ(GetNumEventsInQueue(GetMainEventQueue()), 0u);

    CustomCarbonEvent valid(command, mWindow, kProgressClass, kProgressKind);
    EXPECT_TRUE(valid.valid());
    // A valid event still refuses a null target.
    EXPECT_EQ(valid.setEventTarget(nullptr), paramErr);
}

TEST_F(CustomEventTest, AnEventSentFromAWorkerIsHandledWhileTheMainThreadWaits)
{
    std::thread worker([this] {
        HICommand command{101, 'tApp', {nullptr, 0}};
        CustomCarbonEvent event(command, mWindow, kProgressClass, kProgressKind);
        SInt32 progress = 42;
        event.addParameter('prog', &progress, sizeof progress, typeSInt32);
        event.send(nullptr, kEventPriorityHigh);
    });
    // The main thread blocks in its run loop; the worker's post wakes it, with no user input.
    for (int turn = 0; turn < 50 && mReceived.count == 0; ++turn) {
        // Each turn waits up to 10 seconds but returns as soon as one source is handled, then
        // RunUntilIdle dispatches what arrived; at most 50 turns, stopping once the handler has
        // counted an event.
        CFRunLoopRunInMode(kCFRunLoopDefaultMode, 10, true);
        toolbox::RunUntilIdle();
    }
    // The worker is joined before the checks, so its send has finished whatever the loop saw.
    worker.join();
    EXPECT_EQ(mReceived.count, 1);
    EXPECT_EQ(mReceived.command.commandID, UInt32('tApp'));
    // HICommand's first field is attributes and its second commandID, so the initializer {101,
    // 'tApp', ...} arrives as attributes 101 and commandID 'tApp'.
    EXPECT_EQ(mReceived.command.attributes, 101u);
    EXPECT_EQ(mReceived.progress, 42);
}

TEST_F(CustomEventTest, TheHackIsInstalledOnceOnTheMainLoop)
{
    // Before wakeHack runs anywhere in this test, testHack is expected to answer -1.
    EXPECT_EQ(EventHack::testHack(), -1);
    // wakeHack is called from another thread; the main loop's source is then pending, so the next
    // run returns kCFRunLoopRunHandledSource instead of waiting 10 seconds.
    std::thread worker([] { EventHack::wakeHack(); });
    worker.join();
    // The source was signalled: the next run performs it at once.
    EXPECT_EQ(CFRunLoopRunInMode(kCFRunLoopDefaultMode, 10, true), kCFRunLoopRunHandledSource);
}

}  // namespace
