/*
 * Binds the colour pane's rows to the PPD popups and booleans of the pane item list, moves their
 * NIB controls into the user pane and turns clicks into PPD values. Row n of the list uses the
 * popup or check box whose id is the first row's id plus n, for at most kPaneRows rows.
 * MergeEmbedUI or RefreshUIControls must run before clicks count. HandleTinctorControl records the
 * item whose control was hit, and ProcessTinctorCommand then writes that control's value into the
 * item, once. Trapping and the Grayscale lock together decide whether the separations check box
 * may be used.
 */
#include "UI_TinctorControls.h"

#include "TinctorItem.h"
#include "TinctorItemList.h"

#include "ControlUtils.h"
#include "Diagnostics.h"
#include "PPDObjects/Controls/PPDXBooleanControl.h"
#include "PPDObjects/Controls/PPDXPopupControl.h"
#include "PPDUtils/UI_QalPPDUtils.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

constexpr char kTrappingKeyword[] = "*QvTrapping";
constexpr char kSeparationsKeyword[] = "*QvSeparations";
// The pane's booleans that Grayscale turns off and locks.
const char* const kGrayscaleBooleans[] = {"*QvCompOverprint", "*QvMltClrPrntMap", kSeparationsKeyword};

// A checked downcast: null for a null item, an item without a control, or a control of another
// type.
PPDXPopupControl* PopupOf(TinctorItem* item)
{
    PPDXControl* control = item ? item->getPPDControl() : nullptr;
    return control && control->Type() == kPopupControl ? static_cast<PPDXPopupControl*>(control) : nullptr;
}

PPDXBooleanControl* BooleanOf(TinctorItem* item)
{
    PPDXControl* control = item ? item->getPPDControl() : nullptr;
    return control && control->Type() == kBooleanControl ? static_cast<PPDXBooleanControl*>(control) : nullptr;
}

// A boolean that is true, or a popup on its "True" option.
bool IsOn(TinctorItem* item)
{
    if (PPDXBooleanControl* boolean = BooleanOf(item)) return boolean->IsTrue();
    const char* option = item ? item->getValueKeyword() : nullptr;
    return option && std::strcmp(option, "True") == 0;
}

// A popup row's control is a popup button ({'Cntl', 108} is the pane's Settings button), a
// check-box row's is none.
ControlRef RowKind(ControlRef control, const ControlID& first)
{
    ControlKind kind{};
    const bool popup = control && GetControlKind(control, &kind) == noErr && kind.kind == kControlKindPopupButton;
    // Hands the control back only when its kind fits the row family: popup ids need a popup
    // button, check-box ids need anything else. A mismatch counts as no control.
    return control && (first.id == kFirstRowPopupID.id) == popup ? control : nullptr;
}

ControlRef RowControl(WindowRef window, const ControlID& first, int row)
{
    const ControlID id{first.signature, first.id + row};
    ControlRef control = nullptr;
    return window && GetControlByID(window, &id, &control) == noErr ? RowKind(control, first) : nullptr;
}

// The same inside the pane, whose window other panes share.
ControlRef RowControl(ControlRef pane, const ControlID& first, int row)
{
    // Searching inside the pane keeps a control with the same id in another pane from being bound.
    return RowKind(ControlUtils::FindControlInside(pane, ControlID{first.signature, first.id + row}), first);
}

SInt16 Width(const Rect& r)
{
    return SInt16(r.right - r.left);
}

SInt16 Height(const Rect& r)
{
    return SInt16(r.bottom - r.top);
}

} // namespace

void PrepForPopup(const char* name, char* title)
{
    if (!title) return;
    // Produces "name: " cut to kTextSize bytes, so "Resolution" gives "Resolution: " and a null
    // name gives ": ". The caller's buffer must hold kTextSize bytes.
    std::snprintf(title, TinctorItem::kTextSize, "%s: ", name ? name : "");
}

UI_TinctorControls::UI_TinctorControls(TinctorPaneItemList* list)
    : mList(list), mReady(false), mGrayscaleLock(false), mLastControl(nullptr), mLastItem(nullptr)
{
    QalAssert(list == nullptr, "UI_TinctorControls: no pane item list", __FILE__, __LINE__);
}

bool UI_TinctorControls::ListUsable() const
{
    return mList && mList->isValid();
}

