// CString: the system's owning byte string (NUL-terminated; short texts inside the object), plus
// the small helpers that work on C strings and on length-prefixed strings.
#pragma once

#include <CoreFoundation/CoreFoundation.h>

class CString
{
public:
    CString();
    CString(const char* text);
    CString(const CString& other);
    // Converted in the system encoding; a failed conversion gives the empty string.
    explicit CString(CFStringRef string);
    virtual ~CString();

    // Replaces the text with a copy; the string's own buffer changes nothing; null empties it.
    void SetBuffer(const char* text);
    CString& operator=(const char* text);
    CString& operator=(const CString& other);
    // Converted in the application text encoding into (characters + 1) bytes; a text that
    // does not fit, or a failed conversion, gives "".
    CString& operator=(CFStringRef string);

    UInt32 Size() const { return mLength; }
    bool Empty() const { return mBuffer == nullptr || mBuffer[0] == '\0'; }
    operator const char*() const { return mBuffer; }

    // Byte-wise; a null buffer compares as the empty text.
    bool operator==(const CString& other) const;
    bool operator==(const char* text) const;

    // Appends in place and answers this string (not a new one).
    CString& operator+(const char* text);

    // The text occurs in the string, ignoring case.
    bool Contains(const char* text) const;

    // at points into this string's buffer; the range lies within the text.
    void Remove(char* at, unsigned long count);
    void Insert(char* at, const char* text);
    // Replaces the first occurrence of old (case-sensitive).
    void Replace(const CString& old, const CString& replacement);

    // Frees the buffer and empties the string.
    void ClearBuffer();
    // Forgets the buffer without freeing it.
    void Initialize();

private:
    // Frees the buffer when it is on the heap.
    void FreeBuffer();

    char* mBuffer;  // null, mInline, or malloc'ed
    UInt32 mLength;
    // Most texts are a keyword or an option: held here, they cost no allocation of their own.
    char mInline[20];
};

// A new heap CString (the caller deletes it) of the string in the system encoding, or
// "Translation Error" (cut to the scratch size) when it can't be converted.
CString* CFStringToCString(CFStringRef string);

// Writes the number with "%d" and answers the buffer.
char* num2String(int number, char* buffer);

// CFStringGetIntValue of the text read as MacRoman; 0 when no CFString can be made.
int string2Number(const char* text);

// The first c in the text, or null; the terminator is never found.
char* findChar(char* text, char c);

// A new malloc'ed text of n copies of c and a terminator (the caller frees it); null when out
// of memory.
char* newInitalizedCString(unsigned long n, char c);

// Removes the bytes [from, to) and answers the text; null (text unchanged) when from equals to
// or from lies past the end.
char* deleteCharRangeInStr(char* text, short from, short to);

// 1 when no run of decimal digits in the text is longer than maxDigits, else 0.
int validateRangeValues(const char* text, int maxDigits);

// Length-prefixed string (at most 255 bytes) from a C string, and back.
void ctoPStr(const char* c, unsigned char* lengthPrefixed);
void ptoCStr(const unsigned char* lengthPrefixed, char* c);
