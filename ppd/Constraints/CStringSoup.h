// CStringSoup: the string table of a model's constraint rules: every keyword and option text
// interned once, known by its position.
#pragma once

#include "CString.h"

#include <string>
#include <string_view>
#include <unordered_map>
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
    std::vector<CString*> mStrings;
    std::unordered_map<std::string_view, SInt32> mIndex; // views of the owned texts -> their positions
};
