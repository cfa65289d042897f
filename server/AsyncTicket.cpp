/*
 * Tracks one framework request. IsDone polls it with NB_checkTicket until the progress reaches 100
 * or the poll fails, then stores the result and reports it to the owner through NoteStatus and
 * AsyncCompletion. BlockUntilDone waits with NB_block and then polls once. The area may be
 * allocated here (and passed to NB_destroy on destruction), lent by the owner, or absent, in which
 * case mUnsent serves as the poll status.
 */
#include "AsyncTicket.h"

#include "SessionBasedClass.h"

AsyncTicket::AsyncTicket(SessionBasedClass* owner)
    : mStorage(static_cast<LyricaTicket*>(lyrica_malloc(sizeof(LyricaTicket)))), mOwnsStorage(true),
      mUnsent(kLyricaErrOutOfMemory), mLastResult(0), mOwner(owner)
{
}

AsyncTicket::AsyncTicket(SessionBasedClass* owner, LyricaTicket* area)
    : mStorage(area), mOwnsStorage(false), mUnsent(kLyricaErrOutOfMemory), mLastResult(0), mOwner(owner)
{
}

AsyncTicket::AsyncTicket(SessionBasedClass* owner, SInt16 unsent)
    : mStorage(nullptr), mOwnsStorage(false), mUnsent(unsent), mLastResult(0), mOwner(owner)
{
}

AsyncTicket::~AsyncTicket()
{
    if (mStorage && mOwnsStorage) NB_destroy(mStorage);
}

bool AsyncTicket::IsDone(float* progress)
{
    float polled = 0;
    SInt32 state = 0;
    SInt16 result = 0;
    // Without an area the status is mUnsent. For the allocating constructor that is the
    // out-of-memory error when the allocation failed.
    LyricaStatus status = mUnsent;
    if (mStorage) status = NB_checkTicket(mStorage, &polled, &state, &result);
    if (progress) *progress = status ? 0 : polled;
    // Example: status 0 and polled 40 answer false, while polled 100 ends the request with its
    // result.
    if (status == 0 && polled < 100) return false;
    // A ticket the frameworks no longer know never ends by itself: its poll's status is its result.
    mLastResult = status ? status : result;
    if (mOwner) {
        mOwner->NoteStatus(mLastResult);
        mOwner->AsyncCompletion(this);
    }
    return true;
}

bool AsyncTicket::BlockUntilDone()
{
    if (mStorage) NB_block(mStorage);
    float progress;
    return IsDone(&progress);
}
