/*
 * Keeps one queue of posted events and one table of timers, and answers the Carbon queue, loop and
 * timer calls for a single main queue and a single main loop. Posting may come from any thread: it
 * takes the queue lock, retains the event, marks it queued and wakes the main run loop.
 * DeliverOneEvent pops the highest-priority, oldest event, dispatches it to its post target or to
 * the application, and releases it. Timers sit in a map keyed by registry id that is read and
 * changed with no lock. FireOneTimer reschedules the earliest due timer before calling its proc.
 */
#include "EventLoop.h"

#include "Dispatch.h"
#include "EventObject.h"

#include <HIToolbox/UserActions.h>
#include <Platform/Clock.h>

#include <algorithm>
#include <condition_variable>
#include <limits>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

struct OpaqueEventQueueRef
{
};
struct OpaqueEventLoopRef
{
};

namespace toolbox::detail {
namespace {

// Only the addresses of these two objects matter: they are the one queue ref and the one loop ref
// that every call here accepts.
OpaqueEventQueueRef gMainQueue;
OpaqueEventLoopRef gMainLoop;

// The sequence grows by one on each post, so events of equal priority come out first in, first
// out.
struct QueuedEvent
{
    EventRef event;
    EventPriority priority;
    UInt64 sequence;
};

// The lock guards the events, the sequence counter and the queued flag of every event in the
// queue.
struct Queue
{
    std::mutex lock;
    std::vector<QueuedEvent> events;
    UInt64 sequence = 0;
};

Queue& TheQueue()
{
    static Queue queue;
    return queue;
}

struct Timer
{
    // When the timer fires next, on the process clock; kNever for a stopped or spent one-shot
    // timer.
    double next = 0;
    // next = origin + fires * interval, so that virtual time lands on each fire exactly.
    double origin = 0;
    // How many repeats have fired since origin; reset to 0 whenever origin is moved.
    UInt64 fires = 0;
    double interval = 0;
    EventLoopTimerUPP proc = nullptr;
    void* data = nullptr;
};

std::map<Id, Timer>& Timers()
{
    static std::map<Id, Timer> timers;
    return timers;
}

// Infinity never compares as due, and it is also what NextTimerTime answers when there are no
// timers.
constexpr double kNever = std::numeric_limits<double>::infinity();
// Fire times computed by additions may miss the clock by a rounding error.
constexpr double kTolerance = 1e-9;

// The comparator ranks higher priority first, then the smaller sequence: of (low, 1) and (high,
// 2), (high, 2) comes out. The queue's own retain passes to the caller, who must release it.
EventRef PopEvent()
{
    Queue& queue = TheQueue();
    std::lock_guard<std::mutex> guard(queue.lock);
    if (queue.events.empty()) return nullptr;
    auto best = std::min_element(queue.events.begin(), queue.events.end(), [](const auto& a, const auto& b) {
        return a.priority != b.priority ? a.priority > b.priority : a.sequence < b.sequence;
    });
    EventRef event = best->event;
    event->queued = false;
    queue.events.erase(best);
    return event;
}

}  // namespace

// Sends the event to kEventParamPostTarget when that is set, and to the application otherwise. An
// event whose target object is gone is dropped but still released, and the answer is still true.
bool DeliverOneEvent()
{
    EventRef event = PopEvent();
    if (!event) return false;
    EventTargetRef target = nullptr;
    Id targetId = ApplicationTarget();
    if (GetParam(event, kEventParamPostTarget, typeEventTargetRef, target)) targetId = IdOf(target);
    if (TargetExists(targetId)) Dispatch(event, targetId);
    ReleaseEvent(event);
    return true;
}

double NextTimerTime()
{
    double next = kNever;
    for (const auto& [id, timer] : Timers()) next = std::min(next, timer.next);
    return next;
}

// Picks the earliest timer due within kTolerance of now. A repeat is rescheduled as origin + fires
// * interval: origin 10, interval 0.5, third fire gives 11.5. If that time has already passed, the
// timer restarts at now + interval with fires 0, so missed fires are skipped rather than fired in
// a burst. A one-shot timer is parked at kNever and not removed.
bool FireOneTimer()
{
    double now = platform::clock::Now();
    auto& timers = Timers();
    auto due = timers.end();
    for (auto it = timers.begin(); it != timers.end(); ++it)
        if (it->second.next <= now + kTolerance && (due == timers.end() || it->second.next < due->second.next))
            due = it;
    if (due == timers.end()) return false;
    Id id = due->first;
    Timer& timer = due->second;
    if (timer.interval > 0) {
        timer.next = timer.origin + double(++timer.fires) * timer.interval;
        if (timer.next <= now) {
            timer.origin = timer.next = now + timer.interval;
            timer.fires = 0;
        }
    } else {
        timer.next = kNever;
    }
    // The timer is rescheduled before this call, so the proc may remove or reset its own timer.
    // The timer reference is not touched after the call.
    timer.proc(RefOf<EventLoopTimerRef>(id), timer.data);
    return true;
}

// A wait of zero or less returns at once. Otherwise the main run loop runs in the default mode for
// at most that long and returns after the first source it handles, so a post's wake-up ends the
// wait early.
void WaitForWork(double seconds)
{
    if (seconds <= 0) return;
    CFRunLoopRunInMode(kCFRunLoopDefaultMode, seconds, true);
}

// The events are swapped out under the lock and released after it is dropped, so any delete runs
// with the lock free.
void ClearQueue()
{
    std::vector<QueuedEvent> events;
    {
        Queue& queue = TheQueue();
        std::lock_guard<std::mutex> guard(queue.lock);
        events.swap(queue.events);
    }
    for (auto& queued : events) {
        queued.event->queued = false;
        ReleaseEvent(queued.event);
    }
}

void RemoveAllTimers() { Timers().clear(); }

}  // namespace toolbox::detail

