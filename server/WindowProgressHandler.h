// WindowProgressHandler: a panel's progress handler that posts each report to its window as a
// ProgressEvent of the panel's class and takes them back there, on the main thread, through its own
// window handler.
#pragma once

#include "ProgressHandler.h"

struct ProgressEvent;

class WindowProgressHandler : public ProgressHandler
{
public:
    // With a window: the handler for {eventClass, 'QvTy'} on it. Without one, or when it can't be
    // installed, nothing is posted.
    WindowProgressHandler(WindowRef window, void* userData, UInt32 eventClass);
    ~WindowProgressHandler() override;

protected:
    bool Installed() const { return mHandler != nullptr; }
    // Posts the report to the window; any thread.
    virtual void Post(UInt32 what, unsigned long code, unsigned long error);
    // A posted report reaches the window; main thread.
    virtual void Receive(const ProgressEvent& event) = 0;

    // Each posts its report and answers 0; initImp posts nothing.
    OSStatus updateImp(unsigned long code, void* data, int n) override;
    OSStatus startImp(unsigned long code, void* data, int n) override;
    OSStatus endImp(unsigned long code, void* data, int n) override;
    OSStatus errorImp(unsigned long error, unsigned long code, void* data, int n) override;
    OSStatus initImp() override { return noErr; }

private:
    static OSStatus HandleProgressEvent(EventHandlerCallRef call, EventRef event, void* userData);

    UInt32 mEventClass;
    EventHandlerRef mHandler;
    EventHandlerUPP mHandlerUPP;
};
