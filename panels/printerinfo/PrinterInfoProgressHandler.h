// PrinterInfoProgressHandler: the printer-information panel's progress handler. A worker's
// reports reach the dialog window as progress events of class 'QvPI'; the handler's own window
// handler follows them with the busy indicator in the user pane {'arro', 1} and tells an error
// with one beep and the alert "IP_NOT_CONFIG" / "PRESS_OKAY", or "CONNECTION_LOST" /
// "PRESS_REFRESH" for an error of the status read (code 8), which came after the connect. It lives
// as long as the pane.
#pragma once

#include "WindowProgressHandler.h"

#include <atomic>

class UI_ChasingArrows;

// The printer-information panel's class of progress events.
constexpr UInt32 kPrinterInfoProgressEventClass = 'QvPI';

class PrinterInfoProgressHandler : public WindowProgressHandler
{
public:
    // With a window: its handler for {'QvPI', 'QvTy'} on the window and, when that was installed,
    // the busy indicator. Without one nothing is installed and no report posts anything.
    PrinterInfoProgressHandler(WindowRef window, void* userData);
    // Removes the handler and deletes the busy indicator.
    ~PrinterInfoProgressHandler() override;

    // A hidden indicator with an empty caption in the window's user pane {'arro', 1}; true
    // without one (nothing built), false without a window.
    bool InitializeChasingArrows();
    // The worker's end: 'QvFe' for the run, naming this handler.
    void done(UInt32 run);
    // Hides the busy indicator.
    void StopProgress();
    // After a cancelled worker was joined: the reports it posted that the window has not handled
    // yet are dropped when they arrive, so an ended run shows no progress and no error. Main
    // thread.
    void DropPendingEvents();

    UI_ChasingArrows* indicator() const { return mArrows; }

protected:
    // Counts each report it posts.
    void Post(UInt32 what, unsigned long code, unsigned long error) override;
    void Receive(const ProgressEvent& event) override;

private:
    void ProcessProgressEvent(const ProgressEvent& event);

    UI_ChasingArrows* mArrows;
    // Events posted (any thread), handled and still to be dropped (main thread).
    std::atomic<UInt32> mPosted;
    UInt32 mHandled;
    UInt32 mToDrop;
};
