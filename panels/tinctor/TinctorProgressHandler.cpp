/*
 * Adds a busy indicator to the window progress handler and remembers the last reported error. The
 * constructor places the chasing arrows over the user pane found by ID, but only when the base
 * handler installed itself. Receive shows the arrows with a caption on start and update events and
 * hides them at the end or on an error. errorImp and initImp keep mLastError, which reset also
 * clears.
 */
#include "TinctorProgressHandler.h"

#include "ProgressEvent.h"
#include "UI_ChasingArrows.h"

#include <Platform/CFRef.h>

using platform::CFRef;

namespace {

constexpr ControlID kBusyIndicatorID = {'arro', 0};

} // namespace

TinctorProgressHandler::TinctorProgressHandler(WindowRef window, void* userData)
    : WindowProgressHandler(window, userData, kTinctorProgressEventClass), mArrows(nullptr), mLastError(0)
{
    // Without an installed handler no events arrive, so no indicator is made.
    if (!Installed()) return;
    ControlRef place = nullptr;
    // A window lacking the pane keeps mArrows null, and Receive then ignores every event.
    if (GetControlByID(window, &kBusyIndicatorID, &place) != noErr || !place) return;
    Rect bounds{};
    GetControlBounds(place, &bounds);
    mArrows = new UI_ChasingArrows(window, bounds, false, place, true, nullptr);
}

TinctorProgressHandler::~TinctorProgressHandler()
{
    delete mArrows;
}

void TinctorProgressHandler::reset()
{
    mLastError = 0;
    ProgressHandler::reset();
}

OSStatus TinctorProgressHandler::errorImp(unsigned long error, unsigned long code, void* data, int n)
{
    WindowProgressHandler::errorImp(error, code, data, n);
    mLastError = error;
    return noErr;
}

OSStatus TinctorProgressHandler::initImp()
{
    mLastError = 0;
    return noErr;
}

void TinctorProgressHandler::Receive(const ProgressEvent& event)
{
    if (!mArrows) return;
    auto caption = [&](CFStringRef fallback) {
        // The code's own progress string wins; the fixed text is used only when getProgressString
        // gives none.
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
        // A handler that took a run over part way hears an update first.
        mArrows->show();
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
