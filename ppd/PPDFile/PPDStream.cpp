#include "PPDFile/PPDStream.h"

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
    if (!bytes || length < 1) {
        mStatus = kBad;
        return;
    }
    mStart = mCurrent = bytes;
    mEnd = bytes + length;
    mStatus = kGood;
}

bool PPDStream::GetChar(char& c)
{
    if (mCurrent >= mEnd) {
        c = char(-1);
        mStatus = kEndOfData;
        return false;
    }
    c = *mCurrent++;
    mStatus = kGood;
    return true;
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
    long stored = 0;
    bool ended = false;
    char c;
    while (stored < kMaxLineBytes && GetChar(c)) {
        if (c == '\n') {
            ended = true;
            break;
        }
        if (c == '\r') {
            if (PeekChar() == '\n') ++mCurrent;
            ended = true;
            break;
        }
        line[stored++] = c;
    }
    line[stored] = 0;
    return ended;
}
