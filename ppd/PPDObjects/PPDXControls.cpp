#include "PPDObjects/PPDXControls.h"

#include "PPDObjects/Controls/PPDXBooleanControl.h"
#include "PPDObjects/Controls/PPDXJobNote.h"
#include "PPDObjects/Controls/PPDXPopupControl.h"
#include "PPDObjects/Controls/PPDXRangeControl.h"
#include "PPDObjects/Controls/PPDXSpecialOption.h"
#include "PPDObjects/KeywordMatch.h"
#include "PPDObjects/ListCursor.h"
#include "PPDX/QalPPD.h"

void PPDXControls::Add(PPDXControl* control)
{
    if (!control) return;
    mAll.PushBack(control);
    // The control's kind names the one class to check (every control sets its kind); a float
    // range is a range by kind but no PPDXRangeControl, and goes into no kind's list.
    KindList* kind = nullptr;
    switch (control->Type()) {
    case kJobNoteControl:
        kind = dynamic_cast<PPDXJobNote*>(control) ? &mJobNotes : nullptr;
        break;
    case kBooleanControl:
        kind = dynamic_cast<PPDXBooleanControl*>(control) ? &mBooleans : nullptr;
        break;
    case kPopupControl:
        kind = dynamic_cast<PPDXPopupControl*>(control) ? &mPopups : nullptr;
        break;
    case kRangeControl:
        kind = dynamic_cast<PPDXRangeControl*>(control) ? &mRanges : nullptr;
        break;
    case kSpecialOptionControl:
        kind = dynamic_cast<PPDXSpecialOption*>(control) ? &mSpecialOptions : nullptr;
        break;
    default:
        break;
    }
    if (!kind) return;
    kind->list.PushBack(control);
    const bool orphan = control->IsOrphan();
    const bool hidden = !control->IsVisible();
    ++kind->counts.total;
    if (orphan) ++kind->counts.orphans;
    if (hidden) ++kind->counts.hidden;
    if (orphan && hidden) ++kind->counts.both;
}

SInt32 PPDXControls::Count(const CountArray& counts)
{
    switch (QalPPD::Options()) {
    case 0:
        return counts.total - counts.orphans - counts.hidden + counts.both;
    case kDisplayOrphans:
        return counts.total - counts.hidden;
    case kDisplayHidden:
        return counts.total - counts.orphans;
    case kDisplayAll:
        return counts.total;
    default:
        return 0;
    }
}

SInt32 PPDXControls::JobNoteCount() const
{
    ScopedDisplayOptions options(kDisplayOrphans);
    return Count(mJobNotes.counts);
}

SInt32 PPDXControls::SpecialOptionsCount() const
{
    ScopedDisplayOptions options(kDisplayAll);
    return Count(mSpecialOptions.counts);
}

PPDXControl* PPDXControls::Admitted(PointerListItr from, CNTL_TYPE& kind)
{
    const _DISPLAY_OPTIONS_ options = QalPPD::Options();
    for (mCursor = from; mCursor != mAll.End(); ++mCursor) {
        auto* control = static_cast<PPDXControl*>(*mCursor);
        if (control && control->OkayToDisplay(options)) {
            kind = control->Type();
            return control;
        }
    }
    return nullptr;
}

PPDXControl* PPDXControls::First(CNTL_TYPE& kind)
{
    return Admitted(mAll.Begin(), kind);
}

PPDXControl* PPDXControls::Next(CNTL_TYPE& kind)
{
    if (mCursor == PointerListItr() || mCursor == mAll.End()) return nullptr;
    PointerListItr from = mCursor;
    return Admitted(++from, kind);
}

PPDXControl* PPDXControls::Find(const char* keyword, CNTL_TYPE& kind, const bool& exact)
{
    if (!keyword) return nullptr;
    CNTL_TYPE found = kNoControl;
    for (PPDXControl* control = First(found); control; control = Next(found)) {
        if (KeywordMatches(control, keyword, exact)) {
            kind = found;
            return control;
        }
    }
    return nullptr;
}

template <class T> T* PPDXControls::FindIn(KindList& kindList, const char* keyword, bool exact)
{
    if (!keyword) return nullptr;
    for (T* control = CursorFirst<T>(kindList.list, kindList.cursor); control;
         control = CursorNext<T>(kindList.list, kindList.cursor))
        if (KeywordMatches(control, keyword, exact)) return control;
    return nullptr;
}

#define PPDX_KIND_ACCESSORS(Type, First, Next, Finder, member)                                                 \
    Type* PPDXControls::First() { return CursorFirst<Type>(member.list, member.cursor); }                     \
    Type* PPDXControls::Next() { return CursorNext<Type>(member.list, member.cursor); }                       \
    Type* PPDXControls::Finder(const char* keyword, const bool& exact)                                        \
    {                                                                                                          \
        return FindIn<Type>(member, keyword, exact);                                                           \
    }

PPDX_KIND_ACCESSORS(PPDXPopupControl, FirstPopupControl, NextPopupControl, FindPopup, mPopups)
PPDX_KIND_ACCESSORS(PPDXBooleanControl, FirstBooleanControl, NextBooleanControl, FindBoolean, mBooleans)
PPDX_KIND_ACCESSORS(PPDXRangeControl, FirstRangeControl, NextRangeControl, FindRangeControl, mRanges)
PPDX_KIND_ACCESSORS(PPDXJobNote, FirstJobNote, NextJobNote, FindJobNote, mJobNotes)
PPDX_KIND_ACCESSORS(PPDXSpecialOption, FirstSpecialOption, NextSpecialOption, FindSpecialOption, mSpecialOptions)

#undef PPDX_KIND_ACCESSORS
