// TrayInfo: one input tray of a server device: its name, media, media type, capacity and level.
#pragma once

#include <CoreFoundation/CoreFoundation.h>

class TrayInfo
{
public:
    // Takes over the three strings (the media name and type may be null). Capacities are kept as the
    // server reports them, negative ones included; the level starts at 0.
    TrayInfo(CFStringRef name, CFStringRef mediaName, CFStringRef mediaType, int capacity);
    ~TrayInfo();
    TrayInfo(const TrayInfo&) = delete;
    TrayInfo& operator=(const TrayInfo&) = delete;

    CFStringRef GetTrayName() const { return mTrayName; }
    CFStringRef GetMediaName() const { return mMediaName; }
    CFStringRef GetMediaType() const { return mMediaType; }
    int GetMaxLevel() const { return mMaxCapacity; }
    int GetCurrentLevel() const { return mCurrentLevel; }

    // Takes over the new media name, releasing the old one.
    void SetMediaName(CFStringRef mediaName);
    // A level above the capacity is limited to it (nothing stored when the capacity is negative), one
    // below 0 stored as 0; both are said on standard error.
    void SetTrayLevel(int level);

private:
    CFStringRef mTrayName;
    CFStringRef mMediaName;
    CFStringRef mMediaType;
    int mMaxCapacity;
    int mCurrentLevel;
};
