// ServerInfo: the device list of a print server: one ServerDevice per device, the devices' display
// names, and the number of jobs through a job session.
#pragma once

#include "SessionBasedClass.h"

#include <vector>

class JobManagement;
class ServerDevice;

class ServerInfo : public SessionBasedClass
{
public:
    // Open from the start; asks for the device count at once (its status the last error).
    explicit ServerInfo(Sonatina* owner);
    // Deletes the devices and the job session.
    ~ServerInfo() override;

    SInt32 OpenSession() override;
    // No request: the device list needs no session.
    AsyncTicket* OpenSessionAsync() override;
    LyricaStatus CloseSession() override { return 0; }

    // The device count, asked for while it is not known (a failure is asked again next time; each
    // ask's status is the last error); one ServerDevice is made per device, in order.
    int GetNumberOfDevices();
    // Asks for the display names in the background; the caller deletes the ticket.
    AsyncTicket* GetPrettyNamesAsync();
    // The same, waited for; true when the names came.
    bool GetPrettyNames();
    // -1 before any names came.
    int CountPrettyNames() const { return mNameCount; }
    // The i-th display name (borrowed from the connection), null outside the list.
    const char* GetPrettyNameIndex(int i) const;
    // The i-th device, read in full (or refreshed when it says it is loaded); null outside the list.
    ServerDevice* FetchDeviceInfo(int i);
    // The job session is made and opened on first use.
    SInt32 GetNumberOfJobs();
    // A diagnostic: a temporary record of device 0 reads all its status and prints every attribute.
    void CheckDeviceScopes();

private:
    int mDeviceCount;
    std::vector<ServerDevice*> mDevices;
    JobManagement* mJobs;
    char** mNames;
    SInt32 mNameCount;
};
