#include "TinctorProgressHandler.h"

#include "ProgressEvent.h"
#include "UI_ChasingArrows.h"

#include <Platform/CFRef.h>

using platform::CFRef;

namespace {

constexpr ControlID kBusyIndicatorID = {'arro', 0};
const EventTypeSpec kProgressEvents[] = {{kTinctorProgressEventClass, ProgressEvent::kKind}};

} // namespace

TinctorProgressHandler::TinctorProgressHandler(WindowRef window, void* userData)
    : ProgressHandler(window, userData), mHandler(nullptr), mHandlerUPP(nullptr), mArrows(nullptr), mLastError(0)
{
    if (!window) return;
    mHandlerUPP = NewEventHandlerUPP(TinctorProgressEventHandler);
    if (InstallWindowEventHandler(window, mHandlerUPP, 1, kProgressEvents, this, &mHandler) != noErr) {
        mHandler = nullptr;
        return;
    }
    ControlRef place = nullptr;
    if (GetControlByID(window, &kBusyIndicatorID, &place) != noErr || !place) return;
    Rect bounds{};
    GetControlBounds(place, &bounds);
    mArrows = new UI_ChasingArrows(window, bounds, false, place, true, nullptr);
}

TinctorProgressHandler::~TinctorProgressHandler()
{
    if (mHandler) RemoveEventHandler(mHandler);
    if (mHandlerUPP) DisposeEventHandlerUPP(mHandlerUPP);
    delete mArrows;
}

void TinctorProgressHandler::reset()
{
    mLastError = 0;
    ProgressHandler::reset();
}

void TinctorProgressHandler::Post(UInt32 what, unsigned long code, unsigned long error)
{
    ProgressEvent event;
    event.what = what;
    event.code = UInt32(code);
    event.error = UInt32(error);
    ProgressEvent::Post(window(), kTinctorProgressEventClass, event);
}

OSStatus TinctorProgressHandler::updateImp(unsigned long code, void*, int)
{
    Post(ProgressEvent::kUpdate, code, 0);
    return noErr;
}

OSStatus TinctorProgressHandler::startImp(unsigned long code, void*, int)
{
    Post(ProgressEvent::kStart, code, 0);
    return noErr;
}

OSStatus TinctorProgressHandler::endImp(unsigned long code, void*, int)
{
    Post(ProgressEvent::kEnd, code, 0);
    return noErr;
}

OSStatus TinctorProgressHandler::errorImp(unsigned long error, unsigned long code, void*, int)
{
    Post(ProgressEvent::kError, code, error);
    mLastError = error;
    return noErr;
}

OSStatus TinctorProgressHandler::initImp()
{
    mLastError = 0;
    return noErr;
}

OSStatus TinctorProgressHandler::TinctorProgressEventHandler(EventHandlerCallRef, EventRef event, void* userData)
{
    ProgressEvent progress;
    if (!ProgressEvent::Read(event, progress)) return eventNotHandledErr;
    static_cast<TinctorProgressHandler*>(userData)->ProcessProgressEvent(progress);
    return noErr;
}

void TinctorProgressHandler::ProcessProgressEvent(const ProgressEvent& event)
{
    if (!mArrows) return;
    auto caption = [&](CFStringRef fallback) {
        CFRef<CFStringRef> text(getProgressString(event.code));
        mArrows->setCaption(text ? text.get() : fallback, true);
    };
    switch (event.what) {
    case ProgressEvent::kStart:
        caption(CFSTR("Contacting server ..."));
        mArrows->show();
        break;
    case ProgressEvent::kUpdate:
        caption(CFSTR("Getting features..."));
        break;
    case ProgressEvent::kEnd:
    case ProgressEvent::kError:
        // The error itself reaches the pane with the end of the run.
        mArrows->hide();
        break;
    default:
        break;
    }
}
