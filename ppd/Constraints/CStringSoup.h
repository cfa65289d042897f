// CStringSoup: the string table of a model's constraint rules: every keyword and option text
// interned once, known by its position.
#pragma once

#include "CString.h"

#include <string_view>
#include <vector>

class CStringSoup
{
public:
    CStringSoup() = default;
    virtual ~CStringSoup() { Clear(); }
    CStringSoup(const CStringSoup&) = delete;
    CStringSoup& operator=(const CStringSoup&) = delete;

    // The index of an equal string already here, else of a new copy; -1 for a null text.
    virtual SInt32 Insert(const char* text);
    SInt32 Insert(std::string_view text);
    // The string at a valid index; null for any other.
    virtual const char* Find(SInt32 index) const;
    // The index of the first equal string, or -1.
    virtual SInt32 Find(const char* text) const;
    virtual void Clear();
    virtual SInt32 size() const { return SInt32(mStrings.size()); }

private:
    struct Entry
    {
        size_t hash;
        std::string_view text; // of the owned copy
    };
    // The slot of the text: the one holding it, or the empty one where it would go.
    size_t SlotOf(std::string_view text, size_t hash) const;
    void Grow();

    std::vector<CString*> mStrings;
    std::vector<Entry> mEntries; // by position
    // Positions + 1 (0: empty) in open addressing, a power-of-two count at most half used: a
    // constraint line looks four texts up, and a large PPD has thousands of them.
    std::vector<SInt32> mSlots;
};
