/*
 * Binds the colour panel's dialog controls to TinctorItems by storing the item in each control's
 * reference, fills popups, check boxes and radio groups from the item's option names and keywords,
 * and writes a control's new value back as a 1-based option position. WalkKeywords is the shared
 * walk over an item's keyword cursor; both the lookups and the on/off setters go through it, and
 * each successful write sets mChanged. setPPDFromControl picks the writer by control kind, then
 * hands over to the derived window's updateUIControl. show and hide choose between a sheet and a
 * plain window, and waitForResponse pairs with onOK and onCancel through mModal.
 */
#include "UI_TinctorDialogBase.h"

#include "OptionSpellings.h"
#include "TinctorItem.h"

#include "ControlUtils.h"
#include "PDE/PDEBundle.h"
#include "PPDUtils/UI_QalPPDUtils.h"

#include <Platform/CFRef.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

using platform::CFRef;

namespace {

// Copies text into a caller's buffer of TinctorItem::kTextSize bytes, cut and terminated.
void CopyOut(char* out, const char* text)
{
    // A null buffer is ignored and a null text is copied as an empty one.
    if (!out) return;
    std::strncpy(out, text ? text : "", TinctorItem::kTextSize - 1);
    // strncpy leaves no terminator when text fills the limit, so the last byte is set by hand: a
    // buffer of N bytes holds at most N-1 characters.
    out[TinctorItem::kTextSize - 1] = '\0';
}

// Walks the item's option keywords from 1 until visit answers true; answers that position, 0
// when none did. The keyword handed to visit is the item's own (never a cut copy).
template <class Visit> int WalkKeywords(TinctorItem* item, Visit visit)
{
    // Each keyword call also fills name, which visit receives as its second argument.
    if (!item) return 0;
    char name[TinctorItem::kTextSize] = {};
    // Positions count from 1 and rise with each getNextKeyword. For keywords "OFF", "ON", a visit
    // that matches "ON" makes the walk answer 2.
    int position = 1;
    for (const char* keyword = item->getFirstKeyword(nullptr, name); keyword;
         keyword = item->getNextKeyword(nullptr, name), ++position)
        if (visit(keyword, name)) return position;
    return 0;
}

} // namespace

UI_TinctorDialogBase::UI_TinctorDialogBase(WindowRef parent)
    : mHandlerRef(nullptr), mHandlerUPP(nullptr), mDialogWindow(nullptr), mParentWindow(parent), mChanged(0),
      mModal(0)
{
}

UI_TinctorDialogBase::~UI_TinctorDialogBase()
{
    if (mDialogWindow) DisposeWindow(mDialogWindow);
}

TinctorItem* UI_TinctorDialogBase::ItemOf(ControlRef control)
{
    return control ? reinterpret_cast<TinctorItem*>(GetControlReference(control)) : nullptr;
}

OSType UI_TinctorDialogBase::KindOf(ControlRef control)
{
    ControlKind kind{};
    return control && GetControlKind(control, &kind) == noErr ? kind.kind : 0;
}

void UI_TinctorDialogBase::fillPopup(TinctorItem* item, ControlRef control)
{
    if (!item || !control) return;
    // Names first, then keywords: both walks share the popup's one cursor.
    std::vector<std::string> names;
    for (const char* name = item->getFirstItem(); name && *name; name = item->getNextItem())
        names.emplace_back(name);
    std::vector<std::string> keywords;
    // Stops once as many keywords as names are held, so keywords[i] lines up with names[i]. With
    // no names, a single keyword is still read before the count check stops the walk.
    WalkKeywords(item, [&](const char* keyword, const char*) {
        keywords.emplace_back(keyword);
        return keywords.size() >= names.size();
    });
    // The popup is hidden while its menu is rebuilt and shown again at the end.
    SetControlVisibility(control, false, true);
    MenuRef menu = GetControlPopupMenuHandle(control);
    resetMenu(menu);
    for (size_t i = 0; menu && i < names.size(); ++i) {
        CFRef<CFStringRef> text(CreateApplicationString(names[i].c_str()));
        // Falling back to the keyword keeps menu item i+1 on option i+1 even when a name can't be
        // converted.
        if (!text && i < keywords.size()) text = CFRef<CFStringRef>(CreateApplicationString(keywords[i].c_str()));
        // An item that still has no text gets an empty entry rather than being skipped, so the
        // positions stay aligned.
        AppendMenuItemTextWithCFString(menu, text ? text.get() : CFSTR(""), 0, 0, nullptr);
    }
    if (menu) CalcMenuSize(menu);
    // The maximum is the number of names, the same count of menu items appended when there is a
    // menu.
    SetControl32BitMaximum(control, SInt32(names.size()));
    SetControlVisibility(control, true, true);
}

