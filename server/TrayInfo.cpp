/*
 * Keeps one tray's strings and numbers: the strings are owned from construction, replaced through
 * SetMediaName and released on destruction, and SetTrayLevel checks each new level against the
 * capacity given at construction.
 */
#include "TrayInfo.h"

#include <cstdio>
#include <initializer_list>

TrayInfo::TrayInfo(CFStringRef name, CFStringRef mediaName, CFStringRef mediaType, int capacity)
    : mTrayName(name), mMediaName(mediaName), mMediaType(mediaType), mMaxCapacity(capacity), mCurrentLevel(0)
{
}

TrayInfo::~TrayInfo()
{
    for (CFStringRef held : {mTrayName, mMediaName, mMediaType})
        if (held) CFRelease(held);
}

void TrayInfo::SetMediaName(CFStringRef mediaName)
{
    if (mMediaName) CFRelease(mMediaName);
    mMediaName = mediaName;
}

// Example: with capacity 100, level 150 stores 100 and level 7 is stored as is; with capacity -1,
// level 3 leaves the old level in place.
void TrayInfo::SetTrayLevel(int level)
{
    if (level > mMaxCapacity) {
        std::fprintf(stderr, "TrayInfo::SetTrayLevel currentLevel %d > mMaxCapacity %d, limiting\n", level,
                     mMaxCapacity);
        if (mMaxCapacity >= 0) mCurrentLevel = mMaxCapacity;
    } else if (level < 0) {
        std::fprintf(stderr, "TrayInfo::SetTrayLevel currentLevel %d < %d, limiting\n", level, 0);
        mCurrentLevel = 0;
    } else {
        mCurrentLevel = level;
    }
}
