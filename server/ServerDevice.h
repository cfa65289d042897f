// ServerDevice: what a print server reports about one of its devices: input trays (at most 10) with
// media and levels, colorant supplies with levels, and two status texts, read through an attribute
// session of its own. Only what the server answered is kept: a read that fails (a dropped, reset
// or silent connection, an answer the frameworks refuse) ends the fetch, and the device then holds
// no records and answers that failure. So does a tray or colorant count that is no whole number
// ("abc", "", "0x4", no value at all), below 0 or beyond what the server lists
// (kLyricaErrMalformedAnswer): a counted entry none of whose keys the server has.
#pragma once

#include "DeviceColorInfo.h"
#include "TrayInfo.h"

#include <lyr10/lyr10.h>

#include <string>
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

    // Read the trays (colorants) once, at most kMaxTrays (kMaxColorants) of them. A key the server
    // does not have is no failure: the fallbacks ("unknown", 0) stand in for it. An entry the server
    // does not list at all (none of its keys, and for a tray no tray record) is: the count was
    // unreadable. Each answers 0, or the first failed read's status (see ReadFailure).
    LyricaStatus FetchTrayInfo();
    LyricaStatus FetchColorInfo();
    // Fetches what was not fetched yet, then reads every tray's and colorant's level again.
    LyricaStatus UpdateDeviceInfo();
    LyricaStatus GetAllDeviceInfo();
    // The status of the first read that failed, 0 while every read was answered. Once it is set
    // the records are gone and every fetch and refresh answers it without reading.
    LyricaStatus ReadFailure() const { return mFailure; }
    // A status that means a read failed: anything but success and "no such value".
    static bool IsReadFailure(LyricaStatus status);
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
    // The key of tray or colorant number (from 1), e.g. "vidInput1Name".
    static std::string Key(const char* format, int number);
    // A read of the key; a failure is noted, and after one nothing more is read (null, 0).
    CFStringRef Text(const std::string& key, bool translate);
    SInt32 Integer(const std::string& key);
    // The attribute session's last read: an answer is counted, a failure noted.
    void NoteRead();
    // A read of the count under key, within the bound. A key the server lacks counts 0; an answer
    // that is no whole number, or one below 0, is a failure (and 0).
    int Count(const char* key, int bound);
    // A failure when no key was answered since the count of answers was answersBefore.
    void NoteUnlisted(int answersBefore);
    // A failed read: the first failure is kept and every record let go of.
    void NoteFailure(LyricaStatus status);
    void DeleteRecords();

    int mDevice;
    std::vector<TrayInfo*> mTrays;
    std::vector<DeviceColorInfo*> mDeviceColors;
    Attributes* mAttributes;
    Sonatina* mConnection;
    bool mLoaded;
    bool mTraysFetched;
    bool mColorsFetched;
    LyricaStatus mFailure;
    // The reads the server answered (status 0), so that a fetch sees whether it listed an entry.
    int mAnswers;
};
