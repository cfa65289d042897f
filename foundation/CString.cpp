/*
 * Implements CString's storage. A text of fewer than 20 bytes is copied into the object's inline
 * array, and a longer one into a malloc'ed block; FreeBuffer tells the two apart by comparing
 * mBuffer with mInline. The constructors and assignments go through SetBuffer. operator+, Insert
 * and Remove edit the text directly and keep mLength equal to its byte count, and Replace is a
 * Remove followed by an Insert. The free functions below convert numbers, search, trim and move
 * between C strings and length-prefixed strings.
 */
#include "CString.h"

#include "PPDUtils/TextConverter.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Copies length bytes and adds a terminator in a new malloc'ed block of length + 1 bytes. It
// answers null when allocation fails; otherwise the caller frees the result.
char* CopyOf(const char* text, size_t length)
{
    char* copy = static_cast<char*>(std::malloc(length + 1));
    if (copy) {
        std::memcpy(copy, text, length);
        copy[length] = '\0';
    }
    return copy;
}

// Each byte is cast to unsigned char before tolower, because tolower is undefined for negative
// values other than EOF.
char* LowerCopy(const char* text)
{
    char* copy = CopyOf(text, std::strlen(text));
    if (copy)
        for (char* p = copy; *p; ++p)
            *p = char(std::tolower(static_cast<unsigned char>(*p)));
    return copy;
}

}  // namespace

CString::CString() : mBuffer(nullptr), mLength(0) {}

CString::CString(const char* text) : CString()
{
    SetBuffer(text);
}

CString::CString(const CString& other) : CString()
{
    SetBuffer(other.mBuffer);
}

CString::CString(CFStringRef string) : CString()
{
    if (!string)
        return;
    // Twice the UTF-16 length plus a terminator: 5 characters give an 11-byte scratch. A
    // conversion that needs more bytes fails and leaves mBuffer null.
    const CFIndex size = CFStringGetLength(string) * 2 + 1;
    char* buffer = static_cast<char*>(std::malloc(size_t(size)));
    if (buffer && CFStringGetCString(string, buffer, size, CFStringGetSystemEncoding()))
        SetBuffer(buffer);
    // SetBuffer copies the scratch, so the scratch is freed on every path.
    std::free(buffer);
}

CString::~CString()
{
    FreeBuffer();
}

void CString::FreeBuffer()
{
    // Inline storage lives inside the object and must never reach free. free(nullptr) does
    // nothing, so a string that was never set is handled too.
    if (mBuffer != mInline)
        std::free(mBuffer);
}

void CString::SetBuffer(const char* text)
{
    // Setting a string to its own text is a no-op. The text check still lets null reach
    // ClearBuffer when mBuffer is null.
    if (text == mBuffer && text)
        return;
    if (!text) {
        ClearBuffer();
        return;
    }
    const size_t length = std::strlen(text);
    // A 19-byte text plus its terminator fills the 20-byte array exactly; a text of 20 bytes or
    // more goes to the heap.
    if (length < sizeof mInline) {
        // The text may lie in this string's own buffer: moved before that buffer goes.
        std::memmove(mInline, text, length + 1);
        FreeBuffer();
        mBuffer = mInline;
        mLength = UInt32(length);
        return;
    }
    // The copy is made before FreeBuffer, so a text inside the old heap block is still readable. A
    // failed allocation keeps the old text unchanged.
    char* copy = CopyOf(text, length);
    if (!copy)
        return;
    FreeBuffer();
    mBuffer = copy;
    mLength = UInt32(length);
}

CString& CString::operator=(const char* text)
{
    SetBuffer(text);
    return *this;
}

CString& CString::operator=(const CString& other)
{
    SetBuffer(other.mBuffer);
    return *this;
}

CString& CString::operator=(CFStringRef string)
{
    // The scratch has one byte per character: a text that needs more does not fit and gives "".
    char* scratch = string ? static_cast<char*>(std::malloc(size_t(CFStringGetLength(string)) + 1)) : nullptr;
    if (scratch && CFStringGetCString(string, scratch, CFStringGetLength(string) + 1, GetApplicationTextEncoding()))
        SetBuffer(scratch);
    else
        SetBuffer("");
    std::free(scratch);
    return *this;
}

bool CString::operator==(const CString& other) const
{
    return *this == other.mBuffer;
}

bool CString::operator==(const char* text) const
{
    // Null on either side compares as "", so a fresh string equals both "" and null.
    return std::strcmp(mBuffer ? mBuffer : "", text ? text : "") == 0;
}

// The joined text always goes into a fresh heap block, even when it would fit inline. For example,
// "ab" + "cd" gives length 4, copying 2 bytes and then 3 bytes including the terminator.
CString& CString::operator+(const char* text)
{
    const size_t added = text ? std::strlen(text) : 0;
    const size_t length = mLength + added;
    // Appending nothing to an empty string leaves mBuffer null rather than allocating.
    if (length == 0)
        return *this;
    char* joined = static_cast<char*>(std::malloc(length + 1));
    if (!joined)
        return *this;
    // mBuffer may be null when mLength is 0, so the copy is skipped in that case.
    if (mLength)
        std::memcpy(joined, mBuffer, mLength);
    std::memcpy(joined + mLength, text ? text : "", added + 1);
    FreeBuffer();
    mBuffer = joined;
    mLength = UInt32(length);
    return *this;
}

bool CString::Contains(const char* text) const
{
    // Both sides are lowercased copies, so strstr matches without regard to case. An empty needle
    // is found in any text, and a failed allocation answers false.
    char* haystack = LowerCopy(mBuffer ? mBuffer : "");
    char* needle = LowerCopy(text ? text : "");
    const bool found = haystack && needle && std::strstr(haystack, needle) != nullptr;
    std::free(haystack);
    std::free(needle);
    return found;
}

