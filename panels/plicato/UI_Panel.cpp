/*
 * Builds the booklet pane by moving a NIB window's container into the dialog's user pane, then
 * makes one UI_RangeControl row per data slot that has a control, and sets up the units popup. The
 * data object is borrowed: ResetUI swaps it, and null detaches the rows. Show installs one handler
 * on the window and the popup, and Hide leaves edited rows and removes it, so control hits reach
 * the pane only between the two. A Print button hit commits the popup's unit and every row into
 * the data; a popup hit converts the rows when the unit changed.
 */
#include "UI_Panel.h"

#include "UI_RangeControl.h"

#include "ControlUtils.h"
#include "PDE/PDEBundle.h"
#include "PDE/PDEUtilities.h"
#include "PPDUtils/ImageUnitDefault.h"
#include "PPDUtils/UI_QalPPDUtils.h"

#include <Platform/CFRef.h>

#include <iterator>

using platform::CFRef;

namespace {

// EventHandler acts only on the control hit; every event, the command included, is passed on
// unhandled.
const EventTypeSpec kPaneEvents[] = {
    {kEventClassControl, kEventControlHit},
    {kEventClassCommand, kEventCommandProcess},
};

// The print dialog's Print button.
constexpr ControlID kPrintButtonID = {'pdlg', 1};

// True only when the control exists, its id can be read, and both signature and number match.
bool HasID(ControlRef control, const ControlID& id)
{
    ControlID found{};
    return control && GetControlID(control, &found) == noErr && found.signature == id.signature && found.id == id.id;
}

}  // namespace

UI_Panel::UI_Panel(IBNibRef nib, ControlRef userPane, PlicatoData* data, CFBundleRef bundle)
    : mData(data),
      mWindow(GetControlOwner(userPane)),
      mHandlerUPP(NewEventHandlerUPP(EventHandler)),
      mWindowHandler(nullptr),
      mPopupHandler(nullptr),
      mUserPane(userPane),
      mUnitsPopup(nullptr),
      mMarginRow(nullptr),
      mRows{},
      mBuilt(false),
      mBundle(bundle),
      mStatus(noErr)
{
    // mBuilt is true only when the NIB load, the embedding and every row succeeded.
    mBuilt = BuildUI(nib);
}

UI_Panel::~UI_Panel()
{
    // The margin row is row 0.
    for (UI_RangeControl*& row : mRows) {
        delete row;
        row = nullptr;
    }
    mMarginRow = nullptr;
    // The rows are already null here, so Hide's leave loop does nothing: edited rows are not
    // committed, and only the pane's two handlers are removed.
    Hide();
    DisposeEventHandlerUPP(mHandlerUPP);
}

bool UI_Panel::BuildUI(IBNibRef nib)
{
    // Without data there are no rows to build, and IsBuilt stays false.
    if (!mData) return false;
    Rect pane{};
    GetControlBounds(mUserPane, &pane);
    WindowRef window = nullptr;
    CFStringRef name = mData->BookMargin() ? CFSTR("Plicato") : CFSTR("WithConvUnits");
    if ((mStatus = CreateWindowFromNib(nib, name, &window)) != noErr || !window) return false;
    ControlRef root = nullptr, container = nullptr;
    // The pane grows to the union of its bounds and the container's; for example, a pane
    // (0,0,100,200) and a container (0,0,150,180) give (0,0,150,200).
    bool merged = GetRootControl(window, &root) == noErr &&
                  (mStatus = MyEmbedControl(window, mUserPane, kPlicatoContainerID, &container)) == noErr;
    if (merged) {
        Rect bounds{};
        GetControlBounds(container, &bounds);
        UnionRect(&pane, &bounds, &pane);
        SetControlBounds(mUserPane, &pane);
    }
    // The NIB window only supplies the container and is disposed whether or not the embedding
    // worked.
    DisposeWindow(window);
    return merged && InitializeUI();
}

bool UI_Panel::InitializeUI()
{
    ControlRef message = nullptr;
    if (GetControlByID(mWindow, &kPlicatoMessageID, &message) == noErr)
        if (CFRef<CFStringRef> title{PDEBundle::GetLocalizedCFString(CFSTR("ENABLE BOOKLET"), mBundle)})
            ControlUtils::SetControlTitle(message, title.get());
    // The same controls as the data object's slots: the book margin alone, else the flagged ones.
    for (int i = 0; i < PlicatoData::kSlotCount && mData->Control(i); ++i) {
        mRows[i] = new UI_RangeControl(mWindow, kFirstRowID + i, mData->Control(i), nullptr, kUnitMillimetres);
        // One row missing its title, field or arrows fails the whole build; the rows made so far
        // stay, and the destructor deletes them.
        if (!mRows[i]->IsValid()) return false;
    }
    if (mData->BookMargin()) mMarginRow = mRows[0];
    if (GetControlByID(mWindow, &kUnitsPopupID, &mUnitsPopup) != noErr) mUnitsPopup = nullptr;
    // A restored unit wins; otherwise a PPD default of inches picks inches, and any other default
    // picks millimetres.
    ConversionUnitType unit = mData->Restored() ? mData->Units()
                              : DefaultImageUnit(mData->PPD(), LengthUnit::kMillimetres) == LengthUnit::kInches
                                  ? kUnitInches
                                  : kUnitMillimetres;
    mData->setUnitsIndex(unit);
    FillUnitsMenu(unit);
    // The rows were made in millimetres, so this only changes them when inches were chosen.
    ConvertRows(unit);
    return true;
}

