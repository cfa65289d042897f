// What the two halves of the QalPPD parser share: the dialect's keywords and word delimiters, the
// pending group-name record, owning holders for what a block reads before a control takes it
// over, and the word loop.
#pragma once

#include "PPDX/QalPPD.h"

#include <cstring>

namespace qalparse {

// Words of a line are separated by these; a keyword ends at a blank or a colon, a name at a slash
// or a colon, a text at a colon, a UI type or a range's number at a parenthesis or a semicolon, a
// constraint's token at a blank.
constexpr TokenStops kWordDelimiters("|:\"");
constexpr TokenStops kKeywordDelimiters(" \t:");
constexpr TokenStops kNameDelimiters("/:");
constexpr TokenStops kTextDelimiters(":");
constexpr TokenStops kValueDelimiters(";()");
constexpr TokenStops kLineEnd("");
constexpr TokenStops kBlankDelimiters(" \t");

inline bool Equal(const char* a, const char* b)
{
    return strcmp(a, b) == 0;
}

inline bool BeginsWith(const char* text, const char* prefix)
{
    return strncmp(text, prefix, strlen(prefix)) == 0;
}

// Calls f with every non-empty word of the rest of the line, until f answers false or the line
// ends; empty words (two delimiters in a row, a leading quote) are passed over.
template <class F> void ForEachWord(PPDStream& line, F&& f)
{
    char word[PPDX::kTokenSize];
    for (;;) {
        if (PPDX::NextToken(line, word, kWordDelimiters, true)) {
            if (word[0] && !f(static_cast<const char*>(word))) return;
        } else if (line.PeekChar() < 0) {
            return;
        }
    }
}

// What a text read as a number is.
enum class NumberRead
{
    kNumber,
    kNotANumber,
    kBeyond32Bits,
};
// A decimal number as the dialect writes it: the whole text leading blanks, an optional sign and
// digits. Anything else ("abc", "1x", "0x4", "", "1.5") is no number; one past 32 bits is held at
// the nearer of their limits.
NumberRead ReadNumber(const char* text, SInt32& number);

// A CFString this code made, released at the end of the scope.
class OwnedCFString
{
public:
    explicit OwnedCFString(CFStringRef string) : mString(string) {}
    ~OwnedCFString()
    {
        if (mString) CFRelease(mString);
    }
    OwnedCFString(const OwnedCFString&) = delete;
    OwnedCFString& operator=(const OwnedCFString&) = delete;
    operator CFStringRef() const { return mString; }

private:
    CFStringRef mString;
};

} // namespace qalparse

// A list of objects read for a control (flag words, popup items) that are deleted unless a
// control took them over.
template <class T> class OwnedList
{
public:
    OwnedList() = default;
    ~OwnedList()
    {
        for (PointerListItr it = mList.Begin(); it != mList.End(); ++it)
            delete static_cast<T*>(*it);
    }
    OwnedList(const OwnedList&) = delete;
    OwnedList& operator=(const OwnedList&) = delete;

    void Add(T* item) { mList.PushBack(item); }
    PointerList& List() { return mList; }
    // A control took the objects over: the list forgets them.
    void HandedOver() { mList.MakeEmpty(); }

private:
    PointerList mList;
};

// A group name read from a "*%QalGroupName" line, waiting to become an element.
struct QalPPD::GroupName
{
    GroupName(const char* groupName, CFStringRef displayName, bool isVisible)
        : name(groupName), display(displayName), visible(isVisible)
    {
    }
    ~GroupName()
    {
        if (display) CFRelease(display);
    }
    GroupName(const GroupName&) = delete;
    GroupName& operator=(const GroupName&) = delete;

    CString name;
    CFStringRef display; // owned
    bool visible;
};
