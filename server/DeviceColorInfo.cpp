/*
 * Holds one supply's name, capacity and level, and the destructor releases the name it took over.
 */
#include "DeviceColorInfo.h"

DeviceColorInfo::DeviceColorInfo(CFStringRef name, int capacity, int level)
    : mColorName(name), mMaxCapacity(capacity), mCurrentLevel(level)
{
}

DeviceColorInfo::~DeviceColorInfo()
{
    if (mColorName) CFRelease(mColorName);
}