void UI_Panel::FillUnitsMenu(ConversionUnitType unit)
{
    MenuRef menu = mUnitsPopup ? GetControlPopupMenuHandle(mUnitsPopup) : nullptr;
    if (!menu) return;
    resetMenu(menu);
    for (CFStringRef key : {CFSTR("MM"), CFSTR("Inches")}) {
        CFRef<CFStringRef> text(PDEBundle::GetLocalizedCFString(key, mBundle));
        AppendMenuItemTextWithCFString(menu, text ? text.get() : key, 0, 0, nullptr);
    }
    // Only two items exist, so any unit but millimetres, points included, selects item 2.
    SetControl32BitMaximum(mUnitsPopup, 2);
    SetControl32BitValue(mUnitsPopup, unit == kUnitMillimetres ? 1 : 2);
}

void UI_Panel::ConvertRows(ConversionUnitType unit)
{
    for (UI_RangeControl* row : mRows)
        if (row) row->SetConversionUnit(unit == kUnitMillimetres ? kUnitMillimetres : kUnitInches);
}

UI_RangeControl* UI_Panel::Row(int index) const
{
    return index >= 0 && index < PlicatoData::kSlotCount ? mRows[index] : nullptr;
}

void UI_Panel::Show()
{
    // Already shown: installing again would add a second handler.
    if (mWindowHandler) return;
    mStatus = InstallWindowEventHandler(mWindow, mHandlerUPP, std::size(kPaneEvents), kPaneEvents, this,
                                        &mWindowHandler);
    if (mUnitsPopup)
        InstallControlEventHandler(mUnitsPopup, mHandlerUPP, std::size(kPaneEvents), kPaneEvents, this,
                                   &mPopupHandler);
}

void UI_Panel::Hide()
{
    // Edited rows are left before the handlers go, so a value beyond a limit is corrected and
    // committed while the pane still shows it.
    for (UI_RangeControl* row : mRows)
        if (row && row->Edited()) row->Leave();
    // Each reference is cleared, so Show can install again and a second Hide does nothing.
    for (EventHandlerRef* handler : {&mWindowHandler, &mPopupHandler}) {
        if (*handler) RemoveEventHandler(*handler);
        *handler = nullptr;
    }
}

void UI_Panel::ResetUI(PlicatoData* data)
{
    mData = data;
    for (int i = 0; i < PlicatoData::kSlotCount; ++i)
        if (UI_RangeControl* row = mRows[i])
            row->ResetControl(data ? data->Control(i) : nullptr, data ? data->Units() : row->DisplayUnit());
    if (data && mUnitsPopup) SetControl32BitValue(mUnitsPopup, data->Units() == kUnitMillimetres ? 1 : 2);
}

void UI_Panel::CommitUserChanges()
{
    if (!mData) return;
    // Popup item 1 is millimetres and item 2 is inches, the same numbers as the enum, so the value
    // passes straight through.
    if (mUnitsPopup) mData->setUnitsIndex(GetControl32BitValue(mUnitsPopup));
    for (UI_RangeControl* row : mRows)
        if (row) row->CommitValue();
}

OSStatus UI_Panel::EventHandler(EventHandlerCallRef, EventRef event, void* userData)
{
    auto* self = static_cast<UI_Panel*>(userData);
    ControlRef control = nullptr;
    // Only acts while the pane has data and is shown.
    if (self->mData && self->mWindowHandler && GetEventClass(event) == kEventClassControl &&
        GetEventKind(event) == kEventControlHit &&
        (self->mStatus = GetEventParameter(event, kEventParamDirectObject, typeControlRef, nullptr, sizeof(control),
                                           nullptr, &control)) == noErr)
        self->HandleControlHit(control);
    return eventNotHandledErr;
}

void UI_Panel::HandleControlHit(ControlRef control)
{
    // The event is returned unhandled, so the dialog still goes on to print after this commit.
    if (HasID(control, kPrintButtonID)) {
        CommitUserChanges();
    } else if (control && control == mUnitsPopup) {
        ConversionUnitType old = mData->Units();
        mData->setUnitsIndex(GetControl32BitValue(mUnitsPopup));
        // Converting only on a real change keeps reselecting the same unit from leaving and
        // redrawing every row.
        if (mData->Units() != old) ConvertRows(mData->Units());
    }
}