using namespace toolbox::detail;

extern "C" {

EventQueueRef GetMainEventQueue(void) { return &gMainQueue; }
EventQueueRef GetCurrentEventQueue(void) { return &gMainQueue; }

// Posting is accepted only for the main queue. An event already in the queue is refused with
// eventAlreadyPostedErr. The queue takes its own retain, so the caller still owns and must release
// its reference. Waking the main run loop ends a pending WaitForWork.
OSStatus PostEventToQueue(EventQueueRef inQueue, EventRef inEvent, EventPriority inPriority)
{
    if (inQueue != &gMainQueue || !inEvent) return paramErr;
    {
        Queue& queue = TheQueue();
        std::lock_guard<std::mutex> guard(queue.lock);
        if (inEvent->queued) return eventAlreadyPostedErr;
        inEvent->queued = true;
        RetainEvent(inEvent);
        queue.events.push_back(QueuedEvent{inEvent, inPriority, ++queue.sequence});
    }
    CFRunLoopWakeUp(CFRunLoopGetMain());
    return noErr;
}

// The queue's retain is released only after the lock is dropped.
OSStatus RemoveEventFromQueue(EventQueueRef inQueue, EventRef inEvent)
{
    if (inQueue != &gMainQueue || !inEvent) return paramErr;
    Queue& queue = TheQueue();
    {
        std::lock_guard<std::mutex> guard(queue.lock);
        auto it = std::find_if(queue.events.begin(), queue.events.end(),
                               [&](const QueuedEvent& q) { return q.event == inEvent; });
        if (it == queue.events.end()) return eventNotInQueueErr;
        inEvent->queued = false;
        queue.events.erase(it);
    }
    ReleaseEvent(inEvent);
    return noErr;
}

OSStatus FlushEventQueue(EventQueueRef inQueue)
{
    if (inQueue != &gMainQueue) return paramErr;
    ClearQueue();
    return noErr;
}

Boolean IsEventInQueue(EventQueueRef inQueue, EventRef inEvent)
{
    if (inQueue != &gMainQueue || !inEvent) return false;
    std::lock_guard<std::mutex> guard(TheQueue().lock);
    return inEvent->queued;
}

ItemCount GetNumEventsInQueue(EventQueueRef inQueue)
{
    if (inQueue != &gMainQueue) return 0;
    std::lock_guard<std::mutex> guard(TheQueue().lock);
    return TheQueue().events.size();
}

EventLoopRef GetMainEventLoop(void) { return &gMainLoop; }
EventLoopRef GetCurrentEventLoop(void) { return &gMainLoop; }
CFTypeRef GetCFRunLoopFromEventLoop(EventLoopRef inEventLoop)
{
    return inEventLoop == &gMainLoop ? CFRunLoopGetMain() : nullptr;
}

// The out ref is cleared first, so a failed call leaves it null. Delay and interval must not be
// negative, and an interval of 0 makes a one-shot timer. The id comes from the registry so that
// RefOf can turn it into a ref.
OSStatus InstallEventLoopTimer(EventLoopRef inEventLoop, EventTimerInterval inFireDelay,
                               EventTimerInterval inInterval, EventLoopTimerUPP inTimerProc, void* inTimerData,
                               EventLoopTimerRef* outTimer)
{
    if (outTimer) *outTimer = nullptr;
    if (inEventLoop != &gMainLoop || !inTimerProc || inFireDelay < 0 || inInterval < 0) return paramErr;
    Id id = Reg().NewId();
    double first = platform::clock::Now() + inFireDelay;
    Timers()[id] = Timer{first, first, 0, inInterval, inTimerProc, inTimerData};
    if (outTimer) *outTimer = RefOf<EventLoopTimerRef>(id);
    return noErr;
}

OSStatus RemoveEventLoopTimer(EventLoopTimerRef inTimer)
{
    // erase answers how many entries it removed, so an unknown timer gives paramErr.
    return Timers().erase(IdOf(inTimer)) ? noErr : paramErr;
}

OSStatus SetEventLoopTimerNextFireTime(EventLoopTimerRef inTimer, EventTimerInterval inNextFire)
{
    auto it = Timers().find(IdOf(inTimer));
    if (it == Timers().end()) return paramErr;
    // A negative delay (kEventDurationForever) stops the timer without removing it.
    Timer& timer = it->second;
    // Moving origin along with next makes later repeats count from the new fire time.
    timer.next = timer.origin = inNextFire < 0 ? kNever : platform::clock::Now() + inNextFire;
    timer.fires = 0;
    return noErr;
}
}
