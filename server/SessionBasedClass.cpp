/*
 * Shared state of a server session. The constructor starts with nothing pending and an empty
 * ticket area. IsDone polls that area for a background open issued into it and hands the end to
 * AsyncCompletion, which sets the open state and the last error. WaitForOpen serves the blocking
 * opens. Statuses go through the owning Sonatina when there is one.
 */
#include "SessionBasedClass.h"

#include "AsyncTicket.h"
#include "Sonatina.h"

#include <cstring>

SessionBasedClass::SessionBasedClass(Sonatina* owner)
    : mOwner(owner), mTicket{}, mSession{}, mLastError(0), mOpen(false), mPending(kNothingPending),
      mPolledResult(0)
{
}

SessionBasedClass::~SessionBasedClass()
{
    mOpen = false;
    // The session's own area holds a request only when a background open used it.
    static const LyricaTicket kUnused{};
    if (std::memcmp(&mTicket, &kUnused, sizeof mTicket) != 0) NB_destroy(&mTicket);
}

bool SessionBasedClass::IsDone(float* progress, SInt32* result)
{
    float polled = 100;
    SInt16 ended = mLastError;
    if (mPending != kNothingPending) {
        SInt32 state = 0;
        SInt16 answer = 0;
        LyricaStatus status = NB_checkTicket(&mTicket, &polled, &state, &answer);
        // A refused poll reports progress 0, and its status becomes the end result, so the open
        // ends instead of being polled again.
        if (status) polled = 0;
        if (status == 0 && polled < 100) {
            if (progress) *progress = polled;
            if (result) *result = answer;
            return false;
        }
        ended = status ? status : answer;
        // AsyncCompletion gets no ticket from here, so it reads this stored answer as the open's
        // result.
        mPolledResult = NoteStatus(ended);
        AsyncCompletion(nullptr);
    }
    if (progress) *progress = polled;
    if (result) *result = ended;
    return true;
}

void SessionBasedClass::AsyncCompletion(AsyncTicket* ticket)
{
    if (mPending == kOpenPending) {
        mLastError = ticket ? ticket->GetLastResult() : mPolledResult;
        mOpen = mLastError == 0;
    }
    mPending = kNothingPending;
}

LyricaStatus SessionBasedClass::NoteStatus(LyricaStatus status)
{
    return mOwner ? mOwner->NoteStatus(status) : status;
}

LyricaServer SessionBasedClass::Server() const
{
    return mOwner ? mOwner->GetServerHandle() : nullptr;
}

SInt32 SessionBasedClass::WaitForOpen(AsyncTicket* ticket)
{
    if (!ticket) return -108;
    ticket->BlockUntilDone();
    SInt32 result = ticket->GetLastResult();
    delete ticket;
    return result;
}
