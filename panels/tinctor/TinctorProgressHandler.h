// TinctorProgressHandler: the colour panel's progress handler. A worker's reports reach the
// dialog window as progress events of class 'QvCl', which the handler's own window handler turns
// into the busy indicator at {'arro', 0}; an error report is kept as the last error.
#pragma once

#include "WindowProgressHandler.h"

#include <atomic>

class UI_ChasingArrows;

// The colour panel's class of progress events.
constexpr UInt32 kTinctorProgressEventClass = 'QvCl';

class TinctorProgressHandler : public WindowProgressHandler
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
    // Also keeps error as the last error.
    OSStatus errorImp(unsigned long error, unsigned long code, void* data, int n) override;
    // Clears the last error.
    OSStatus initImp() override;
    void Receive(const ProgressEvent& event) override;

private:
    UI_ChasingArrows* mArrows;
    std::atomic<unsigned long> mLastError;
};
