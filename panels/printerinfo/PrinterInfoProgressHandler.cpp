/*
 * Shows a worker's progress reports on the dialog window and discards stale reports from a
 * cancelled run. Post counts every report it sends, from any thread, in the atomic mPosted.
 * Receive counts each report handled on the main thread in mHandled. DropPendingEvents turns the
 * difference into mToDrop, so that many arriving events are swallowed. Only the events after them
 * reach ProcessProgressEvent, which drives the busy indicator and raises the error alert.
 */
#include "PrinterInfoProgressHandler.h"

#include "BidiStrings.h"
#include "PanelCommand.h"
#include "ProgressHandler.h"
#include "ProgressEvent.h"
#include "UI_ChasingArrows.h"
#include "UI_QalAlert.h"

#include <Platform/CFRef.h>

using platform::CFRef;

namespace {

// The user pane whose bounds the busy indicator takes over.
constexpr ControlID kBusyIndicatorID = {'arro', 1};
constexpr unsigned long kErrorAlertFlags = 0x202;

} // namespace

PrinterInfoProgressHandler::PrinterInfoProgressHandler(WindowRef window, void* userData)
    : WindowProgressHandler(window, userData, kPrinterInfoProgressEventClass), mArrows(nullptr), mPosted(0),
      mHandled(0), mToDrop(0)
{
    // The indicator is built only when Installed() holds, so a handler with no installed window
    // handler has no indicator.
    if (Installed()) InitializeChasingArrows();
}

PrinterInfoProgressHandler::~PrinterInfoProgressHandler()
{
    delete mArrows;
}

bool PrinterInfoProgressHandler::InitializeChasingArrows()
{
    if (!window()) return false;
    ControlRef place = nullptr;
    // A window without the pane is no failure: it returns true with no indicator, and
    // ProcessProgressEvent then returns at once.
    if (GetControlByID(window(), &kBusyIndicatorID, &place) != noErr || !place) return true;
    Rect bounds{};
    GetControlBounds(place, &bounds);
    // Deleting any earlier indicator lets this run again without leaking the old one.
    delete mArrows;
    mArrows = new UI_ChasingArrows(window(), bounds, false, place, true, CFSTR(""));
    return true;
}

void PrinterInfoProgressHandler::done(UInt32 run)
{
    postFinished(run);
}

void PrinterInfoProgressHandler::StopProgress()
{
    if (mArrows) mArrows->hide();
}

void PrinterInfoProgressHandler::DropPendingEvents()
{
    // The worker has been joined: every report it made is counted, and each one still queued
    // comes before any report of the next run.
    mToDrop = mPosted.load() - mHandled;
    StopProgress();
}

void PrinterInfoProgressHandler::Post(UInt32 what, unsigned long code, unsigned long error)
{
    // When no handler is installed, nothing is posted or counted, so mPosted only counts events
    // that Receive can get.
    if (!Installed()) return;
    ++mPosted;
    WindowProgressHandler::Post(what, code, error);
}

void PrinterInfoProgressHandler::Receive(const ProgressEvent& event)
{
    // Dropped events are counted as well, so a later DropPendingEvents subtracts every event that
    // arrived.
    ++mHandled;
    if (mToDrop > 0) {
        --mToDrop;
        return;
    }
    ProcessProgressEvent(event);
}

void PrinterInfoProgressHandler::ProcessProgressEvent(const ProgressEvent& event)
{
    // With no indicator there is no display and no alert.
    if (!mArrows) return;
    mArrows->showProgress(event);
    // Only error events beep and raise the alert; every other event just updates the indicator.
    if (event.what != ProgressEvent::kError) return;
    SysBeep(1);
    // A read that failed after the connect is no fault of the address.
    const bool lost = event.code == kProgressProcessingStatus;
    CFRef<CFStringRef> message(CopyBidiString(lost ? CFSTR("CONNECTION_LOST") : CFSTR("IP_NOT_CONFIG")));
    CFRef<CFStringRef> explanation(CopyBidiString(lost ? CFSTR("PRESS_REFRESH") : CFSTR("PRESS_OKAY")));
    UI_QalAlert::TellUser(message.get(), explanation.get(), kErrorAlertFlags, window(), nullptr, nullptr);
}
