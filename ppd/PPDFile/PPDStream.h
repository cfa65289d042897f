// A cursor over bytes in memory that hands out characters and lines of a PPD file; it never owns
// the bytes it reads.
#pragma once

#include <MacTypes.h>

#include <string_view>

class PPDStream
{
public:
    enum : SInt32
    {
        kGood = 0,
        kBad = 1,
        kEndOfData = 2
    };
    // A line or token holds at most this many bytes before its terminator.
    static constexpr long kMaxLineBytes = 255;

    PPDStream();
    PPDStream(const char* bytes, long length);
    PPDStream(const PPDStream& other) = default; // reads on from the source's position
    PPDStream& operator=(const PPDStream& other) = default;
    virtual ~PPDStream();

    void Initialize();
    void Setup(const char* bytes, long length);

    // The next byte; false at the end of the range, where c becomes 0xFF and the status kEndOfData.
    bool GetChar(char& c)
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
    // The next byte (0 to 255) without advancing, or -1 at the end: a byte 0xFF stays a character.
    int PeekChar() const;
    void SkipWhiteSpace();

    // Reads one line into line (at least 256 bytes): true only when the line ended with CR, LF or
    // CR LF. False at the end of the range and for a line of 255 bytes or more, of which the first
    // 255 are stored and the rest stays in the stream.
    virtual bool GetLine(char* line);
    // The bytes not read yet, without copying them or moving on.
    std::string_view Unread() const { return std::string_view(mCurrent, size_t(mEnd - mCurrent)); }

    SInt32 Status() const { return mStatus; }
    bool EndOfFile() const { return mStatus == kEndOfData; }
    bool Good() const { return mStatus == kGood; }
    bool Bad() const { return mStatus == kBad; }

protected:
    // The tokenizer scans the range directly: it reads every character of the file.
    friend class PPDX;

    const char* mStart;
    const char* mEnd;
    const char* mCurrent;
    SInt32 mStatus;
};
