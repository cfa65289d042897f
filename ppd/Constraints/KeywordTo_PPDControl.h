// KeywordTo_PPDControl: the model's keyword index, a map from control keyword to control that is
// filled while parsing and sorted once at its end.
#pragma once

#include <MacTypes.h>

#include <utility>
#include <vector>

class PPDXControl;

// One entry: a malloc'ed copy of the keyword and the control (not owned).
typedef std::pair<char*, PPDXControl*> KeywordControlPair;

// Whether a sorts before b: both keywords exist and strcmp(a, b) < 0.
bool MyLessThanBinary(const KeywordControlPair* a, const KeywordControlPair* b);

class KeywordTo_PPDControl
{
public:
    KeywordTo_PPDControl() = default;
    virtual ~KeywordTo_PPDControl() { DeleteKeyVector(); }
    KeywordTo_PPDControl(const KeywordTo_PPDControl&) = delete;
    KeywordTo_PPDControl& operator=(const KeywordTo_PPDControl&) = delete;

    // Appends an entry with a copy of the keyword; the index is then unsorted. A null keyword
    // makes no entry (it could not be ordered).
    void insert(const char* keyword, PPDXControl* control);
    // Sorts the entries by keyword (of equal keywords any may come first).
    void EndInsertion();
    bool Sorted() const { return mSorted; }
    // The control of the entry with that keyword, by bisection; null when none, or while the
    // index is unsorted.
    PPDXControl* Lookup(const char* keyword) const;
    PPDXControl* operator[](const char* keyword) const { return Lookup(keyword); }
    // The keyword of the first entry holding the control, or null.
    const char* Lookup(const PPDXControl* control) const;
    const KeywordControlPair* operator[](UInt32 i) const { return i < mEntries.size() ? mEntries[i] : nullptr; }
    UInt32 size() const { return UInt32(mEntries.size()); }
    // Frees every keyword and entry.
    void DeleteKeyVector();

private:
    std::vector<KeywordControlPair*> mEntries;
    bool mSorted = true;
};
