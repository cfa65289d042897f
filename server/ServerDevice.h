// ServerDevice: what a print server reports about one of its devices: input trays (at most 10) with
// media and levels, colorant supplies with levels, and two status texts, read through an attribute
// session of its own.
#pragma once

#include "DeviceColorInfo.h"
#include "TrayInfo.h"

#include <lyr10/lyr10.h>

#include <vector>

class Attributes;
class Sonatina;

class ServerDevice
{
public:
    typedef std::vector<TrayInfo*>::const_iterator TrayIterator;
    typedef std::vector<DeviceColorInfo*>::const_iterator ColorIterator;

    static constexpr int kMaxTrays = 10;
    static constexpr int kMaxColorants = 32;

    // device is the 0-based index on the server; the attribute session is opened at once.
    ServerDevice(Sonatina* connection, int device);
    // Closes and deletes the attribute session, then the records.
    virtual ~ServerDevice();
    ServerDevice(const ServerDevice&) = delete;
    ServerDevice& operator=(const ServerDevice&) = delete;

    // Read the trays (colorants) once; a failed count gives no records.
    void FetchTrayInfo();
    void FetchColorInfo();
    // Fetches what was not fetched yet, then reads every tray's and colorant's level again.
    void UpdateDeviceInfo();
    void GetAllDeviceInfo();
    // The status and error texts into the caller's 256-byte buffers (at most 255 characters each,
    // empty when the server gave none); on failure the buffers are left as they are. Answers the
    // framework's status.
    LyricaStatus GetMessages(char* status, char* error);
    // Never set: a refresh always takes the full read.
    bool IsLoaded() const { return mLoaded; }

    TrayIterator TrayInfoBegin() const { return mTrays.begin(); }
    TrayIterator TrayInfoEnd() const { return mTrays.end(); }
    ColorIterator ColorInfoBegin() const { return mDeviceColors.begin(); }
    ColorIterator ColorInfoEnd() const { return mDeviceColors.end(); }
    int GetTrayCount() const { return int(mTrays.size()); }
    int GetColorCount() const { return int(mDeviceColors.size()); }
    // An index outside the list is a programming error (assertion, source "ServerDevice").
    TrayInfo* GetTrayInfo(int index) const;
    DeviceColorInfo* GetColorInfo(int index) const;

    // A diagnostic: every attribute of device 0 printed to standard output.
    void CheckAllScopes();

private:
    CFStringRef Text(const char* format, int number, bool translate);
    SInt32 Integer(const char* format, int number);

    int mDevice;
    std::vector<TrayInfo*> mTrays;
    std::vector<DeviceColorInfo*> mDeviceColors;
    Attributes* mAttributes;
    Sonatina* mConnection;
    bool mLoaded;
    bool mTraysFetched;
    bool mColorsFetched;
};
