// BoyerMoore: finds a byte pattern (at most 255 bytes) in a block of bytes, comparing right to
// left with a bad-character skip table.
#pragma once

#include <MacTypes.h>

class BoyerMoore
{
public:
    BoyerMoore();
    // A null data pointer gives no data.
    BoyerMoore(const char* pattern, short length, const void* data, long dataLength);
    virtual ~BoyerMoore() = default;

    // A longer pattern is cut to 255 bytes.
    virtual void SetSearchString(const char* pattern, short length);
    // From a length-prefixed string.
    virtual void SetSearchString(const unsigned char* pattern);
    // The pattern and a terminator (out holds at least 256 bytes).
    virtual void GetSearchString(char* out);
    // Resets the start offset to 0.
    virtual void SetSearchData(const void* data, long length);
    // The offset of the first match relative to the start offset, or -1.
    virtual long Search();
    // Sets the pattern (when not null) and the start offset, then searches.
    virtual long Search(long start, const char* pattern, short length);
    virtual long Search(long start, const unsigned char* pattern);
    // Kept and reported only: the search always compares bytes exactly.
    virtual void SetCaseSensitve(bool caseSensitive);
    virtual bool GetCaseSensitive();
    virtual short GetSearchStringLength();
    virtual void PrepareSearchData();
    virtual void CleanupSearchData();
    virtual void BuildSkipTable();

private:
    UInt8 mSkipTable[256];
    UInt8 mPattern[256];
    short mPatternLength;
    const UInt8* mData;
    long mDataLength;
    long mStartOffset;
    const UInt8* mPosition;
    bool mIgnoreCase;
};