void CString::Remove(char* at, unsigned long count)
{
    // Refuses a position outside [mBuffer, mBuffer + mLength] or a count that reaches past the
    // end. With length 10 and at offset 7, count may be at most 3.
    if (!mBuffer || at < mBuffer || at > mBuffer + mLength || count > size_t(mBuffer + mLength - at))
        return;
    // Shifts the tail and its terminator left in place. The storage is not reallocated, so an
    // inline text stays inline.
    std::memmove(at, at + count, size_t(mBuffer + mLength - (at + count)) + 1);
    mLength -= UInt32(count);
}

void CString::Insert(char* at, const char* text)
{
    // An empty string (null buffer) or an empty insertion changes nothing.
    if (!mBuffer || !text || !*text || at < mBuffer || at > mBuffer + mLength)
        return;
    const size_t before = size_t(at - mBuffer);
    const size_t added = std::strlen(text);
    char* joined = static_cast<char*>(std::malloc(mLength + added + 1));
    if (!joined)
        return;
    std::memcpy(joined, mBuffer, before);
    std::memcpy(joined + before, text, added);
    // Copies the tail starting at at, including the terminator: mLength - before + 1 bytes.
    std::memcpy(joined + before + added, at, mLength - before + 1);
    FreeBuffer();
    mBuffer = joined;
    mLength += UInt32(added);
}

void CString::Replace(const CString& old, const CString& replacement)
{
    if (!mBuffer || old.Empty())
        return;
    // old.mBuffer is non-null here because Empty has ruled out null.
    char* found = std::strstr(mBuffer, old.mBuffer);
    if (!found)
        return;
    // Copies first: either argument may be this string itself.
    const std::string inserted = replacement.mBuffer ? replacement.mBuffer : "";
    // The match position is kept as an offset and rebuilt from mBuffer when Insert is called.
    const size_t offset = size_t(found - mBuffer);
    Remove(found, old.mLength);
    // Insert does nothing for an empty replacement, so old is simply deleted.
    Insert(mBuffer + offset, inserted.c_str());
}

void CString::ClearBuffer()
{
    FreeBuffer();
    Initialize();
}

void CString::Initialize()
{
    mBuffer = nullptr;
    mLength = 0;
}

CString* CFStringToCString(CFStringRef string)
{
    // Allows four bytes per UTF-16 unit plus a terminator; a null string gives a 1-byte scratch.
    const long size = (string ? long(CFStringGetLength(string)) : 0) * 4 + 1;
    char* scratch = static_cast<char*>(std::malloc(size_t(size)));
    if (!scratch)
        return nullptr;
    TextConverter::CFStringToCstring(string, scratch, size);
    // Allocated with new, so the caller releases it with delete.
    CString* result = new CString(scratch);
    std::free(scratch);
    return result;
}

char* num2String(int number, char* buffer)
{
    // The buffer needs at least 12 bytes, enough for "-2147483648" and its terminator.
    std::sprintf(buffer, "%d", number);
    return buffer;
}

int string2Number(const char* text)
{
    // The temporary CFString is created and released here, so the caller owns nothing.
    CFStringRef string = text ? CFStringCreateWithCString(kCFAllocatorDefault, text, kCFStringEncodingMacRoman) : nullptr;
    if (!string)
        return 0;
    const int value = CFStringGetIntValue(string);
    CFRelease(string);
    return value;
}

char* findChar(char* text, char c)
{
    // Rejecting '\0' keeps strchr from answering the terminator's address.
    if (!text || c == '\0')
        return nullptr;
    return std::strchr(text, c);
}

char* newInitalizedCString(unsigned long n, char c)
{
    char* text = static_cast<char*>(std::malloc(n + 1));
    if (text) {
        std::memset(text, c, n);
        text[n] = '\0';
    }
    return text;
}

char* deleteCharRangeInStr(char* text, short from, short to)
{
    // "abcdef" with from 1 and to 3 becomes "adef". A to past the end is cut to the text's length.
    if (!text || from < 0 || to <= from)
        return nullptr;
    const size_t length = std::strlen(text);
    if (size_t(from) > length)
        return nullptr;
    const size_t end = std::min(size_t(to), length);
    // Moves the tail and its terminator down over the removed bytes.
    std::memmove(text + from, text + end, length - end + 1);
    return text;
}

int validateRangeValues(const char* text, int maxDigits)
{
    int run = 0;
    for (const char* p = text ? text : ""; *p; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        // Counts consecutive ASCII digits, and any other byte restarts the run. With maxDigits 3,
        // "12-345" passes and "1234" fails on its fourth digit.
        run = c < 128 && std::isdigit(c) ? run + 1 : 0;
        if (run > maxDigits)
            return 0;
    }
    return 1;
}

void ctoPStr(const char* c, unsigned char* lengthPrefixed)
{
    // Texts longer than 255 bytes are cut, because the length must fit in the first byte.
    const size_t length = c ? std::min<size_t>(std::strlen(c), 255) : 0;
    lengthPrefixed[0] = UInt8(length);
    if (length)
        std::memcpy(lengthPrefixed + 1, c, length);
}

void ptoCStr(const unsigned char* lengthPrefixed, char* c)
{
    // c must have room for the length byte's value plus a terminator, at most 256 bytes.
    std::memcpy(c, lengthPrefixed + 1, lengthPrefixed[0]);
    c[lengthPrefixed[0]] = '\0';
}
