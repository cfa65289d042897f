/*
 * Finds a byte pattern in a caller's block of bytes. SetSearchString copies the pattern and
 * rebuilds the skip table. SetSearchData keeps only the data pointer, so the data must outlive the
 * searches. Search offsets are counted from the start offset.
 */
#include "BoyerMoore.h"

#include <algorithm>
#include <cstring>
#include <iterator>

BoyerMoore::BoyerMoore()
    : mSkipTable{}, mPattern{}, mPatternLength(0), mData(nullptr), mDataLength(0), mStartOffset(0), mPosition(nullptr),
      mIgnoreCase(false)
{}

BoyerMoore::BoyerMoore(const char* pattern, short length, const void* data, long dataLength) : BoyerMoore()
{
    SetSearchString(pattern, length);
    SetSearchData(data, dataLength);
}

void BoyerMoore::SetSearchString(const char* pattern, short length)
{
    // A null pattern gives length 0. Clamping keeps the copy within mPattern's 256 bytes and each
    // skip entry within a byte.
    mPatternLength = pattern ? std::clamp<short>(length, 0, 255) : 0;
    if (mPatternLength)
        std::memcpy(mPattern, pattern, size_t(mPatternLength));
    BuildSkipTable();
}

void BoyerMoore::SetSearchString(const unsigned char* pattern)
{
    if (pattern)
        SetSearchString(reinterpret_cast<const char*>(pattern + 1), pattern[0]);
    else
        SetSearchString(nullptr, 0);
}

void BoyerMoore::GetSearchString(char* out)
{
    std::memcpy(out, mPattern, size_t(mPatternLength));
    out[mPatternLength] = '\0';
}

void BoyerMoore::SetSearchData(const void* data, long length)
{
    mData = static_cast<const UInt8*>(data);
    mDataLength = data ? std::max(length, 0L) : 0;
    mStartOffset = 0;
}

long BoyerMoore::Search()
{
    PrepareSearchData();
    const long n = mPatternLength;
    const long limit = mDataLength - mStartOffset;
    // Returns -1 before comparing when the pattern is empty, the data is missing, the start offset
    // lies outside the data, or fewer bytes remain than the pattern holds.
    if (n == 0 || !mPosition || limit < n)
        return -1;
    long k = n - 1;
    for (;;) {
        long i = n - 1;
        while (mPattern[i] == mPosition[k]) {
            if (i == 0) {
                CleanupSearchData();
                return k;
            }
            --i;
            --k;
        }
        // After a mismatch, k has stepped back n-1-i bytes, so adding at least n-i moves the
        // window past its last try. Example: searching for "abc" in "xxabc", at k=2 'c' meets 'a',
        // skip['a'] is 2, so k becomes 4; then 'c', 'b' and 'a' match and 2 is returned.
        k += std::max<long>(mSkipTable[mPosition[k]], n - i);
        if (k >= limit)
            return -1;
    }
}

long BoyerMoore::Search(long start, const char* pattern, short length)
{
    if (pattern)
        SetSearchString(pattern, length);
    mStartOffset = start;
    return Search();
}

long BoyerMoore::Search(long start, const unsigned char* pattern)
{
    if (pattern)
        SetSearchString(pattern);
    mStartOffset = start;
    return Search();
}

void BoyerMoore::SetCaseSensitve(bool caseSensitive)
{
    mIgnoreCase = !caseSensitive;
}

bool BoyerMoore::GetCaseSensitive()
{
    return !mIgnoreCase;
}

short BoyerMoore::GetSearchStringLength()
{
    return mPatternLength;
}

void BoyerMoore::PrepareSearchData()
{
    const bool inside = mData && mStartOffset >= 0 && mStartOffset <= mDataLength;
    mPosition = inside ? mData + mStartOffset : nullptr;
}

void BoyerMoore::CleanupSearchData() {}

void BoyerMoore::BuildSkipTable()
{
    // A byte absent from the pattern skips its whole length. A present byte gets its distance from
    // its last occurrence to the pattern's end; for "abc", a=2, b=1, c=0 and every other byte 3.
    std::fill(std::begin(mSkipTable), std::end(mSkipTable), UInt8(mPatternLength));
    for (short i = 0; i < mPatternLength; ++i)
        mSkipTable[mPattern[i]] = UInt8(mPatternLength - 1 - i);
}
