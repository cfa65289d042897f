/*
 * Implements CFDataStream over one owned mutable CFData. out appends bytes and raises mSize, while
 * in copies from mPosition forward. A stream is therefore filled by out calls and then read back
 * in the same order, and the destructor releases the data.
 */
#include "DataStream.h"

#include <CoreServices/Files.h>

CFDataStream::CFDataStream() : mData(CFDataCreateMutable(kCFAllocatorDefault, 0))
{
    mValid = mData != nullptr;
    mLastError = mValid ? noErr : memFullErr;
}

// When the data is null or empty, mValid, mSize and mLastError keep the base defaults of false, 0
// and 0.
CFDataStream::CFDataStream(CFDataRef data) : mData(nullptr)
{
    if (!data || CFDataGetLength(data) == 0)
        return;
    mData = CFDataCreateMutableCopy(kCFAllocatorDefault, 0, data);
    mValid = mData != nullptr;
    mSize = mValid ? UInt32(CFDataGetLength(mData)) : 0;
    mLastError = mValid ? noErr : memFullErr;
}

CFDataStream::~CFDataStream()
{
    if (mData)
        CFRelease(mData);
}

bool CFDataStream::out(void* bytes, unsigned long count)
{
    if (!mData)
        return false;
    CFDataAppendBytes(mData, static_cast<const UInt8*>(bytes), CFIndex(count));
    mSize += UInt32(count);
    return true;
}

bool CFDataStream::in(void* bytes, unsigned long count, unsigned long* read, short* error)
{
    if (read)
        *read = 0;
    mLastError = noErr;
    // mSize - mPosition is the unread remainder. A larger request, such as 8 bytes with 5 left,
    // fails whole without moving the position.
    if (!mData || count > mSize - mPosition) {
        mLastError = eofErr;
        if (error)
            *error = mLastError;
        return false;
    }
    CFDataGetBytes(mData, CFRangeMake(mPosition, CFIndex(count)), static_cast<UInt8*>(bytes));
    mPosition += UInt32(count);
    if (read)
        *read = count;
    if (error)
        *error = noErr;
    return true;
}