void UI_TinctorDialogBase::setCheckbox(TinctorItem* item, ControlRef control, int n)
{
    if (!item || !control) return;
    SetControlReference(control, reinterpret_cast<SRefCon>(item));
    const char* chosen = nullptr;
    // chosen keeps the last keyword visited, so an n past the end leaves the last one and any n of
    // 1 or less leaves the first. With keywords "False", "True" and n = 2, chosen is "True" and
    // the box is set to 1.
    WalkKeywords(item, [&, position = 0](const char* keyword, const char*) mutable {
        chosen = keyword;
        return ++position >= n;
    });
    SetControl32BitValue(control, checkForBooleanValue(chosen, true) ? 1 : 0);
}

void UI_TinctorDialogBase::fillRadioGroup(TinctorItem* item, ControlRef control)
{
    if (!item || !control) return;
    SetControlReference(control, reinterpret_cast<SRefCon>(item));
    InitializeRadioGroups(item, control);
}

void UI_TinctorDialogBase::setPPDFromCheckBox(ControlRef control, TinctorItem* item)
{
    // Any value other than 0 or 1, such as a mixed state, leaves the item as it is.
    switch (GetControl32BitValue(control)) {
    case 0:
        setPPDControlOnOff(item, false);
        break;
    case 1:
        setPPDControlOnOff(item, true);
        break;
    default:
        break;
    }
}

void UI_TinctorDialogBase::setPPDFromPopup(TinctorItem* item, long value)
{
    if (!item) return;
    // Works because fillPopup keeps menu item n on option n, so the popup's value is the option
    // position.
    item->setValue(static_cast<unsigned long>(value));
    mChanged = 1;
}

void UI_TinctorDialogBase::setPPDFromRadioGroup(ControlRef control, TinctorItem* item)
{
    SInt32 selected = GetControl32BitValue(control);
    ControlRef radio = nullptr;
    // A selection of 0 means no button is selected, and nothing is written.
    if (!item || selected < 1 || GetIndexedSubControl(control, UInt32(selected), &radio) != noErr) return;
    // The button's reference holds the item value it stands for; a zero reference writes nothing.
    if (SRefCon value = GetControlReference(radio)) {
        item->setValue(static_cast<unsigned long>(value));
        mChanged = 1;
    }
}

int UI_TinctorDialogBase::setByValueKeyword(TinctorItem* item, const char* keyword)
{
    int position = WalkKeywords(item, [&](const char* own, const char*) { return EqualIgnoringCase(own, keyword); });
    if (position > 0) {
        // The item value is the option's 1-based position, the same scale the popup writes.
        item->setValue(static_cast<unsigned long>(position));
        mChanged = 1;
    }
    return position;
}

bool UI_TinctorDialogBase::setPPDControlOnOff(TinctorItem* item, bool on)
{
    int position = setByValueKeyword(item, on ? "ON" : "OFF");
    // For an item whose options are "False" and "True", on = true finds no "ON" (0) and then takes
    // "True" at 2.
    if (position == 0) position = setByValueKeyword(item, on ? "True" : "False");
    return position > 0;
}

bool UI_TinctorDialogBase::IsSheet(WindowRef window)
{
    WindowClass windowClass = 0;
    return window && GetWindowClass(window, &windowClass) == noErr &&
           (windowClass == kSheetWindowClass || windowClass == kSheetAlertWindowClass);
}

