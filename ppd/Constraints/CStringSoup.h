// CStringSoup: the string table of a model's constraint rules: every keyword and option text
// interned once, known by its position.
#pragma once

#include "CString.h"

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
    // The string at a valid index; null for any other.
    virtual const char* Find(SInt32 index) const;
    // The index of the first equal string, or -1.
    virtual SInt32 Find(const char* text) const;
    virtual void Clear();
    virtual SInt32 size() const { return SInt32(mStrings.size()); }

private:
    std::vector<CString*> mStrings;
    // FNV-1a: the texts are short keywords and option names.
    struct Hash
    {
        size_t operator()(std::string_view text) const
        {
            size_t hash = 14695981039346656037ull;
            for (unsigned char c : text)
                hash = (hash ^ c) * 1099511628211ull;
            return hash;
        }
    };
    std::unordered_map<std::string_view, SInt32, Hash> mIndex; // views of the owned texts -> their positions
};
