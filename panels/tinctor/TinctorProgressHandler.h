// TinctorProgressHandler: the colour panel's progress handler. A worker's reports reach the
// dialog window as progress events of class 'QvCl', which the handler's own window handler turns
// into the busy indicator at {'arro', 0}; an error report is kept as the last error.
#pragma once

#include "ProgressHandler.h"

#include <atomic>

class UI_ChasingArrows;
struct ProgressEvent;

// The colour panel's class of progress events.
constexpr UInt32 kTinctorProgressEventClass = 'QvCl';

class TinctorProgressHandler : public ProgressHandler
{
public:
    // With a window: the handler for {'QvCl', 'QvTy'} on it and, when that was installed, the
    // busy indicator (hidden, empty caption) inside the window's user pane {'arro', 0}. Without
    // one nothing is installed and every report posts nothing.
    TinctorProgressHandler(WindowRef window, void* userData);
    ~TinctorProgressHandler() override;

    // Clears the last error as well.
    void reset() override;

    // The error of the last error report since reset (0 none); any thread.
    unsigned long lastError() const { return mLastError.load(); }
    UI_ChasingArrows* indicator() const { return mArrows; }

protected:
    // Each posts its progress event and answers 0.
    OSStatus updateImp(unsigned long code, void* data, int n) override;
    OSStatus startImp(unsigned long code, void* data, int n) override;
    OSStatus endImp(unsigned long code, void* data, int n) override;
    // Also keeps error as the last error.
    OSStatus errorImp(unsigned long error, unsigned long code, void* data, int n) override;
    // Clears the last error.
    OSStatus initImp() override;

private:
    static OSStatus TinctorProgressEventHandler(EventHandlerCallRef call, EventRef event, void* userData);
    void ProcessProgressEvent(const ProgressEvent& event);
    void Post(UInt32 what, unsigned long code, unsigned long error);

    EventHandlerRef mHandler;
    EventHandlerUPP mHandlerUPP;
    UI_ChasingArrows* mArrows;
    std::atomic<unsigned long> mLastError;
};
