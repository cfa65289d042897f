/*
 * Moves a cursor over a caller's byte range and reads single characters or lines ending in CR, LF
 * or CR LF. A status tells a finished line from the end of the range or from an over-long line.
 */
#include "PPDFile/PPDStream.h"

#include <algorithm>
#include <cstring>

PPDStream::PPDStream()
{
    Initialize();
}

PPDStream::PPDStream(const char* bytes, long length)
{
    Initialize();
    Setup(bytes, length);
}

PPDStream::~PPDStream() = default;

void PPDStream::Initialize()
{
    mStart = mEnd = mCurrent = nullptr;
    mStatus = kGood;
}

void PPDStream::Setup(const char* bytes, long length)
{
    // A null or empty range marks the stream bad and leaves its pointers as they were.
    if (!bytes || length < 1) {
        mStatus = kBad;
        return;
    }
    mStart = mCurrent = bytes;
    mEnd = bytes + length;
    mStatus = kGood;
}

int PPDStream::PeekChar() const
{
    if (mCurrent >= mEnd) return -1;
    return static_cast<unsigned char>(*mCurrent);
}

void PPDStream::SkipWhiteSpace()
{
    while (mCurrent < mEnd && (*mCurrent == ' ' || *mCurrent == '\t'))
        ++mCurrent;
}

bool PPDStream::GetLine(char* line)
{
    // GetChar's rules, scanned with memchr: this reads every byte of the file.
    const long window = std::min<long>(kMaxLineBytes, long(mEnd - mCurrent));
    // Only the first 255 bytes are searched for an LF, then for a CR before it, so the earlier of
    // the two ends the line.
    const char* end = window > 0 ? static_cast<const char*>(memchr(mCurrent, '\n', size_t(window))) : nullptr;
    const long searched = end ? long(end - mCurrent) : window;
    if (searched > 0)
        if (const char* cr = static_cast<const char*>(memchr(mCurrent, '\r', size_t(searched)))) end = cr;
    if (!end) {
        if (window > 0) memcpy(line, mCurrent, size_t(window));
        line[window > 0 ? window : 0] = 0;
        mCurrent += window > 0 ? window : 0;
        // A line of 255 bytes or more stops with its rest in the stream; otherwise the data ended.
        mStatus = window == kMaxLineBytes ? kGood : kEndOfData;
        return false;
    }
    const long length = long(end - mCurrent);
    memcpy(line, mCurrent, size_t(length));
    line[length] = 0;
    mCurrent = end + 1;
    // A CR followed by an LF consumes both as one line end: "ab\r\ncd" gives "ab" and leaves the
    // cursor at 'c'.
    if (*end == '\r' && mCurrent < mEnd && *mCurrent == '\n') ++mCurrent;
    mStatus = kGood;
    return true;
}