void UI_TinctorControls::AdjustSubControl(Rect& windowBounds, Rect& paneBounds, ControlRef control)
{
    if (!control) return;
    // Centres the NIB layout in the pane when the pane is larger. For a pane 400 wide and a window
    // 300 wide, dx is 50, so a control at left 10 moves to pane.left + 60. A smaller pane gives 0,
    // so the layout is not shifted left or up.
    const SInt16 dx = SInt16(std::max(0, (Width(paneBounds) - Width(windowBounds)) / 2));
    const SInt16 dy = SInt16(std::max(0, (Height(paneBounds) - Height(windowBounds)) / 2));
    Rect r{};
    GetControlBounds(control, &r);
    MoveControl(control, SInt16(r.left + paneBounds.left + dx), SInt16(r.top + paneBounds.top + dy));
}

void UI_TinctorControls::MergeEmbedUI(WindowRef nibWindow, ControlRef userPane, Rect& bounds)
{
    // Without a usable list this returns early and mReady stays false, so clicks are ignored.
    if (!ListUsable() || !nibWindow || !userPane) return;
    Rect window{}, pane{};
    GetWindowBounds(nibWindow, kWindowContentRgn, &window);
    GetControlBounds(userPane, &pane);
    auto embed = [&](ControlRef control) {
        AdjustSubControl(window, pane, control);
        EmbedControl(control, userPane);
        Rect r{};
        GetControlBounds(control, &r);
        // Grows the caller's bounds, whatever they held before, to cover each embedded control.
        UnionRect(&bounds, &r, &bounds);
    };
    TinctorItem* item = mList->FirstItem();
    for (int row = 0; row < kPaneRows && item; ++row, item = TinctorItemList::NextItem(item)) {
        if (PPDXPopupControl* popup = PopupOf(item)) {
            ControlRef control = RowControl(nibWindow, kFirstRowPopupID, row);
            // A row without a fitting control is skipped, but the row number still advances so the
            // following items keep their ids.
            if (!control) continue;
            item->setControl(0, control);
            embed(control);
            char title[TinctorItem::kTextSize];
            PrepForPopup(popup->UserName(), title);
            ControlUtils::SetControlTitle(control, title);
            ControlUtils::setControlFontInfo(control, -1, -1, -1, 0);
            MenuRef menu = GetControlPopupMenuHandle(control);
            resetMenu(menu);
            // Only a menu with at least one PPD option gets a maximum and a value. An answer of 4
            // means three items, so the maximum is 3.
            if (int answer = menu ? SetupMenuFromPPDControl(*popup, menu) : 0; answer > 1) {
                // The answer counts one past the items.
                SetControl32BitMaximum(control, answer - 1);
                SetControl32BitValue(control, popup->GetValue());
            }
        } else if (PPDXBooleanControl* boolean = BooleanOf(item)) {
            ControlRef control = RowControl(nibWindow, kFirstRowCheckBoxID, row);
            if (!control) continue;
            ControlUtils::SetControlTitle(control, boolean->UserName());
            SetControl32BitValue(control, boolean->IsTrue() ? 1 : 0);
            item->setControl(0, control);
            embed(control);
            SetControlVisibility(control, true, true);
            Draw1Control(control);
        }
    }
    // mReady is set even when no row found a control.
    mReady = true;
}

void UI_TinctorControls::RefreshUIControls(ControlRef userPane, TinctorPaneItemList* list)
{
    if (!list || !list->isValid()) {
        QalAssert(true, "RefreshUIControls: no valid pane item list", __FILE__, __LINE__);
        return;
    }
    // Takes the new list and drops any recorded hit that belonged to the old one. Only values are
    // refreshed, because titles and menus stay from MergeEmbedUI.
    mList = list;
    mLastControl = nullptr;
    mLastItem = nullptr;
    TinctorItem* item = mList->FirstItem();
    for (int row = 0; row < kPaneRows && item; ++row, item = TinctorItemList::NextItem(item)) {
        if (PPDXPopupControl* popup = PopupOf(item)) {
            if (ControlRef control = RowControl(userPane, kFirstRowPopupID, row)) {
                item->setControl(0, control);
                SetControl32BitValue(control, popup->GetValue());
            }
        } else if (PPDXBooleanControl* boolean = BooleanOf(item)) {
            if (ControlRef control = RowControl(userPane, kFirstRowCheckBoxID, row)) {
                item->setControl(0, control);
                SetControl32BitValue(control, boolean->IsTrue() ? 1 : 0);
            }
        }
    }
    mReady = true;
}

