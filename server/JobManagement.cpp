/*
 * Opens and closes the job session through the base class's IssueOpen and CloseWith, closes it on
 * destruction, and asks JOBM_getNumJobs for the job count.
 */
#include "JobManagement.h"

#include "AsyncTicket.h"

JobManagement::~JobManagement()
{
    CloseSession();
}

AsyncTicket* JobManagement::OpenSessionAsync()
{
    return IssueOpen([this](LyricaTicket* ticket) { JOBM_openSession(Server(), &mSession, ticket); });
}

LyricaStatus JobManagement::CloseSession()
{
    return CloseWith(JOBM_closeSession);
}

SInt32 JobManagement::GetJobCount()
{
    SInt32 count = 0;
    // The status goes only to NoteStatus, so the returned count doesn't tell a failure apart from
    // zero jobs.
    NoteStatus(JOBM_getNumJobs(&mSession, &count, nullptr));
    return count;
}
