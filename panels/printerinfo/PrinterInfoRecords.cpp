/*
 * Gives each tray and toner record its own mutable copies of the names and releases them when the
 * record is destroyed.
 */
#include "PrinterInfoRecords.h"

namespace {

CFMutableStringRef CopyText(CFStringRef text)
{
    // A null name becomes an empty string, so the getters return a real string.
    return CFStringCreateMutableCopy(kCFAllocatorDefault, 0, text ? text : CFSTR(""));
}

void Release(CFMutableStringRef text)
{
    if (text) CFRelease(text);
}

} // namespace

PDE_TrayInfo::PDE_TrayInfo(CFStringRef trayName, CFStringRef mediaName, int index, int level)
    : mLevel(level), mIndex(index), mTrayName(CopyText(trayName)), mMediaName(CopyText(mediaName))
{
}

PDE_TrayInfo::~PDE_TrayInfo()
{
    Release(mTrayName);
    Release(mMediaName);
}

PDE_TonerInfo::PDE_TonerInfo(int level, int colorCode, CFStringRef tonerName)
    : mLevel(level), mColorCode(colorCode), mTonerName(CopyText(tonerName))
{
}

PDE_TonerInfo::~PDE_TonerInfo()
{
    Release(mTonerName);
}
