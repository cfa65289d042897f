#include "PPDFile/PPDFileStream.h"

#include <CoreServices/MacMemory.h>

#include <algorithm>
#include <cstring>

PPDFileStream::PPDFileStream(PPDFile* file, bool chunked)
    : mBuffer(nullptr), mTemporary(false), mChunked(chunked), mFile(file), mFileEnded(false),
      mHasPushedBack(false), mLineNumber(0), mLineTooLong(false), mEndedWithChunkCR(false)
{
    if (!file) {
        mStatus = kBad;
        return;
    }
    if (chunked) {
        TakeHandle(kChunkSize);
    } else {
        // Try the whole file; when memory is short fall back to chunks of half the size, but
        // never below one line's worth, and a small file is still read.
        long size = long(file->dataForkSize());
        if (size < 1) return;
        while (!mBuffer && !TakeHandle(size) && size > 256) {
            mChunked = true;
            size /= 2;
        }
    }
    Setup();
}

PPDFileStream::~PPDFileStream()
{
    if (!mBuffer) return;
    if (mTemporary) {
        OSErr ignored;
        TempDisposeHandle(mBuffer, &ignored);
    } else {
        DisposeHandle(mBuffer);
    }
}

bool PPDFileStream::TakeHandle(long size)
{
    OSErr error = noErr;
    mBuffer = TempNewHandle(size, &error);
    mTemporary = mBuffer != nullptr;
    if (!mBuffer) mBuffer = NewHandle(size);
    return mBuffer != nullptr;
}

void PPDFileStream::Setup()
{
    if (!mBuffer || !mFile) return;
    // A read that stopped short met the end of the open file: another would only answer nothing.
    if (mFileEnded && mFile->dataForkOpen()) {
        PPDStream::Setup(*mBuffer, 0);
        return;
    }
    unsigned long count = static_cast<unsigned long>(GetHandleSize(mBuffer));
    if (!mFile->dataForkOpen() && mFile->openDataFork(fsRdPerm) != noErr) {
        mStatus = kBad;
        return;
    }
    OSErr error = mFile->dataForkRead(*mBuffer, &count);
    if (error != noErr && error != eofErr) {
        mStatus = kBad;
        return;
    }
    mFileEnded = error == eofErr;
    PPDStream::Setup(*mBuffer, long(count));
}

bool PPDFileStream::GetLine(char* line)
{
    mLineTooLong = false;
    if (mHasPushedBack) {
        mHasPushedBack = false;
        ++mLineNumber;
        const size_t length = std::min(mPushedBack.size(), size_t(kMaxLineBytes - 1));
        memcpy(line, mPushedBack.data(), length);
        line[length] = 0;
        return true;
    }
    const bool afterSplitCR = mEndedWithChunkCR;
    bool read = PPDStream::GetLine(line);
    // The LF of a CR LF split by the end of a chunk comes as an empty line of its own, which is
    // no line of the file: it takes no number.
    bool splitLF = false;
    if (!read && mChunked && mStatus == kEndOfData) {
        Setup();
        read = FixLine(line);
        splitLF = afterSplitCR && read && !line[0] && mCurrent == mStart + 1 && *mStart == '\n';
    } else if (!read && mStatus == kGood) {
        mLineTooLong = true;
        SkipRestOfLine();
    }
    mEndedWithChunkCR = read && mChunked && mCurrent == mEnd && mCurrent > mStart && mCurrent[-1] == '\r';
    if ((read || line[0] || mLineTooLong) && !splitLF) ++mLineNumber;
    return read;
}

bool PPDFileStream::FixLine(char* line)
{
    char rest[kMaxLineBytes + 1];
    if (!PPDStream::GetLine(rest)) {
        // Stopped with bytes left in the stream: the rest alone is over the limit.
        if (mStatus == kGood) {
            mLineTooLong = true;
            SkipRestOfLine();
        }
        return false;
    }
    size_t have = strlen(line);
    size_t more = strlen(rest);
    if (have + more >= size_t(kMaxLineBytes)) {
        mLineTooLong = true;
        return false;
    }
    memcpy(line + have, rest, more + 1);
    return true;
}

void PPDFileStream::SkipRestOfLine()
{
    for (;;) {
        const std::string_view rest = Unread();
        const size_t end = rest.find_first_of("\r\n");
        if (end != std::string_view::npos) {
            mCurrent += end + 1;
            if (rest[end] == '\r') {
                // A CR LF split by the end of a chunk is still one line end.
                if (mCurrent == mEnd && mChunked) Setup();
                if (mCurrent < mEnd && *mCurrent == '\n') ++mCurrent;
            }
            mStatus = kGood;
            return;
        }
        mCurrent = mEnd;
        mStatus = kEndOfData;
        if (!mChunked) return;
        Setup();
        if (mCurrent >= mEnd) {
            mStatus = kEndOfData;
            return;
        }
    }
}

void PPDFileStream::PushBackLine(const char* line)
{
    mPushedBack = line ? line : "";
    mHasPushedBack = true;
    --mLineNumber;
}
