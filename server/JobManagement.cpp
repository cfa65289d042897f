#include "JobManagement.h"

#include "AsyncTicket.h"

JobManagement::~JobManagement()
{
    CloseSession();
}

AsyncTicket* JobManagement::OpenSessionAsync()
{
    auto* ticket = new AsyncTicket(this);
    if (ticket->GetTicket()) {
        JOBM_openSession(Server(), &mSession, ticket->GetTicket());
        mPending = kOpenPending;
    }
    return ticket;
}

LyricaStatus JobManagement::CloseSession()
{
    if (!mOpen) return 0;
    mOpen = false;
    return NoteStatus(JOBM_closeSession(&mSession, nullptr));
}

SInt32 JobManagement::GetJobCount()
{
    SInt32 count = 0;
    NoteStatus(JOBM_getNumJobs(&mSession, &count, nullptr));
    return count;
}