void UI_TinctorDialogBase::show()
{
    if (!mDialogWindow) return;
    if (!IsSheet(mDialogWindow)) {
        ShowWindow(mDialogWindow);
        SelectWindow(mDialogWindow);
    } else if (mParentWindow) {
        ShowSheetWindow(mDialogWindow, mParentWindow);
    }
}

void UI_TinctorDialogBase::hide()
{
    if (!mDialogWindow) return;
    if (IsSheet(mDialogWindow)) {
        HideSheetWindow(mDialogWindow);
    } else {
        HideWindow(mDialogWindow);
        // After a plain window hides, its parent is brought forward again.
        if (mParentWindow) SelectWindow(mParentWindow);
    }
}

void UI_TinctorDialogBase::removeEventHandler()
{
    if (mHandlerRef) RemoveEventHandler(mHandlerRef);
    // Each reference is cleared after use, so a second call releases nothing twice.
    mHandlerRef = nullptr;
    if (mHandlerUPP) DisposeEventHandlerUPP(mHandlerUPP);
    mHandlerUPP = nullptr;
}

void UI_TinctorDialogBase::onCancel()
{
    // mModal is set only while waitForResponse runs, so the loop is quit only when it is actually
    // running.
    if (mModal) QuitAppModalLoopForWindow(mDialogWindow);
    mModal = 0;
}

void UI_TinctorDialogBase::onOK()
{
    if (mModal) QuitAppModalLoopForWindow(mDialogWindow);
    mModal = 0;
}

void UI_TinctorDialogBase::setStandardButtonTitles()
{
    const std::pair<ControlID, CFStringRef> buttons[] = {{{'ok  ', 0}, CFSTR("OK")}, {{'canc', 0}, CFSTR("Cancel")}};
    for (const auto& [id, key] : buttons) {
        ControlRef button = getControlByID(id.signature, id.id);
        if (!button) continue;
        // A missing localized string leaves the title that came from the NIB.
        if (CFRef<CFStringRef> title{PDEBundle::GetLocalizedCFStringFromFile(key, CFSTR("Dialogs"))})
            SetControlTitleWithCFString(button, title.get());
        ControlUtils::SizeControl(button, mDialogWindow, id.signature == 'ok  ');
    }
}

OSStatus UI_TinctorDialogBase::waitForResponse()
{
    if (!mDialogWindow) return errInvalidWindowRef;
    // Set before the loop starts so that onOK and onCancel know they must quit it; cleared again
    // once the loop returns.
    mModal = 1;
    OSStatus status = RunAppModalLoopForWindow(mDialogWindow);
    mModal = 0;
    return status;
}

ControlRef UI_TinctorDialogBase::getControlByID(OSType signature, int id) const
{
    ControlRef control = nullptr;
    const ControlID controlID{signature, SInt32(id)};
    if (!mDialogWindow || GetControlByID(mDialogWindow, &controlID, &control) != noErr) return nullptr;
    return control;
}

void UI_TinctorDialogBase::DrawControlByID(OSType signature, int id)
{
    if (ControlRef control = getControlByID(signature, id)) Draw1Control(control);
}

void UI_TinctorDialogBase::setTinctorControlTitle(ControlRef control, TinctorItem* item, bool withColon)
{
    if (!control || !item) return;
    const char* name = item->getFeatureDisplayName();
    if (name && *name) {
        std::string title = name;
        // title.back() is read only after the name has been checked to be non-empty.
        if (withColon && title.back() != ':') title += ':';
        if (CFRef<CFStringRef> text{CreateApplicationString(title.c_str())})
            SetControlTitleWithCFString(control, text.get());
    }
    // Even without a display name, the control is still shown, bound and sized.
    ShowControl(control);
    SetControlReference(control, reinterpret_cast<SRefCon>(item));
    ControlUtils::SizeControl(control, GetControlOwner(control), true);
}

