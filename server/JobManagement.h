// JobManagement: the job session of a print server, which answers the number of jobs.
#pragma once

#include "SessionBasedClass.h"

class JobManagement : public SessionBasedClass
{
public:
    explicit JobManagement(Sonatina* owner) : SessionBasedClass(owner) {}
    ~JobManagement() override;

    SInt32 OpenSession() override { return WaitForOpen(OpenSessionAsync()); }
    AsyncTicket* OpenSessionAsync() override;
    LyricaStatus CloseSession() override;

    // The number of jobs; 0 when the server did not tell.
    SInt32 GetJobCount();
};
