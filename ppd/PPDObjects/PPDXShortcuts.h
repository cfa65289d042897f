// PPDXShortcuts: the controls that the PPD's "*%QvShortcut" lines name as the printer's main
// settings, with the fixed look-ups; it never deletes them.
#pragma once

#include "PointerList.h"
#include "Settings.h"

class PPDXControl;
class PPDXControls;
class PPDXPopupControl;

class PPDXShortcuts
{
public:
    // Copies the list of controls (entries may be null).
    explicit PPDXShortcuts(PointerList& controls) : mList(controls) {}
    // Rebuilt from a saved model: each saved keyword looked up exactly among the controls (null
    // when none has it); empty without controls.
    PPDXShortcuts(Settings& settings, PPDXControls* controls);
    virtual ~PPDXShortcuts() = default;
    PPDXShortcuts(const PPDXShortcuts&) = delete;
    PPDXShortcuts& operator=(const PPDXShortcuts&) = delete;

    bool Empty() const { return mList.Empty(); }
    // Every entry, null entries and non-popups included.
    SInt32 Count() const { return SInt32(mList.Size()); }
    // The listed popups in order; other controls and null entries are passed over.
    PPDXPopupControl* First();
    PPDXPopupControl* Next();
    // The first popup met by First/Next whose keyword equals the text (exact) or contains it.
    PPDXPopupControl* Find(const char* keyword, const bool& exact);

    PPDXPopupControl* PageSize() { return Find("*PageSize", true); }
    PPDXPopupControl* InputSlot() { return Find("*InputSlot", true); }
    PPDXPopupControl* Duplex() { return Find("*QvDuplex", true); }
    PPDXPopupControl* Orientation() { return Find("*Qv_PAPER_ORIENTATION", true); }
    // No keyword is assigned to these two.
    PPDXPopupControl* MediaSource() { return nullptr; }
    PPDXPopupControl* Tinctor() { return nullptr; }

    // The number of entries, then the keyword of each popup met by First/Next.
    OSStatus Save(Settings& settings);

private:
    PPDXPopupControl* PopupFrom(PointerListItr from);

    PointerList mList;
    PointerListItr mCursor;
};
