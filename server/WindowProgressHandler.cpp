/*
 * Delivers progress reports from worker code to a window's event queue and back to the main
 * thread. The constructor installs a handler for the window's ProgressEvent kind, with this object
 * as user data. Each *Imp override goes through Post, which queues an event only when that handler
 * exists. HandleProgressEvent reads the event and passes it to Receive. The destructor removes the
 * handler before disposing of its UPP.
 */
#include "WindowProgressHandler.h"

#include "ProgressEvent.h"

WindowProgressHandler::WindowProgressHandler(WindowRef window, void* userData, UInt32 eventClass)
    : ProgressHandler(window, userData), mEventClass(eventClass), mHandler(nullptr), mHandlerUPP(nullptr)
{
    // Without a window no handler is installed, so Installed stays false and Post drops every
    // report.
    if (!window) return;
    mHandlerUPP = NewEventHandlerUPP(HandleProgressEvent);
    const EventTypeSpec events[] = {{eventClass, ProgressEvent::kKind}};
    // A failed install leaves mHandler null, so reports are dropped; the UPP is still disposed of
    // in the destructor.
    if (InstallWindowEventHandler(window, mHandlerUPP, 1, events, this, &mHandler) != noErr) mHandler = nullptr;
}

WindowProgressHandler::~WindowProgressHandler()
{
    // The handler is removed before the UPP it calls through is disposed of.
    if (mHandler) RemoveEventHandler(mHandler);
    if (mHandlerUPP) DisposeEventHandlerUPP(mHandlerUPP);
}

void WindowProgressHandler::Post(UInt32 what, unsigned long code, unsigned long error)
{
    if (!Installed()) return;
    ProgressEvent event;
    event.what = what;
    // Code and error are narrowed to 32 bits to fit the event.
    event.code = UInt32(code);
    event.error = UInt32(error);
    ProgressEvent::Post(window(), mEventClass, event);
}

OSStatus WindowProgressHandler::updateImp(unsigned long code, void*, int)
{
    Post(ProgressEvent::kUpdate, code, 0);
    return noErr;
}

OSStatus WindowProgressHandler::startImp(unsigned long code, void*, int)
{
    Post(ProgressEvent::kStart, code, 0);
    return noErr;
}

OSStatus WindowProgressHandler::endImp(unsigned long code, void*, int)
{
    Post(ProgressEvent::kEnd, code, 0);
    return noErr;
}

OSStatus WindowProgressHandler::errorImp(unsigned long error, unsigned long code, void*, int)
{
    Post(ProgressEvent::kError, code, error);
    return noErr;
}

OSStatus WindowProgressHandler::HandleProgressEvent(EventHandlerCallRef, EventRef event, void* userData)
{
    ProgressEvent progress;
    // An event that doesn't read as a ProgressEvent is passed on to other handlers.
    if (!ProgressEvent::Read(event, progress)) return eventNotHandledErr;
    // userData is the `this` given at install time.
    static_cast<WindowProgressHandler*>(userData)->Receive(progress);
    return noErr;
}
