// DeviceColorInfo: one colorant supply of a server device (toner): its name, capacity and level,
// both numbers as the server reports them, negative special values included.
#pragma once

#include <CoreFoundation/CoreFoundation.h>

class DeviceColorInfo
{
public:
    // Takes over the name (may be null).
    DeviceColorInfo(CFStringRef name, int capacity, int level);
    virtual ~DeviceColorInfo();
    DeviceColorInfo(const DeviceColorInfo&) = delete;
    DeviceColorInfo& operator=(const DeviceColorInfo&) = delete;

    CFStringRef GetColorName() const { return mColorName; }
    int GetMaxCapacity() const { return mMaxCapacity; }
    int GetCurrentLevel() const { return mCurrentLevel; }
    void SetCurrentLevel(int level) { mCurrentLevel = level; }

private:
    CFStringRef mColorName;
    int mMaxCapacity;
    int mCurrentLevel;
};
