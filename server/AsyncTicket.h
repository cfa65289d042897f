// AsyncTicket: one background request of a server session (its ticket area, its result), polled or
// waited for on the thread that uses the connection.
#pragma once

#include <lyr10/lyr10.h>

class SessionBasedClass;

class AsyncTicket
{
public:
    // A zero-filled ticket area of its own; until a request is issued into it, it reads as a
    // finished request with result 0.
    explicit AsyncTicket(SessionBasedClass* owner);
    // A ticket on an area that the owner keeps (a session's own): it tells the request issued there,
    // which it neither ends nor gives back.
    AsyncTicket(SessionBasedClass* owner, LyricaTicket* area);
    // A request that was never sent: it reads as ended with that result.
    AsyncTicket(SessionBasedClass* owner, SInt16 unsent);
    // Ends the request of its own area (a running one is cancelled) and gives the area back.
    virtual ~AsyncTicket();
    AsyncTicket(const AsyncTicket&) = delete;
    AsyncTicket& operator=(const AsyncTicket&) = delete;

    // The area to pass to the framework call; null when no memory was left for it.
    virtual LyricaTicket* GetTicket() { return mStorage; }
    virtual SInt16 GetLastResult() { return mLastResult; }

    // Polls the request: once it has ended, stores its result, reports the end to the owner's
    // AsyncCompletion and answers true (again at every later poll). A poll the frameworks refuse
    // ends the request with the poll's status as its result.
    bool IsDone(float* progress);
    // Waits until the request has ended (at the latest at the connection's time cap), then IsDone.
    bool BlockUntilDone();

private:
    LyricaTicket* mStorage;
    bool mOwnsStorage;
    SInt16 mUnsent; // the result without an area
    SInt16 mLastResult;
    SessionBasedClass* mOwner;
};