void UI_TinctorDialogBase::setTinctorControlData(ControlRef control, TinctorItem* item)
{
    if (!control || !item) return;
    // Binding happens before the kind switch, so controls of other kinds also carry the item.
    SetControlReference(control, reinterpret_cast<SRefCon>(item));
    ShowControl(control);
    switch (KindOf(control)) {
    case kControlKindPopupButton:
        fillPopup(item, control);
        break;
    case kControlKindCheckBox: {
        CFStringRef name = nullptr;
        // The returned string is the caller's to release, as the next lines do.
        if (item->getFeatureDisplayName(name)) {
            SetControlTitleWithCFString(control, name);
            CFRelease(name);
        }
        SetControlReference(control, reinterpret_cast<SRefCon>(item));
        break;
    }
    case kControlKindRadioGroup:
        fillRadioGroup(item, control);
        break;
    default:
        break;
    }
}

void UI_TinctorDialogBase::setTinctorControl(ControlRef control, TinctorItem* item, SInt32 value, bool restrict)
{
    if (!item) return;
    switch (KindOf(control)) {
    case kControlKindPopupButton: {
        SetControl32BitValue(control, value);
        MenuRef menu = GetControlPopupMenuHandle(control);
        if (restrict)
            EnableOnly1MenuItem(menu, MenuItemIndex(value));
        else if (menu)
            EnableAllMenuItems(menu);
        break;
    }
    case kControlKindCheckBox:
        // For a check box, value is the position n of the keyword that decides the tick.
        setCheckbox(item, control, value);
        break;
    default:
        break;
    }
}

void UI_TinctorDialogBase::setPPDFromControl(ControlRef control, TinctorItem* item, int value)
{
    if (!item) return;
    switch (KindOf(control)) {
    case kControlKindPopupButton:
        setPPDFromPopup(item, value);
        break;
    case kControlKindCheckBox:
        setPPDFromCheckBox(control, item);
        break;
    case kControlKindRadioGroup:
        setPPDFromRadioGroup(control, item);
        break;
    default:
        break;
    }
    // Runs for every kind, including unhandled ones, after the item has taken the value.
    updateUIControl(item, control, value);
}

bool UI_TinctorDialogBase::checkForBooleanValue(const char* text, bool on)
{
    return IsOnOffOption(text, on);
}

int UI_TinctorDialogBase::getIndKeyword(TinctorItem* item, char* out, int n)
{
    // The buffer is emptied first, so every failing path leaves an empty text.
    CopyOut(out, "");
    const char* keyword = n >= 1 && item ? item->getNthKeyword(n) : nullptr;
    size_t length = keyword ? std::strlen(keyword) : 0;
    // A keyword that would have to be cut is refused, and the answer is 0.
    if (length == 0 || length >= size_t(TinctorItem::kTextSize)) return 0;
    CopyOut(out, keyword);
    return int(length);
}

int UI_TinctorDialogBase::getDisplayNameFromKeyword(TinctorItem* item, const char* keyword, char* outName)
{
    return WalkKeywords(item, [&](const char* own, const char* name) {
        if (!EqualIgnoringCase(own, keyword)) return false;
        // The text copied is the name buffer that the walk filled for this keyword.
        if (outName) CopyOut(outName, name);
        return true;
    });
}

int UI_TinctorDialogBase::findItemKeyword(TinctorItem* item, const char* keyword, char* outKeyword)
{
    return WalkKeywords(item, [&](const char* own, const char*) {
        // A keyword the buffer can't hold whole is no match.
        if (!EqualIgnoringCase(own, keyword) || std::strlen(own) >= size_t(TinctorItem::kTextSize)) return false;
        // The copy is the item's own spelling, which may differ in case from the keyword asked
        // for.
        if (outKeyword) CopyOut(outKeyword, own);
        return true;
    });
}

OSStatus UI_TinctorDialogBase::setTinctorControlFontInfo(ControlRef control, short font, short size, short style)
{
    return ControlUtils::setControlFontInfo(control, font, size, style, -1);
}
