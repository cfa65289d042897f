#include "PrinterInfoProgressHandler.h"

#include "BidiStrings.h"
#include "PanelCommand.h"
#include "ProgressEvent.h"
#include "UI_ChasingArrows.h"
#include "UI_QalAlert.h"

#include <Platform/CFRef.h>

using platform::CFRef;

namespace {

constexpr ControlID kBusyIndicatorID = {'arro', 1};
const EventTypeSpec kProgressEvents[] = {{kPrinterInfoProgressEventClass, ProgressEvent::kKind}};
constexpr unsigned long kErrorAlertFlags = 0x202;

} // namespace

PrinterInfoProgressHandler::PrinterInfoProgressHandler(WindowRef window, void* userData)
    : ProgressHandler(window, userData), mHandler(nullptr), mHandlerUPP(nullptr), mArrows(nullptr),
      mPosted(0), mHandled(0), mToDrop(0)
{
    if (!window) return;
    mHandlerUPP = NewEventHandlerUPP(PrinterInfoProgressEventHandler);
    if (InstallWindowEventHandler(window, mHandlerUPP, 1, kProgressEvents, this, &mHandler) != noErr) {
        mHandler = nullptr;
        return;
    }
    InitializeChasingArrows();
}

PrinterInfoProgressHandler::~PrinterInfoProgressHandler()
{
    RemoveMyEventHandler();
    delete mArrows;
}

void PrinterInfoProgressHandler::RemoveMyEventHandler()
{
    if (mHandler) RemoveEventHandler(mHandler);
    if (mHandlerUPP) DisposeEventHandlerUPP(mHandlerUPP);
    mHandler = nullptr;
    mHandlerUPP = nullptr;
}

bool PrinterInfoProgressHandler::InitializeChasingArrows()
{
    if (!window()) return false;
    ControlRef place = nullptr;
    if (GetControlByID(window(), &kBusyIndicatorID, &place) != noErr || !place) return true;
    Rect bounds{};
    GetControlBounds(place, &bounds);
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
    if (!window() || !mHandler) return;
    ProgressEvent event;
    event.what = what;
    event.code = UInt32(code);
    event.error = UInt32(error);
    ++mPosted;
    ProgressEvent::Post(window(), kPrinterInfoProgressEventClass, event);
}

OSStatus PrinterInfoProgressHandler::updateImp(unsigned long code, void*, int)
{
    Post(ProgressEvent::kUpdate, code, 0);
    return noErr;
}

OSStatus PrinterInfoProgressHandler::startImp(unsigned long code, void*, int)
{
    Post(ProgressEvent::kStart, code, 0);
    return noErr;
}

OSStatus PrinterInfoProgressHandler::endImp(unsigned long code, void*, int)
{
    Post(ProgressEvent::kEnd, code, 0);
    return noErr;
}

OSStatus PrinterInfoProgressHandler::errorImp(unsigned long error, unsigned long code, void*, int)
{
    Post(ProgressEvent::kError, code, error);
    return noErr;
}

OSStatus PrinterInfoProgressHandler::PrinterInfoProgressEventHandler(EventHandlerCallRef, EventRef event,
                                                                     void* userData)
{
    ProgressEvent progress;
    if (!ProgressEvent::Read(event, progress)) return eventNotHandledErr;
    auto* handler = static_cast<PrinterInfoProgressHandler*>(userData);
    ++handler->mHandled;
    if (handler->mToDrop > 0) {
        --handler->mToDrop;
        return noErr;
    }
    handler->ProcessProgressEvent(progress);
    return noErr;
}

void PrinterInfoProgressHandler::ProcessProgressEvent(const ProgressEvent& event)
{
    if (!mArrows) return;
    mArrows->showProgress(event);
    if (event.what != ProgressEvent::kError) return;
    SysBeep(1);
    CFRef<CFStringRef> message(CopyBidiString(CFSTR("IP_NOT_CONFIG")));
    CFRef<CFStringRef> explanation(CopyBidiString(CFSTR("PRESS_OKAY")));
    UI_QalAlert::TellUser(message.get(), explanation.get(), kErrorAlertFlags, window(), nullptr, nullptr);
}
