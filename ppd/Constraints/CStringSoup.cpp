#include "Constraints/CStringSoup.h"

SInt32 CStringSoup::Insert(const char* text)
{
    return text ? Insert(std::string_view(text)) : -1;
}

SInt32 CStringSoup::Insert(std::string_view text)
{
    const auto found = mIndex.find(text);
    if (found != mIndex.end()) return found->second;
    auto* copy = new CString(std::string(text).c_str());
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
