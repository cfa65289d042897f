/*
 * Base of the protocol between a worker and a panel: each report checks the cancel flag and then
 * hands off to the derived class's Imp method. The flags are atomics that user_cancel and abort
 * set and reset clears.
 */
#include "ProgressHandler.h"

#include "BidiStrings.h"
#include "PanelCommand.h"

ProgressHandler::ProgressHandler(WindowRef window, void* userData)
    : mTimer(0), mWindow(window), mCancelled(false), mAborted(false), mUserData(userData)
{
}

ProgressHandler::~ProgressHandler() = default;

void ProgressHandler::setTimer(unsigned long timer)
{
    mTimer = timer;
}

void ProgressHandler::user_cancel()
{
    mCancelled = true;
}

void ProgressHandler::abort()
{
    mAborted = true;
}

void ProgressHandler::reset()
{
    mCancelled = false;
    mAborted = false;
}

OSStatus ProgressHandler::initProgress()
{
    // A cancel made before init keeps both flags: init answers 1001 and clears nothing. Otherwise
    // a leftover abort is cleared here.
    if (mCancelled) return kProgressCancelled;
    reset();
    return initImp();
}

OSStatus ProgressHandler::updateProgress(unsigned long code, void* data, int n)
{
    return mCancelled ? kProgressCancelled : updateImp(code, data, n);
}

OSStatus ProgressHandler::startProgress(unsigned long code, void* data, int n)
{
    return mCancelled ? kProgressCancelled : startImp(code, data, n);
}

OSStatus ProgressHandler::endProgress(unsigned long code, void* data, int n)
{
    return mCancelled ? kProgressCancelled : endImp(code, data, n);
}

OSStatus ProgressHandler::reportError(unsigned long error, unsigned long code, void* data, int n)
{
    // Errors go through even after a cancel, so a worker can still report a failure.
    return errorImp(error, code, data, n);
}

CFStringRef ProgressHandler::getProgressString(unsigned long code)
{
    // Indexed by code - 1. Slot 5 (kProgressServerDone) has no caption.
    static const CFStringRef kKeys[] = {
        CFSTR("kProgressConnecting"),
        CFSTR("kProgressInitializing"),
        CFSTR("kProgressGettingFeatures"),
        CFSTR("kProgressProcessingData"),
        nullptr,
        CFSTR("kProgressAborting"),
        CFSTR("kProgressCleanUp"),
        CFSTR("kProgressProcessingStatus"),
    };
    // Code 0 is refused before the subtraction, and code 9 is past the eight slots. Code 5 hits
    // the null slot and gives null.
    if (code < 1 || code > sizeof kKeys / sizeof kKeys[0] || !kKeys[code - 1]) return nullptr;
    return CopyBidiString(kKeys[code - 1]);
}

void ProgressHandler::postFinished(UInt32 run)
{
    // This handler is the sender, so IsPanelCommandFrom matches the event to it by pointer.
    PostPanelCommand(mWindow, kPanelCommandFinished, this, run);
}
