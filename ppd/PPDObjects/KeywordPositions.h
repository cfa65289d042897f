// KeywordPositions: where each keyword's elements sit in a container's list, in list order, so that
// an exact find costs one hash look-up however long the list grows (a PPD of outside bytes may
// declare any number of elements).
#pragma once

#include "PPDObjects/PPDXElement.h"
#include "PointerList.h"

#include <string_view>
#include <unordered_map>
#include <vector>

// A container makes the index on its first exact find and adds each later element to it, so a
// container never searched pays nothing. The keys are views of the elements' own keywords, which
// stay in place and unchanged while an element is listed.
template <class Position> class KeywordPositions
{
public:
    bool Made() const { return mMade; }
    void SetMade() { mMade = true; }

    // Appends the position after those of earlier elements with the same keyword; an element
    // without a keyword is never found exactly, so it is not listed.
    void Add(const char* keyword, const Position& position)
    {
        if (!keyword) return;
        auto [entry, added] = mPositions.try_emplace(std::string_view(keyword), Positions{position, {}});
        if (!added) entry->second.more.push_back(position);
    }

    // The first position of the keyword, in list order, that admit answers true for; null when none.
    template <class Admit> const Position* Find(const char* keyword, Admit&& admit) const
    {
        if (!keyword) return nullptr;
        const auto found = mPositions.find(std::string_view(keyword));
        if (found == mPositions.end()) return nullptr;
        if (admit(found->second.first)) return &found->second.first;
        for (const Position& position : found->second.more)
            if (admit(position)) return &position;
        return nullptr;
    }

private:
    // Most keywords are declared once: only repeats take a vector's memory.
    struct Positions
    {
        Position first;
        std::vector<Position> more;
    };
    std::unordered_map<std::string_view, Positions> mPositions;
    bool mMade = false;
};

// The index of a list of elements, made when it isn't yet: a container's first exact find.
inline void MakeElementPositions(KeywordPositions<PointerListItr>& index, PointerList& list)
{
    if (index.Made()) return;
    for (PointerListItr it = list.Begin(); it != list.End(); ++it)
        if (auto* element = static_cast<PPDXElement*>(*it)) index.Add(element->Keyword(), it);
    index.SetMade();
}

// The element at the first position of the keyword; null when none.
template <class T> T* FirstWithKeyword(const KeywordPositions<PointerListItr>& index, const char* keyword)
{
    const PointerListItr* found = index.Find(keyword, [](const PointerListItr&) { return true; });
    return found ? static_cast<T*>(**found) : nullptr;
}