bool UI_TinctorControls::HandleTinctorControl(ControlRef control)
{
    if (!mReady || !ListUsable()) return false;
    // Clearing first means a hit outside the pane leaves nothing for ProcessTinctorCommand to
    // apply.
    mLastControl = nullptr;
    mLastItem = nullptr;
    // Walks the whole list, not only the first kPaneRows items. A null control never matches.
    for (TinctorItem* item = mList->FirstItem(); item && control; item = TinctorItemList::NextItem(item)) {
        if ((PopupOf(item) || BooleanOf(item)) && item->getControl(0) == control) {
            mLastControl = control;
            mLastItem = item;
            return true;
        }
    }
    return false;
}

bool UI_TinctorControls::ProcessTinctorCommand()
{
    if (!ListUsable()) return false;
    ControlRef control = mLastControl;
    TinctorItem* item = mLastItem;
    // The recorded hit is consumed here, so a second command without a new hit does nothing.
    mLastControl = nullptr;
    mLastItem = nullptr;
    if (!control || !item) return false;
    SInt32 value = GetControl32BitValue(control);
    Draw1Control(control);
    item->setValue(static_cast<unsigned long>(value));
    const char* keyword = item->getFeatureKeyword();
    if (keyword && std::strcmp(keyword, kTrappingKeyword) == 0) {
        // Trapping on forces separations off and disables them. Trapping off re-enables
        // separations only when Grayscale is not holding them locked.
        if (IsOn(item)) {
            MarkTinctorControl(kSeparationsKeyword, false);
            DisableTinctorControl(kSeparationsKeyword, true);
        } else if (!mGrayscaleLock) {
            DisableTinctorControl(kSeparationsKeyword, false);
        }
    }
    return true;
}

void UI_TinctorControls::SetGrayscaleLock(bool locked)
{
    mGrayscaleLock = locked;
    // Locking turns each Grayscale boolean off before disabling it, and unlocking only re-enables
    // them, leaving their values as they are.
    for (const char* keyword : kGrayscaleBooleans) {
        if (locked) MarkTinctorControl(keyword, false);
        DisableTinctorControl(keyword, locked);
    }
    // Trapping keeps separations off and locked whatever the print mode.
    if (!locked && TrappingOn()) DisableTinctorControl(kSeparationsKeyword, true);
}

bool UI_TinctorControls::TrappingOn() const
{
    // A missing trapping item counts as off.
    return IsOn(mList ? mList->findByKeyword(kTrappingKeyword) : nullptr);
}

TinctorItem* UI_TinctorControls::BooleanRow(const char* keyword) const
{
    if (!mList || !keyword) return nullptr;
    TinctorItem* item = mList->FirstItem();
    // Only boolean rows among the first kPaneRows items are searched, and the first keyword match
    // wins. A keyword that is not shown yields null, so callers then do nothing.
    for (int row = 0; row < kPaneRows && item; ++row, item = TinctorItemList::NextItem(item)) {
        PPDXBooleanControl* boolean = BooleanOf(item);
        if (boolean && boolean->Keyword() && std::strcmp(boolean->Keyword(), keyword) == 0) return item;
    }
    return nullptr;
}

void UI_TinctorControls::DisableTinctorControl(const char* keyword, bool disable)
{
    TinctorItem* item = BooleanRow(keyword);
    // A row with no bound control is left untouched.
    if (ControlRef box = item ? item->getControl(0) : nullptr) disable ? DisableControl(box) : EnableControl(box);
}

void UI_TinctorControls::DisableTinctorControl(PPDXBooleanControl* control, bool disable)
{
    if (control) DisableTinctorControl(control->Keyword(), disable);
}

void UI_TinctorControls::EnableSeparations(bool enable)
{
    // The box is enabled only when asked for and neither the Grayscale lock nor trapping holds it.
    DisableTinctorControl(kSeparationsKeyword, !enable || mGrayscaleLock || TrappingOn());
}

void UI_TinctorControls::MarkTinctorControl(const char* keyword, bool on)
{
    TinctorItem* item = BooleanRow(keyword);
    if (!item) return;
    // BooleanRow returns boolean rows only, so the cast here is non-null. Both the PPD value and
    // the check box are set, keeping them in step.
    BooleanOf(item)->SetValue(on);
    if (ControlRef box = item->getControl(0)) SetControl32BitValue(box, on ? 1 : 0);
}
