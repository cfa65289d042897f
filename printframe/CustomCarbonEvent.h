// CustomCarbonEvent: a Carbon event carrying a command, built and posted to a window from any
// thread; EventHack: the run-loop source whose signal, with a wake-up of the main loop, makes the
// main thread handle a posted event at once even while it waits in its run loop.
#pragma once

#include <Carbon/Carbon.h>

class CustomCarbonEvent
{
public:
    // With a window, an event of that class and kind (user event, current time) whose direct
    // object is the command; without one, an invalid object that sends nothing.
    CustomCarbonEvent(HICommand command, WindowRef window, UInt32 eventClass, UInt32 eventKind);
    virtual ~CustomCarbonEvent();
    CustomCarbonEvent(const CustomCarbonEvent&) = delete;
    CustomCarbonEvent& operator=(const CustomCarbonEvent&) = delete;

    // SetEventParameter's status; -50 when not valid.
    OSStatus addParameter(EventParamName name, void* data, UInt32 size, EventParamType type);
    // Sets the post target; -50 when not valid or without a target.
    OSStatus setEventTarget(EventTargetRef target);
    // Posts the event to the window (to queue, else the main queue) at the priority and wakes the
    // main loop; nothing when not valid.
    void send(EventQueueRef queue, short priority);

    bool valid() const { return mValid; }

private:
    WindowRef mWindow;
    bool mValid;
    EventRef mEvent;
};

class EventHack
{
public:
    EventHack();

    // Installs the source on the current run loop in the common modes: 0, -1 when already
    // installed, -5 when the source can't be made.
    static int testHack();
    // Signals the source and wakes the main event loop's run loop; any thread.
    static void wakeHack();

private:
    static void TkMacOSXRunLoopSourcePeform(void* info);

    static bool sInstalled;
    static CFRunLoopRef sRunLoop;
    static CFRunLoopSourceRef sSource;
};
