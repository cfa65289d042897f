/*
 * Maps keywords to controls with a vector of heap pairs holding strdup copies of the keywords.
 * insert appends and marks the vector unsorted, and EndInsertion sorts it by strcmp; Lookup by
 * keyword answers null until that sort. Lookup by control scans linearly. DeleteKeyVector frees
 * each copy with free and each pair with delete, leaving the controls themselves alone.
 */
#include "Constraints/KeywordTo_PPDControl.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

bool MyLessThanBinary(const KeywordControlPair* a, const KeywordControlPair* b)
{
    // A null text is never ordered before anything. insert stores no null keywords, so only a
    // comparison involving one could hit this.
    return a->first && b->first && strcmp(a->first, b->first) < 0;
}

void KeywordTo_PPDControl::insert(const char* keyword, PPDXControl* control)
{
    if (!keyword) return;
    char* copy = strdup(keyword);
    if (!copy) return;
    mEntries.push_back(new KeywordControlPair(copy, control));
    mSorted = false;
}

void KeywordTo_PPDControl::EndInsertion()
{
    std::sort(mEntries.begin(), mEntries.end(), MyLessThanBinary);
    mSorted = true;
}

PPDXControl* KeywordTo_PPDControl::Lookup(const char* keyword) const
{
    if (!keyword || !mSorted) return nullptr;
    // The probe wraps the caller's text without copying it; the const_cast only fits the pair's
    // char* type, and the text is only read.
    KeywordControlPair probe(const_cast<char*>(keyword), nullptr);
    const auto found = std::lower_bound(mEntries.begin(), mEntries.end(), &probe, MyLessThanBinary);
    // lower_bound gives the first entry not less than the keyword, and strcmp confirms it is
    // equal. std::sort is not stable, so for a keyword inserted twice, which control is answered
    // need not follow insertion order.
    return found != mEntries.end() && strcmp((*found)->first, keyword) == 0 ? (*found)->second : nullptr;
}

const char* KeywordTo_PPDControl::Lookup(const PPDXControl* control) const
{
    for (const KeywordControlPair* entry : mEntries)
        if (entry->second == control) return entry->first;
    return nullptr;
}

void KeywordTo_PPDControl::DeleteKeyVector()
{
    for (KeywordControlPair* entry : mEntries) {
        free(entry->first);
        delete entry;
    }
    mEntries.clear();
    // An empty vector counts as sorted, so Lookup keeps working and answers null.
    mSorted = true;
}
