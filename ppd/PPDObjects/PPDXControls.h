// PPDXControls: a list of controls in insertion order with a list per kind and per-kind counts
// under the display options; it never deletes the controls.
#pragma once

#include "PPDObjects/KeywordPositions.h"
#include "PPDObjects/PPDXControl.h"

class PPDXBooleanControl;
class PPDXJobNote;
class PPDXPopupControl;
class PPDXRangeControl;
class PPDXSpecialOption;

// How many controls of a kind were added: all, orphans, hidden, and orphan and hidden at once.
struct CountArray
{
    SInt32 total = 0;
    SInt32 orphans = 0;
    SInt32 hidden = 0;
    SInt32 both = 0;
};

class PPDXControls
{
public:
    PPDXControls() = default;
    // Rebuilt from a saved model: each saved id's kind decided by its marker.
    explicit PPDXControls(Settings& settings);
    virtual ~PPDXControls() = default;
    PPDXControls(const PPDXControls&) = delete;
    PPDXControls& operator=(const PPDXControls&) = delete;

    // Appends to all controls and to the list of its kind (a float range goes to all only), and
    // counts it as it is now; null is ignored.
    void Add(PPDXControl* control);

    // The count that the current display options admit; 0 for options outside 0 to 3.
    static SInt32 Count(const CountArray& counts);
    SInt32 PopupCount() const { return Count(mPopups.counts); }
    SInt32 BooleanCount() const { return Count(mBooleans.counts); }
    SInt32 RangeCount() const { return Count(mRanges.counts); }
    // Under options 1: hidden notes are left out, orphans counted.
    SInt32 JobNoteCount() const;
    // Under options 3.
    SInt32 SpecialOptionsCount() const;
    // Popups, booleans, ranges and job notes; special options are not counted.
    SInt32 ControlCount() const { return PopupCount() + BooleanCount() + RangeCount() + JobNoteCount(); }

    bool NoPopups() const { return PopupCount() == 0; }
    bool NoBooleanControls() const { return BooleanCount() == 0; }
    bool NoRangeControls() const { return RangeCount() == 0; }
    bool NoJobNotes() const { return JobNoteCount() == 0; }
    bool NoSpecialOptions() const { return SpecialOptionsCount() == 0; }
    // No popups, booleans, ranges or job notes.
    bool Empty() const { return NoPopups() && NoBooleanControls() && NoRangeControls() && NoJobNotes(); }

    // All controls that their own OkayToDisplay admits under the current options; kind is set to
    // the control's kind.
    PPDXControl* First(CNTL_TYPE& kind);
    PPDXControl* Next(CNTL_TYPE& kind);

    // Every control of a kind, unfiltered; each kind has its own cursor.
    PPDXPopupControl* FirstPopupControl();
    PPDXPopupControl* NextPopupControl();
    PPDXBooleanControl* FirstBooleanControl();
    PPDXBooleanControl* NextBooleanControl();
    PPDXRangeControl* FirstRangeControl();
    PPDXRangeControl* NextRangeControl();
    PPDXJobNote* FirstJobNote();
    PPDXJobNote* NextJobNote();
    PPDXSpecialOption* FirstSpecialOption();
    PPDXSpecialOption* NextSpecialOption();

    // The first control met by First/Next (display-filtered, same cursor) whose keyword equals
    // the text (exact) or contains it; kind is set when one is found.
    PPDXControl* Find(const char* keyword, CNTL_TYPE& kind, const bool& exact);
    // The same over one kind's list, unfiltered, with that kind's cursor.
    PPDXPopupControl* FindPopup(const char* keyword, const bool& exact);
    PPDXBooleanControl* FindBoolean(const char* keyword, const bool& exact);
    PPDXRangeControl* FindRangeControl(const char* keyword, const bool& exact);
    PPDXJobNote* FindJobNote(const char* keyword, const bool& exact);
    PPDXSpecialOption* FindSpecialOption(const char* keyword, const bool& exact);

    // The number of controls, then each control met by First/Next under its id; the first
    // failing status.
    OSStatus Save(Settings& settings);
    // Each control's Restore with the id it was saved under; the first non-zero status.
    OSStatus Restore(Settings& settings);

private:
    struct KindList
    {
        PointerList list;
        PointerListItr cursor;
        CountArray counts;
    };
    // Where a control sits in the list of all and in its kind's list (none for a float range).
    struct Position
    {
        PointerListItr all;
        KindList* kind;
        PointerListItr inKind;
    };
    PPDXControl* Admitted(PointerListItr from, CNTL_TYPE& kind);
    template <class T> T* FindIn(KindList& kindList, const char* keyword, bool exact);
    KindList* KindOf(PPDXControl* control);
    // Makes the keyword index from the lists on the first exact find.
    void MakeKeywords();

    PointerList mAll;
    PointerListItr mCursor;
    KindList mPopups;
    KindList mBooleans;
    KindList mRanges;
    KindList mJobNotes;
    KindList mSpecialOptions;
    KeywordPositions<Position> mKeywords;
};
