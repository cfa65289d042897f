/*
 * Keeps groups in insertion order in a pointer list, with one cursor for filtered walking and a
 * keyword index built on the first exact Find. Count, First and Next read the display options from
 * QalPPD on every call and admit only groups whose OkayToDisplay accepts them. First and Next
 * share the cursor, and so does Admitted.
 */
#include "PPDObjects/PPDXGroups.h"

#include "PPDObjects/KeywordMatch.h"
#include "PPDObjects/PPDXGroup.h"
#include "PPDX/QalPPD.h"

void PPDXGroups::Add(PPDXGroup* group)
{
    const PointerListItr position = mList.PushBack(group);
    // Before the index is built, nothing is recorded here, because the first exact Find builds it
    // from the whole list. A null group is listed but never indexed.
    if (mKeywords.Made() && group) mKeywords.Add(group->Keyword(), position);
}

SInt32 PPDXGroups::Count()
{
    const _DISPLAY_OPTIONS_ options = QalPPD::Options();
    // Options outside 0 to 3 give a count of 0.
    if (options < 0 || options > kDisplayAll) return 0;
    SInt32 count = 0;
    for (PointerListItr it = mList.Begin(); it != mList.End(); ++it)
        if (static_cast<PPDXGroup*>(*it)->OkayToDisplay(options)) ++count;
    return count;
}

PPDXGroup* PPDXGroups::Admitted(PointerListItr from)
{
    const _DISPLAY_OPTIONS_ options = QalPPD::Options();
    // Leaves the cursor on the group it returns, or at End, so a later Next returns null.
    for (mCursor = from; mCursor != mList.End(); ++mCursor) {
        auto* group = static_cast<PPDXGroup*>(*mCursor);
        if (group && group->OkayToDisplay(options)) return group;
    }
    return nullptr;
}

PPDXGroup* PPDXGroups::First()
{
    return Admitted(mList.Begin());
}

PPDXGroup* PPDXGroups::Next()
{
    // A default cursor means First was never called.
    if (mCursor == PointerListItr() || mCursor == mList.End()) return nullptr;
    PointerListItr from = mCursor;
    return Admitted(++from);
}

PPDXGroup* PPDXGroups::Find(const char* keyword, const bool& exact) const
{
    if (exact) {
        // The index holds the positions Add hands out; finding changes no group.
        MakeElementPositions(mKeywords, const_cast<PointerList&>(mList));
        // Exact lookups ignore the display options and go through the index rather than the list.
        return FirstWithKeyword<PPDXGroup>(mKeywords, keyword);
    }
    for (ConstPointerListItr it = mList.Begin(); it != mList.End(); ++it) {
        auto* group = static_cast<PPDXGroup*>(const_cast<void*>(*it));
        if (KeywordMatches(group, keyword, exact)) return group;
    }
    return nullptr;
}
