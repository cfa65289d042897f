// SessionBasedClass: base of every server session of a Sonatina connection: the session area that
// the framework's open fills, a ticket area for background opens, the open and pending states.
#pragma once

#include "AsyncTicket.h"

#include <lyr10/lyr10.h>

class Sonatina;

class SessionBasedClass
{
public:
    explicit SessionBasedClass(Sonatina* owner);
    virtual ~SessionBasedClass();
    SessionBasedClass(const SessionBasedClass&) = delete;
    SessionBasedClass& operator=(const SessionBasedClass&) = delete;

    // Opens and waits; answers the framework's status (sign-extended).
    virtual SInt32 OpenSession() = 0;
    // Issues the open in the background; the caller deletes the ticket.
    virtual AsyncTicket* OpenSessionAsync() = 0;
    // Closes the session when it is open (each open session once); 0 when there is nothing to close.
    virtual LyricaStatus CloseSession() = 0;

    // A background open issued into the session's own ticket area: with nothing pending, progress
    // 100, result the last error, true. Otherwise the area is polled; at its end the completion runs
    // and the answer is true. A poll the frameworks refuse ends the open with that status.
    virtual bool IsDone(float* progress, SInt32* result);
    // The end of a request of this session: an open that was pending leaves the session open when
    // it succeeded, and its result as the last error; nothing is pending any more. Repeated reports
    // of one end change nothing.
    virtual void AsyncCompletion(AsyncTicket* ticket);

    bool IsOpen() const { return mOpen; }
    SInt16 GetLastError() const { return mLastError; }

    // The status of a call on this session's connection, passed through (see Sonatina::NoteStatus).
    LyricaStatus NoteStatus(LyricaStatus status);

protected:
    enum : SInt32
    {
        kNothingPending = -1,
        kOpenPending = 2,
    };

    LyricaServer Server() const;
    // The open pattern: waits for the ticket, answers its result and deletes it (-108 without one).
    static SInt32 WaitForOpen(AsyncTicket* ticket);
    // A new ticket with open(ticket area) issued into it; the session is then pending. The caller
    // deletes the ticket.
    template <class Open> AsyncTicket* IssueOpen(Open&& open);
    // When open: close(&session, NULL) and not open any more; its status. 0 when not open.
    template <class Close> LyricaStatus CloseWith(Close&& close);

    Sonatina* mOwner;
    LyricaTicket mTicket;
    LyricaSession mSession;
    SInt16 mLastError;
    bool mOpen;
    SInt32 mPending;

private:
    SInt16 mPolledResult; // of the session's own ticket area, for the completion it reports
};

template <class Open> AsyncTicket* SessionBasedClass::IssueOpen(Open&& open)
{
    auto* ticket = new AsyncTicket(this);
    if (LyricaTicket* area = ticket->GetTicket()) {
        open(area);
        mPending = kOpenPending;
    }
    return ticket;
}

template <class Close> LyricaStatus SessionBasedClass::CloseWith(Close&& close)
{
    if (!mOpen) return 0;
    mOpen = false;
    return NoteStatus(close(&mSession, nullptr));
}
