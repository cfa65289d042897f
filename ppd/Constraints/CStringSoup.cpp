#include "Constraints/CStringSoup.h"

SInt32 CStringSoup::Insert(const char* text)
{
    if (!text) return -1;
    const SInt32 found = Find(text);
    if (found >= 0) return found;
    auto* copy = new CString(text);
    mStrings.push_back(copy);
    const SInt32 index = SInt32(mStrings.size()) - 1;
    mIndex.emplace(std::string_view(*copy, copy->Size()), index);
    return index;
}

const char* CStringSoup::Find(SInt32 index) const
{
    if (index < 0 || size_t(index) >= mStrings.size()) return nullptr;
    return *mStrings[size_t(index)];
}

SInt32 CStringSoup::Find(const char* text) const
{
    if (!text) return -1;
    const auto found = mIndex.find(text);
    return found == mIndex.end() ? -1 : found->second;
}

void CStringSoup::Clear()
{
    for (CString* string : mStrings)
        delete string;
    mStrings.clear();
    mIndex.clear();
}
