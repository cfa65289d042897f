/*
 * Keeps a server's device list, making one ServerDevice per reported device when the count is
 * first read. It also holds the display-name arrays filled by a ticketed request, and a lazily
 * made job session. It owns the devices and the job session.
 */
#include "ServerInfo.h"

#include "AsyncTicket.h"
#include "JobManagement.h"
#include "ServerDevice.h"

ServerInfo::ServerInfo(Sonatina* owner)
    : SessionBasedClass(owner), mDeviceCount(-1), mJobs(nullptr), mNames(nullptr), mNameCount(-1)
{
    mOpen = true;
    GetNumberOfDevices();
}

ServerInfo::~ServerInfo()
{
    for (ServerDevice* device : mDevices)
        delete device;
    delete mJobs;
}

SInt32 ServerInfo::OpenSession()
{
    mOpen = true;
    return 0;
}

AsyncTicket* ServerInfo::OpenSessionAsync()
{
    return new AsyncTicket(this);
}

int ServerInfo::GetNumberOfDevices()
{
    if (mDeviceCount != -1) return mDeviceCount;
    SInt32 count = -1;
    mLastError = NoteStatus(DEV_getNumDevices(Server(), &count, nullptr));
    // A negative count is treated like a failed call: no devices are made and the count stays
    // unknown.
    if (mLastError != 0 || count < 0) return mDeviceCount = -1;
    mDeviceCount = count;
    for (int i = 0; i < count; ++i)
        mDevices.push_back(new ServerDevice(mOwner, i));
    return mDeviceCount;
}

AsyncTicket* ServerInfo::GetPrettyNamesAsync()
{
    auto* ticket = new AsyncTicket(this);
    // Without an open state or a usable ticket, no request is sent and the ticket is still
    // returned.
    if (mOpen && ticket->GetTicket())
        mLastError =
            NoteStatus(DEV_getPrettyDeviceNameList(Server(), &mNames, &mNameCount, ticket->GetTicket()));
    return ticket;
}

bool ServerInfo::GetPrettyNames()
{
    AsyncTicket* ticket = GetPrettyNamesAsync();
    ticket->BlockUntilDone();
    bool fetched = ticket->GetLastResult() == 0;
    delete ticket;
    return fetched;
}

const char* ServerInfo::GetPrettyNameIndex(int i) const
{
    return mNames && i >= 0 && i < mNameCount ? mNames[i] : nullptr;
}

ServerDevice* ServerInfo::FetchDeviceInfo(int i)
{
    if (i < 0 || i >= int(mDevices.size())) return nullptr;
    ServerDevice* device = mDevices[i];
    // Neither fetch's status is kept here; the caller reads it from the device's ReadFailure.
    if (device->IsLoaded())
        device->UpdateDeviceInfo();
    else
        device->GetAllDeviceInfo();
    return device;
}

SInt32 ServerInfo::GetNumberOfJobs()
{
    if (!mJobs) {
        mJobs = new JobManagement(mOwner);
        mJobs->OpenSession();
    }
    return mJobs->GetJobCount();
}

void ServerInfo::CheckDeviceScopes()
{
    // The temporary device opens and closes its own session, apart from the device held in
    // mDevices.
    ServerDevice device(mOwner, 0);
    device.GetAllDeviceInfo();
    device.CheckAllScopes();
}
