/*
 * Builds Carbon events that carry an HICommand and posts them aimed at a window. After each post
 * it signals a run-loop source and wakes the main event loop's run loop, so a waiting main thread
 * makes a pass and handles the event. The source is made once, when the file-scope EventHack is
 * constructed, and is kept in static members that wakeHack reads.
 */
#include "CustomCarbonEvent.h"

bool EventHack::sInstalled = false;
CFRunLoopRef EventHack::sRunLoop = nullptr;
CFRunLoopSourceRef EventHack::sSource = nullptr;

namespace {

// Installed while the panel loads, on the loading (main) thread.
EventHack gEventHack;

}  // namespace

CustomCarbonEvent::CustomCarbonEvent(HICommand command, WindowRef window, UInt32 eventClass, UInt32 eventKind)
    : mWindow(window), mValid(false), mEvent(nullptr)
{
    if (!window) return;
    if (CreateEvent(kCFAllocatorDefault, eventClass, eventKind, GetCurrentEventTime(), kEventAttributeUserEvent,
                    &mEvent) != noErr)
        return;
    // The object is valid only if the event was created and the command was stored as its direct
    // object.
    mValid = SetEventParameter(mEvent, kEventParamDirectObject, typeHICommand, sizeof command, &command) == noErr;
}

CustomCarbonEvent::~CustomCarbonEvent()
{
    if (mEvent) ReleaseEvent(mEvent);
}

OSStatus CustomCarbonEvent::addParameter(EventParamName name, void* data, UInt32 size, EventParamType type)
{
    return mValid ? SetEventParameter(mEvent, name, type, size, data) : OSStatus(paramErr);
}

OSStatus CustomCarbonEvent::setEventTarget(EventTargetRef target)
{
    if (!mValid || !target) return paramErr;
    return SetEventParameter(mEvent, kEventParamPostTarget, typeEventTargetRef, sizeof target, &target);
}

void CustomCarbonEvent::send(EventQueueRef queue, short priority)
{
    if (!mValid) return;
    // The post target is set to the window on each send, replacing any target given earlier
    // through setEventTarget.
    setEventTarget(GetWindowEventTarget(mWindow));
    PostEventToQueue(queue ? queue : GetMainEventQueue(), mEvent, EventPriority(priority));
    EventHack::wakeHack();
}

EventHack::EventHack()
{
    testHack();
}

int EventHack::testHack()
{
    // A second call leaves the first source in place.
    if (sInstalled) return -1;
    CFRunLoopSourceContext context = {};
    context.perform = TkMacOSXRunLoopSourcePeform;
    sSource = CFRunLoopSourceCreate(kCFAllocatorDefault, 0, &context);
    if (!sSource) return -5;
    // This is the run loop of the thread that installs the source.
    sRunLoop = CFRunLoopGetCurrent();
    CFRunLoopAddSource(sRunLoop, sSource, kCFRunLoopCommonModes);
    sInstalled = true;
    return 0;
}

void EventHack::wakeHack()
{
    if (sSource) CFRunLoopSourceSignal(sSource);
    CFRunLoopWakeUp(static_cast<CFRunLoopRef>(const_cast<void*>(GetCFRunLoopFromEventLoop(GetMainEventLoop()))));
}

// The callback does nothing: signalling the source only makes the run loop go through a pass.
void EventHack::TkMacOSXRunLoopSourcePeform(void*) {}
