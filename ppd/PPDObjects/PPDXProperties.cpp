#include "PPDObjects/PPDXProperties.h"

#include "PPDObjects/KeywordMatch.h"
#include "PPDObjects/ListCursor.h"
#include "PPDObjects/PPDXProperty.h"

void PPDXProperties::Add(PPDXProperty* page)
{
    const PointerListItr position = mList.PushBack(page);
    if (mKeywords.Made() && page) mKeywords.Add(page->Keyword(), position);
}

PPDXProperty* PPDXProperties::First()
{
    PPDXProperty* page = CursorFirst<PPDXProperty>(mList, mCursor);
    // When the first entry yields null and the list is not empty, First goes on with Next, which
    // stops at End.
    return page || mList.Empty() ? page : Next();
}

PPDXProperty* PPDXProperties::Next()
{
    PPDXProperty* page = nullptr;
    while (!page && mCursor != PointerListItr() && mCursor != mList.End())
        page = CursorNext<PPDXProperty>(mList, mCursor);
    return page;
}

PPDXProperty* PPDXProperties::Find(const char* keyword, const bool& exact)
{
    if (!keyword) return nullptr;
    if (exact) {
        MakeElementPositions(mKeywords, mList);
        // The predicate accepts every position, so the first indexed page for the keyword is
        // returned.
        const PointerListItr* found = mKeywords.Find(keyword, [](const PointerListItr&) { return true; });
        // A hit leaves the cursor on the page, so Next continues after it. A miss parks the cursor
        // at End, so Next returns null.
        mCursor = found ? *found : mList.End();
        return found ? static_cast<PPDXProperty*>(**found) : nullptr;
    }
    // A substring search walks with First and Next, so it moves the cursor too.
    for (PPDXProperty* page = First(); page; page = Next())
        if (KeywordMatches(page, keyword, exact)) return page;
    return nullptr;
}
