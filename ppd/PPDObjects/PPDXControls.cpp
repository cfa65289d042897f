/*
 * Keeps every control in mAll and, by kind, in a KindList each, whose counts are fixed at Add time
 * from the control's orphan and visible state. The display options decide which counts are
 * reported and which controls First, Next and Find meet, while the per-kind walks and finds ignore
 * them. Exact finds use mKeywords, which is built on the first exact find and then kept current by
 * Add. For each control it holds the control's place in mAll and in its kind's list, so a found
 * control also moves the matching cursor onto itself.
 */
#include "PPDObjects/PPDXControls.h"

#include "PPDObjects/Controls/PPDXBooleanControl.h"
#include "PPDObjects/Controls/PPDXJobNote.h"
#include "PPDObjects/Controls/PPDXPopupControl.h"
#include "PPDObjects/Controls/PPDXRangeControl.h"
#include "PPDObjects/Controls/PPDXSpecialOption.h"
#include "PPDObjects/KeywordMatch.h"
#include "PPDObjects/ListCursor.h"
#include "PPDX/QalPPD.h"

#include <iterator>

PPDXControls::KindList* PPDXControls::KindOf(PPDXControl* control)
{
    // The control's kind names the one class to check (every control sets its kind); a float
    // range is a range by kind but no PPDXRangeControl, and goes into no kind's list.
    switch (control->Type()) {
    case kJobNoteControl:
        return dynamic_cast<PPDXJobNote*>(control) ? &mJobNotes : nullptr;
    case kBooleanControl:
        return dynamic_cast<PPDXBooleanControl*>(control) ? &mBooleans : nullptr;
    case kPopupControl:
        return dynamic_cast<PPDXPopupControl*>(control) ? &mPopups : nullptr;
    case kRangeControl:
        return dynamic_cast<PPDXRangeControl*>(control) ? &mRanges : nullptr;
    case kSpecialOptionControl:
        return dynamic_cast<PPDXSpecialOption*>(control) ? &mSpecialOptions : nullptr;
    default:
        return nullptr;
    }
}

void PPDXControls::Add(PPDXControl* control)
{
    if (!control) return;
    // The Position is made before the kind check, so a control without a kind still gets an index
    // entry, with a null kind and a default kind iterator.
    Position position{mAll.PushBack(control), KindOf(control), PointerListItr()};
    if (KindList* kind = position.kind) {
        position.inKind = kind->list.PushBack(control);
        const bool orphan = control->IsOrphan();
        const bool hidden = !control->IsVisible();
        // The counts reflect the control's state when it is added, and a later change of
        // visibility or orphan state does not touch them.
        ++kind->counts.total;
        if (orphan) ++kind->counts.orphans;
        if (hidden) ++kind->counts.hidden;
        if (orphan && hidden) ++kind->counts.both;
    }
    // Before the index exists nothing is added here, because MakeKeywords will meet this control
    // in the lists later.
    if (mKeywords.Made()) mKeywords.Add(control->Keyword(), position);
}

void PPDXControls::MakeKeywords()
{
    if (mKeywords.Made()) return;
    // Add appends to a kind's list in the order of the list of all, so one step along each kind's
    // list per control of that kind meets it there.
    KindList* const kinds[] = {&mPopups, &mBooleans, &mRanges, &mJobNotes, &mSpecialOptions};
    // One iterator per kind's list moves forward in step with the walk of mAll.
    PointerListItr next[std::size(kinds)];
    for (size_t i = 0; i < std::size(kinds); ++i)
        next[i] = kinds[i]->list.Begin();
    for (PointerListItr it = mAll.Begin(); it != mAll.End(); ++it) {
        auto* control = static_cast<PPDXControl*>(*it);
        Position position{it, KindOf(control), PointerListItr()};
        for (size_t i = 0; i < std::size(kinds); ++i)
            if (kinds[i] == position.kind) position.inKind = next[i]++;
        mKeywords.Add(control->Keyword(), position);
    }
    mKeywords.SetMade();
}

SInt32 PPDXControls::Count(const CountArray& counts)
{
    switch (QalPPD::Options()) {
    case 0:
        // Orphans and hidden ones are both left out, and both adds back the ones subtracted twice:
        // total 10, orphans 3, hidden 2 and both 1 give 10 - 3 - 2 + 1 = 6.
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
    // Counts under kDisplayOrphans while options lives, whatever the caller has set.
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
    // mCursor stops on the admitted control, which Next starts after; at the end it equals
    // mAll.End(), and later Next calls answer null.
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
    // A cursor that was never set (no First yet) or a finished walk answers null.
    if (mCursor == PointerListItr() || mCursor == mAll.End()) return nullptr;
    PointerListItr from = mCursor;
    return Admitted(++from, kind);
}

PPDXControl* PPDXControls::Find(const char* keyword, CNTL_TYPE& kind, const bool& exact)
{
    if (!keyword) return nullptr;
    if (exact) {
        MakeKeywords();
        const _DISPLAY_OPTIONS_ options = QalPPD::Options();
        // Among the controls with this keyword, the first in list order that the current options
        // admit, which is the one First/Next would meet first.
        const Position* found = mKeywords.Find(keyword, [&](const Position& position) {
            return static_cast<PPDXControl*>(*position.all)->OkayToDisplay(options);
        });
        // The cursor ends where the walk with First/Next would have.
        mCursor = found ? found->all : mAll.End();
        if (!found) return nullptr;
        auto* control = static_cast<PPDXControl*>(*found->all);
        kind = control->Type();
        return control;
    }
    // The substring find walks with First/Next, so it moves mCursor as a walk would, and it sets
    // kind only on a match.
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
    if (exact) {
        MakeKeywords();
        // Only entries of this kind qualify, so a control of another kind with the same keyword is
        // passed over.
        const Position* found =
            mKeywords.Find(keyword, [&](const Position& position) { return position.kind == &kindList; });
        // The kind's cursor lands on the found control, so that kind's Next continues after it;
        // when none is found, the cursor sits at the list's end.
        kindList.cursor = found ? found->inKind : kindList.list.End();
        return found ? static_cast<T*>(*found->inKind) : nullptr;
    }
    // The substring search uses that kind's own cursor and leaves it on the match.
    for (T* control = CursorFirst<T>(kindList.list, kindList.cursor); control;
         control = CursorNext<T>(kindList.list, kindList.cursor))
        if (KeywordMatches(control, keyword, exact)) return control;
    return nullptr;
}

// Each use defines one kind's First, Next and Find accessors over one KindList member.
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
