/*
 * Walks the shortcut list as a run of popup controls. First and Next share the one cursor mCursor,
 * and each scan moves it past entries that are null or not popups, since dynamic_cast gives null
 * for both. Find runs the same walk, so it moves the cursor too.
 */
#include "PPDObjects/PPDXShortcuts.h"

#include "PPDObjects/Controls/PPDXPopupControl.h"
#include "PPDObjects/KeywordMatch.h"

PPDXPopupControl* PPDXShortcuts::PopupFrom(PointerListItr from)
{
    for (mCursor = from; mCursor != mList.End(); ++mCursor)
        if (auto* popup = dynamic_cast<PPDXPopupControl*>(static_cast<PPDXControl*>(*mCursor))) return popup;
    return nullptr;
}

PPDXPopupControl* PPDXShortcuts::First()
{
    return PopupFrom(mList.Begin());
}

PPDXPopupControl* PPDXShortcuts::Next()
{
    // A default-made cursor means First was never called, and an end cursor means the walk is
    // over; both give null.
    if (mCursor == PointerListItr() || mCursor == mList.End()) return nullptr;
    PointerListItr from = mCursor;
    return PopupFrom(++from);
}

PPDXPopupControl* PPDXShortcuts::Find(const char* keyword, const bool& exact)
{
    if (!keyword) return nullptr;
    for (PPDXPopupControl* popup = First(); popup; popup = Next())
        if (KeywordMatches(popup, keyword, exact)) return popup;
    return nullptr;
}
