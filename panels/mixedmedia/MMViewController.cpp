/*
 * Builds and runs the PPD popups of the mixed-media window and of its page-range and blank sheets.
 * The window comes from the bundle's NIB. populateControlsPaneWithModel then lays out one popup
 * per popup or boolean control of a range, most of them with a trailing Document Default item
 * whose position the range records. It also installs a hit handler that carries each choice
 * through ProcessMenuHit into the range and on to the entry controller. OpenRangeSheet and
 * HandleRangeSheetEvent share the sheet flow: restore values are taken at opening and after Apply,
 * put back on the restoring close, and the close message is then posted to the parent window.
 * RefuseKeyPastLimit and RefuseFilteredPaste keep the page field within its key filter and byte
 * limit.
 */
#include "MMViewController.h"

#include "MMDataModel.h"
#include "MMEvents.h"
#include "MMMainEntryController.h"
#include "MMMainViewController.h"
#include "MMText.h"

#include "PPDObjects/Controls/PPDXBooleanControl.h"
#include "PPDObjects/Controls/PPDXPopupControl.h"
#include "PPDUtils/UI_QalPPDUtils.h"

#include <CoreServices/Resources.h>
#include <CoreServices/TextCommon.h>
#include <Platform/CFRef.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>

using platform::CFRef;

namespace {

// The popup handler takes only control hits; each sheet installs a handler of its own for commands
// and typed text.
constexpr EventTypeSpec kHitEvents[] = {{kEventClassControl, kEventControlHit}};

// Popups sit in columns of five, 30 pixels apart.
constexpr int kPopupsPerColumn = 5;
constexpr SInt16 kPopupSpacing = 30;
constexpr SInt16 kPopupHeight = 20;
constexpr SInt16 kPopupWidth = 280;
constexpr SInt16 kFirstColumnLeft = 30;
// From the sixth popup on, every popup goes into this column, each 30 pixels below the one before;
// there is no third column.
constexpr SInt16 kSecondColumnLeft = 340;
constexpr SInt16 kPopupTitleWidth = 110;
// The popup without a "Document Default" item, which starts at its second option.
constexpr const char* kCoverPrinting = "*QvMMCover";
// This is the first value of any popup that gets no Document Default item.
constexpr SInt32 kCoverPrintingStart = 2;
constexpr char kBackspace = 8;

// A boolean's display text: the application's encoding, else UTF-8, else fallback.
CFStringRef CreateBooleanText(const char* text, CFStringRef fallback)
{
    // Each branch yields a string the caller owns, and retaining the fallback keeps that true when
    // both conversions fail.
    CFStringRef string =
        text ? CFStringCreateWithCString(kCFAllocatorDefault, text, GetApplicationTextEncoding()) : nullptr;
    if (!string && text) string = CFStringCreateWithCString(kCFAllocatorDefault, text, kCFStringEncodingUTF8);
    return string ? string : static_cast<CFStringRef>(CFRetain(fallback));
}

// The menu's options for the control: a popup's options, or a boolean's false and true texts.
bool FillMenu(PPDXControl* control, MenuRef menu)
{
    // A popup control's menu counts as filled only when it got at least one option.
    if (control->Type() == kPopupControl)
        return SetupMenuFromPPDControl(*static_cast<PPDXPopupControl*>(control), menu) > 0;
    auto* boolean = static_cast<PPDXBooleanControl*>(control);
    CFRef<CFStringRef> no(CreateBooleanText(boolean->FalseDisplayText(), CFSTR("False")));
    // The false text is appended first, so item 1 stands for false and item 2 for true.
    CFRef<CFStringRef> yes(CreateBooleanText(boolean->TrueDisplayText(), CFSTR("True")));
    return AppendMenuItemTextWithCFString(menu, no.get(), 0, 0, nullptr) == noErr &&
           AppendMenuItemTextWithCFString(menu, yes.get(), 0, 0, nullptr) == noErr;
}

// The popup shows value i of range: the option it sends (0, which presets lacking the control's
// value give, is the first, as in the list, the summary and the job), or its "Document Default"
// item (the last) when the value sends nothing; a missing value leaves it as it is.
void ShowValue(MMDataModel* range, int i, ControlRef popup)
{
    if (!popup || range->GetControlValue(i) == kMMNoValue) return;
    int value = range->EffectiveValue(i);
    // Values are menu positions. Example: 3 shows item 3, 0 shows item 1, and -1 shows the last
    // item, where createMenu put Document Default.
    SetControl32BitValue(popup, value == kMMDocumentDefault ? GetControl32BitMaximum(popup) : std::max(value, 1));
}

// The range holds a value for control index that sends nothing (restored from presets, say).
bool HoldsDocumentDefault(MMDataModel* range, int index)
{
    return range->GetControlValue(index) != kMMNoValue && range->EffectiveValue(index) == kMMDocumentDefault;
}

}  // namespace

SInt32 MMPopupID(MMPopupSide side, int index)
{
    constexpr int kSidePopups = kMMFirstBackPopup - kMMFirstPopup;
    bool back = side == MMPopupSide::kBackCover;
    // Range popups always take kMMFirstPopup + index, however large the index.
    if (side == MMPopupSide::kRange || index < kSidePopups) return (back ? kMMFirstBackPopup : kMMFirstPopup) + index;
    // Example with kSidePopups 100: front index 100 gets 600, back index 100 gets 601, and front
    // index 101 gets 602.
    return kMMMoreCoverPopups + 2 * (index - kSidePopups) + (back ? 1 : 0);
}

MMViewController::MMViewController() : MMViewController(nullptr, nullptr) {}

// The view doesn't delete mRange; its destructor only ends that range's constraint set.
MMViewController::MMViewController(MMDataModel* range, MMMainEntryController* controller)
    : mController(controller),
      mParent(nullptr),
      mPopupHandler(nullptr),
      mRange(range),
      mWindow(nullptr),
      mPopupOffset(0)
{
}

MMViewController::~MMViewController()
{
    if (mPopupHandler) RemoveEventHandler(mPopupHandler);
    // The popups, their menus and the handlers on them go with the window.
    if (mWindow) DisposeWindow(mWindow);
    // The constraint set is ended only while the view still names a range; DeleteUnstored clears
    // mRange so that a freed range never reaches this call.
    if (mController && mRange) mController->DeleteConstraintSet(mRange);
}

OSStatus MMViewController::CreateWindow(CFBundleRef bundle, CFStringRef nibName, CFStringRef windowName)
{
    if (!bundle) return paramErr;
    IBNibRef nib = nullptr;
    OSStatus status = CreateNibReferenceWithCFBundle(bundle, nibName, &nib);
    if (status != noErr) return status;
    status = CreateWindowFromNib(nib, windowName, &mWindow);
    // The NIB reference is needed only to make the window, so it is disposed whether that worked
    // or not.
    DisposeNibReference(nib);
    // On failure mWindow is cleared, so later calls see no window.
    if (status != noErr) mWindow = nullptr;
    return status;
}

OSStatus MMViewController::ShowAsSheet()
{
    // Both the sheet's window and the parent's must exist; a view with no parent can't be shown as
    // a sheet.
    WindowRef parent = mParent ? mParent->Window() : nullptr;
    if (!mWindow || !parent) return paramErr;
    return ShowSheetWindow(mWindow, parent);
}

ControlRef MMViewController::FindControl(SInt32 id) const
{
    ControlID controlID{kMMWindowSignature, id};
    ControlRef control = nullptr;
    return mWindow && GetControlByID(mWindow, &controlID, &control) == noErr ? control : nullptr;
}

void MMViewController::SetLocalizedTitle(ControlRef control, CFStringRef key)
{
    if (!control || !mController) return;
    // The controller's string is released by CFRef; a missing string leaves the NIB's title in
    // place.
    CFRef<CFStringRef> title(mController->GetPluginLocalizedString(key));
    if (title) SetControlTitleWithCFString(control, title.get());
}

void MMViewController::GrowWindow(int height)
{
    Rect bounds{};
    if (!mWindow || GetWindowBounds(mWindow, kWindowContentRgn, &bounds) != noErr) return;
    // A negative height moves the bottom up and shrinks the content; Rect coordinates are SInt16,
    // hence the cast.
    bounds.bottom = SInt16(bounds.bottom + height);
    SetWindowBounds(mWindow, kWindowContentRgn, &bounds);
}

void MMViewController::MoveControlDown(ControlRef control, int height)
{
    Rect bounds{};
    if (!control || !GetControlBounds(control, &bounds)) return;
    // Only the top moves; the left edge is kept.
    MoveControl(control, bounds.left, SInt16(bounds.top + height));
}

void MMViewController::GrowControl(ControlRef control, int height)
{
    Rect bounds{};
    if (!control || !GetControlBounds(control, &bounds)) return;
    // The width is kept; only the bottom edge moves, by height.
    SizeControl(control, SInt16(bounds.right - bounds.left), SInt16(bounds.bottom - bounds.top + height));
}

void MMViewController::TakeRestoreValues(MMDataModel* range)
{
    // Every control's current value is copied, whatever it is, so PutBackRestoreValues can undo
    // every later choice up to this point.
    for (int i = 0; i < range->GetNumPPDControls(); ++i) range->SetRestoreValue(i, range->GetControlValue(i));
}

void MMViewController::PutBackRestoreValues(MMDataModel* range)
{
    for (int i = 0; i < range->GetNumPPDControls(); ++i) range->SetControlValue(i, range->GetRestoreValue(i));
}

void MMViewController::StorePopups(MMDataModel* range, const std::vector<ControlRef>& popups)
{
    for (size_t i = 0; i < popups.size(); ++i) {
        // A control that got no popup keeps the value the range already holds.
        if (!popups[i]) continue;
        int value = GetControl32BitValue(popups[i]);
        // Example: with Document Default at item 4, choosing item 4 stores kMMDocumentDefault and
        // choosing item 2 stores 2.
        range->SetControlValue(int(i), value == range->GetDefDocPosition(int(i)) ? kMMDocumentDefault : value);
    }
}

CFStringRef MMViewController::CopyFieldText(ControlRef field)
{
    CFStringRef text = nullptr;
    if (!field || GetControlData(field, kControlEntireControl, kControlEditTextCFStringTag, sizeof(text), &text,
                                 nullptr) != noErr)
        text = nullptr;
    // When the field is missing or can't be read, an empty string is made instead, so callers get
    // a string to release and measure either way.
    return text ? text : CFStringCreateWithCString(kCFAllocatorDefault, "", kCFStringEncodingUTF8);
}

void MMViewController::SetFieldText(ControlRef field, CFStringRef text)
{
    // A null text leaves the field as it is rather than clearing it.
    if (field && text) SetControlData(field, kControlEntireControl, kControlEditTextCFStringTag, sizeof(text), &text);
}

void MMViewController::DeleteUnstored(MMDataModel* range)
{
    if (!range) return;
    if (mController) mController->DeleteConstraintSet(range);
    // The constraint set ends before the range is freed, and clearing mRange keeps the destructor
    // from naming the freed range.
    if (range == mRange) mRange = nullptr;
    delete range;
}

ControlKeyFilterResult MMViewController::NumericKeyFilterProcPtr(ControlRef, SInt16*, SInt16* charCode,
                                                                 EventModifiers*)
{
    if (!charCode) return kControlKeyFilterBlockKey;
    // Only the low byte of the character code is compared; the key code and modifiers are ignored.
    char c = char(*charCode);
    bool passes = (c >= '0' && c <= '9') || c == '.' || c == ',' || c == '-' || c == kBackspace;
    return passes ? kControlKeyFilterPassKey : kControlKeyFilterBlockKey;
}

OSStatus MMViewController::OpenRangeSheet(CFStringRef nibName, CFStringRef windowName, const RangeSheetParts& parts,
                                          bool isNew, bool noShrink, EventHandlerProcPtr handler,
                                          EventHandlerRef& installed, int& height)
{
    // Restore values are taken before anything else, so a restoring close later returns the range
    // to its values at opening.
    TakeRestoreValues(mRange);
    OSStatus status = CreateWindow(mController->GetBundleRef(), nibName, windowName);
    if (status != noErr) return status;
    ControlRef pane = FindControl(parts.popups);
    height = populateControlsPane(pane);
    // With no controls, populateControlsPaneWithModel answers -50, which shrinks the pane;
    // noShrink keeps it at 0.
    if (noShrink) height = std::max(height, 0);
    GrowControl(pane, height);
    // The buttons move down by the same amount the pane grew (example: 3 controls give 100), so
    // they stay below the popups.
    for (SInt32 button : {parts.ok, parts.cancel, parts.apply}) MoveControlDown(FindControl(button), height);
    SetLocalizedTitle(FindControl(parts.ok), CFSTR("OK"));
    SetLocalizedTitle(FindControl(parts.cancel), CFSTR("Cancel"));
    static const EventTypeSpec kSheetEvents[] = {
        {kEventClassCommand, kEventCommandProcess},
        {kEventClassControl, kEventControlHit},
        {kEventClassTextInput, kEventTextInputUnicodeForKeyEvent},
    };
    // The handler gets this view as its user data. The text-input event is what lets
    // HandleRangeSheetEvent pass keys on to RefuseKeyPastLimit.
    InstallWindowEventHandler(mWindow, NewEventHandlerUPP(handler), std::size(kSheetEvents), kSheetEvents, this,
                              &installed);
    // Once set on the field, the filter is consulted for each key typed into it.
    ControlKeyFilterUPP filter = NewControlKeyFilterUPP(NumericKeyFilterProcPtr);
    if (ControlRef field = FindControl(parts.pageField))
        SetControlData(field, kControlEntireControl, kControlEditTextKeyFilterTag, sizeof(filter), &filter);
    // A new range's sheet starts with Apply disabled.
    if (isNew)
        if (ControlRef apply = FindControl(parts.apply)) DisableControl(apply);
    return noErr;
}

OSStatus MMViewController::HandleRangeSheetEvent(EventRef event, const RangeSheetParts& parts,
                                                 const std::function<OSStatus()>& store)
{
    // Typed text only goes through the byte-limit check; every other event is dispatched by its
    // command.
    if (GetEventClass(event) == kEventClassTextInput)
        return RefuseKeyPastLimit(event, parts.pageField, parts.pageFieldLimit);
    switch (EventCommand(event)) {
    case kMMSaveCommand:
        // kMMSaveCommand stores nothing and closes with the range's values put back.
        sendParentCloseEvent(true);
        return noErr;
    case kMMCloseCommand:
        // A failed store keeps the sheet open with the user's choices still in place.
        if (store() == noErr) sendParentCloseEvent(false);
        return noErr;
    case kMMApplyCommand:
        // What was applied is what a later Cancel goes back to.
        if (store() == noErr) TakeRestoreValues(mRange);
        return noErr;
    case kHICommandPaste:
        // Only a paste into the focused page field is checked; other pastes are left to the field.
        return RefuseFilteredPaste(parts.pageField, parts.pageFieldLimit);
    default:
        return eventNotHandledErr;
    }
}

ControlRef MMViewController::FocusedField(SInt32 fieldID) const
{
    ControlRef focus = nullptr;
    // Without a focus, or with the focus on any other control, the answer is null, so those keys
    // go on unchecked.
    if (!mWindow || GetKeyboardFocus(mWindow, &focus) != noErr || !focus) return nullptr;
    return focus == FindControl(fieldID) ? focus : nullptr;
}

bool MMViewController::FitsField(ControlRef field, CFStringRef text, size_t maxBytes)
{
    CFRef<CFStringRef> current(CopyFieldText(field));
    CFRef<CFMutableStringRef> result(CFStringCreateMutableCopy(kCFAllocatorDefault, 0, current.get()));
    ControlEditTextSelectionRec selection{};
    GetControlData(field, kControlEntireControl, kControlEditTextSelectionTag, sizeof(selection), &selection, nullptr);
    CFIndex length = CFStringGetLength(result.get());
    // If reading the selection fails it stays 0..0, and the text is inserted at the start.
    // Clamping keeps a stale selection inside the text.
    CFIndex start = std::clamp<CFIndex>(selection.selStart, 0, length);
    CFIndex end = std::clamp<CFIndex>(selection.selEnd, start, length);
    CFStringReplace(result.get(), CFRangeMake(start, end - start), text);
    std::string bytes;
    // Example: "12" with the caret at 2, typing "3" with maxBytes 2, gives "123", which is 3
    // bytes, so the answer is false.
    return GetUTF8Text(result.get(), bytes, maxBytes);
}

OSStatus MMViewController::RefuseKeyPastLimit(EventRef event, SInt32 fieldID, size_t maxBytes)
{
    // A field with no limit of its own (npos) is never looked up, so every key passes.
    ControlRef field = maxBytes == std::string::npos ? nullptr : FocusedField(fieldID);
    UniChar typed[8] = {};
    ByteCount size = 0;
    // At most eight UTF-16 units are read; an event that carries no text is passed on.
    if (!field || GetEventParameter(event, kEventParamTextInputSendText, typeUnicodeText, nullptr, sizeof(typed),
                                    &size, typed) != noErr ||
        size < sizeof(UniChar))
        return eventNotHandledErr;
    // Command keys and the editing keys (backspace, arrows, tab, return) add no text.
    EventRef key = nullptr;
    UInt32 modifiers = 0;
    if (GetEventParameter(event, kEventParamTextInputSendKeyboardEvent, typeEventRef, nullptr, sizeof(key), nullptr,
                          &key) == noErr &&
        key)
        GetEventParameter(key, kEventParamKeyModifiers, typeUInt32, nullptr, sizeof(modifiers), nullptr, &modifiers);
    // modifiers stays 0 when the raw keyboard event is missing, so then only the character
    // decides.
    if ((modifiers & cmdKey) || typed[0] < 0x20 || typed[0] == 0x7F) return eventNotHandledErr;
    // size is in bytes, and each UniChar takes two.
    CFRef<CFStringRef> text(CFStringCreateWithCharacters(kCFAllocatorDefault, typed, CFIndex(size / sizeof(UniChar))));
    if (FitsField(field, text.get(), maxBytes)) return eventNotHandledErr;
    SysBeep(1);
    // noErr takes the key, so the field never inserts it.
    return noErr;
}

OSStatus MMViewController::RefuseFilteredPaste(SInt32 fieldID, size_t maxBytes)
{
    ControlRef field = FocusedField(fieldID);
    ScrapRef scrap = nullptr;
    Size size = 0;
    // Only the scrap's plain-text flavor is checked; a paste with no text, or with an empty one,
    // is left to the field.
    if (!field || GetCurrentScrap(&scrap) != noErr || GetScrapFlavorSize(scrap, kScrapFlavorTypeText, &size) != noErr ||
        size <= 0)
        return eventNotHandledErr;
    std::vector<char> bytes(size_t(size), 0);
    if (GetScrapFlavorData(scrap, kScrapFlavorTypeText, &size, bytes.data()) != noErr) return eventNotHandledErr;
    // size now holds the number of bytes actually copied, so the vector is trimmed to it.
    bytes.resize(size_t(size));
    // Each byte must pass the same filter as a typed key. Example: "1-3" passes, but "1, 3" fails
    // on its space.
    bool passes = std::all_of(bytes.begin(), bytes.end(), [](char c) {
        SInt16 charCode = static_cast<unsigned char>(c);
        return NumericKeyFilterProcPtr(nullptr, nullptr, &charCode, nullptr) == kControlKeyFilterPassKey;
    });
    // The bytes are read in the application's text encoding; bytes that don't convert give null,
    // and the paste is refused.
    CFRef<CFStringRef> text(CFStringCreateWithBytes(kCFAllocatorDefault, reinterpret_cast<const UInt8*>(bytes.data()),
                                                    CFIndex(bytes.size()), GetApplicationTextEncoding(), false));
    // Both checks must pass; any failure beeps and swallows the whole paste.
    if (passes && text && FitsField(field, text.get(), maxBytes)) return eventNotHandledErr;
    SysBeep(1);
    return noErr;
}

// ---- Popups ----

int MMViewController::populateControlsPane(ControlRef pane)
{
    // Without a range nothing is made, and mPopups keeps whatever it held.
    return mRange ? populateControlsPaneWithModel(pane, mRange, mPopups) : 0;
}

int MMViewController::populateControlsPaneWithModel(ControlRef pane, MMDataModel* range,
                                                    std::vector<ControlRef>& popups, MMPopupSide side)
{
    // popups is cleared first, so an early return leaves it empty.
    popups.clear();
    if (!pane || !range || !mWindow) return 0;
    int count = range->GetNumPPDControls();
    // The hit handler is installed once per view; later calls on the same window reuse it.
    if (!mPopupHandler)
        InstallWindowEventHandler(mWindow, NewEventHandlerUPP(ViewEventHandler), std::size(kHitEvents), kHitEvents,
                                  this, &mPopupHandler);
    // Example: 1 control gives 0, 3 give 100, 5 or more give 150, and none gives -50.
    int height = count < kPopupsPerColumn ? 50 * count - 50 : 150;
    Rect paneBounds{};
    GetControlBounds(pane, &paneBounds);
    // The first row sits 30 pixels below the pane's top plus mPopupOffset, so mPopupOffset pixels
    // stay free above the popups.
    const SInt16 firstTop = SInt16(paneBounds.top + mPopupOffset + 30);
    Rect rect{firstTop, kFirstColumnLeft, SInt16(firstTop + kPopupHeight), SInt16(kFirstColumnLeft + kPopupWidth)};
    // Slots are made for every control up front, so each popup's index matches its control's index
    // even where a popup can't be made.
    popups.assign(size_t(count), nullptr);
    for (int i = 0; i < count; ++i) {
        ControlRef popup = createMenu(range->GetPPDControl(i), rect, pane, range, i);
        if (popup) {
            ControlID id{kMMWindowSignature, MMPopupID(side, i)};
            SetControlID(popup, &id);
        }
        popups[size_t(i)] = popup;
        // After the fifth popup (index 4) the rect jumps to the top of the second column;
        // otherwise it steps down 30 pixels.
        if (i == kPopupsPerColumn - 1)
            rect = {firstTop, kSecondColumnLeft, SInt16(firstTop + kPopupHeight),
                    SInt16(kSecondColumnLeft + kPopupWidth)};
        else
            OffsetRect(&rect, 0, kPopupSpacing);
    }
    // Stored values are shown only when the range holds saved ones; otherwise each popup keeps its
    // initial item.
    if (range->GetNumSavedValues() > 0) updateMenuSettings(range, popups);
    // The constraint set is made only after every popup exists.
    if (mController) mController->CreateNewConstraintSet(range);
    return height;
}

ControlRef MMViewController::createMenu(PPDXControl* control, const Rect& rect, ControlRef pane, MMDataModel* range,
                                        int index)
{
    // Any other kind of control gets no popup and leaves a null slot.
    if (!control || (control->Type() != kPopupControl && control->Type() != kBooleanControl)) return nullptr;
    MenuRef menu = nullptr;
    // UniqueID picks a 'MENU' ID that is not in use.
    if (CreateNewMenu(UniqueID('MENU'), 0, &menu) != noErr || !menu) return nullptr;
    if (!FillMenu(control, menu)) {
        DisposeMenu(menu);
        return nullptr;
    }
    // initial stays at this value only for the cover control without the item; every other popup
    // starts on its Document Default item.
    SInt32 initial = kCoverPrintingStart;
    // The cover's own popup starts without the item, but a range that holds that value keeps it:
    // shown as it is, and stored as it was unless the user chooses otherwise.
    if (!control->Keyword() || std::strcmp(control->Keyword(), kCoverPrinting) != 0 ||
        HoldsDocumentDefault(range, index)) {
        // With output format kMMKeyValueLines the last item reads the host's "Preserve Document
        // Setting"; otherwise it reads the plug-in's "Document Default", or an empty title when no
        // text is found.
        bool preserve = mController && mController->GetOutputFormat() == kMMKeyValueLines;
        CFRef<CFStringRef> text(preserve ? CopyHostLocalizedString(CFSTR("Preserve Document Setting"))
                                : mController ? mController->GetPluginLocalizedString(CFSTR("Document Default"))
                                              : nullptr);
        AppendMenuItemTextWithCFString(menu, text ? text.get() : CFSTR(""), 0, 0, nullptr);
        initial = SInt32(CountMenuItems(menu));
        // The item is last, so its position is the item count (example: three options put it at
        // 4). The range keeps that position so StorePopups and ProcessMenuHit can turn the choice
        // into kMMDocumentDefault.
        range->SetDefDocPosition(index, initial);
    }
    ControlRef popup = nullptr;
    // Until the popup owns the menu, every failure disposes of the menu here.
    if (CreatePopupButtonControl(mWindow, &rect, control->CFStringUserName(), -12345, true, kPopupTitleWidth,
                                 teFlushLeft, normal, &popup) != noErr ||
        !popup) {
        DisposeMenu(menu);
        return nullptr;
    }
    // The popup takes the menu's reference over.
    SetControlData(popup, kControlEntireControl, kControlPopupButtonOwnedMenuRefTag, sizeof(menu), &menu);
    // The maximum is the item count, which ShowValue reads to find the Document Default item.
    SetControl32BitMaximum(popup, SInt32(CountMenuItems(menu)));
    SetControl32BitValue(popup, initial);
    // Without a pane the popup stays at the window's top level.
    if (pane) EmbedControl(popup, pane);
    return popup;
}

void MMViewController::updateMenuSettings(MMDataModel* range, const std::vector<ControlRef>& popups)
{
    // ShowValue skips null popups and values the range doesn't hold.
    for (size_t i = 0; i < popups.size(); ++i) ShowValue(range, int(i), popups[i]);
}

void MMViewController::UpdateTheseControls(MMDataModel* range, std::vector<int> indices)
{
    // Only the view's own range has popups here, so indices for any other range are ignored.
    std::vector<ControlRef> popups = GetControlArrayForModel(range);
    for (int i : indices)
        if (i >= 0 && size_t(i) < popups.size()) ShowValue(range, i, popups[size_t(i)]);
}

std::vector<ControlRef> MMViewController::GetControlArrayForModel(MMDataModel* range)
{
    return range && range == mRange ? mPopups : std::vector<ControlRef>{};
}

OSStatus MMViewController::ProcessMenuHit(EventRef, ControlRef popup)
{
    // A null control, or one that is not among this view's popups, is left to other handlers.
    auto found = popup ? std::find(mPopups.begin(), mPopups.end(), popup) : mPopups.end();
    if (found == mPopups.end() || !mRange) return eventNotHandledErr;
    int i = int(found - mPopups.begin());
    int value = GetControl32BitValue(popup);
    // The choice becomes kMMDocumentDefault when it matches the item position the range recorded.
    mRange->SetControlValue(i, value == mRange->GetDefDocPosition(i) ? kMMDocumentDefault : value);
    // The entry controller is told of the choice as a single field, made of the control's name and
    // its selection, along with this view.
    std::vector<MMField> choice{{mRange->GetControlName(i, false), mRange->GetControlSelection(i)}};
    if (mController) mController->CheckPPDChoice(&choice, this);
    return noErr;
}

OSStatus MMViewController::ViewEventHandler(EventHandlerCallRef, EventRef event, void* userData)
{
    auto* self = static_cast<MMViewController*>(userData);
    ControlRef control = EventControl(event);
    // Anything other than a control hit that names a control is passed on.
    if (GetEventClass(event) != kEventClassControl || GetEventKind(event) != kEventControlHit || !control)
        return eventNotHandledErr;
    return self->ProcessMenuHit(event, control);
}

EventTargetRef MMViewController::GetMainWindowTarget()
{
    return mWindow ? GetWindowEventTarget(mWindow) : nullptr;
}

void MMViewController::sendParentCloseEvent(bool restore)
{
    // Values are put back before the message goes out, so the range is already restored when the
    // parent receives it.
    if (restore && mRange) PutBackRestoreValues(mRange);
    EventTargetRef target = mParent ? mParent->GetMainWindowTarget() : nullptr;
    EventRef event = nullptr;
    // Without a parent window nothing is posted, and the sheet stays where it is.
    if (!target || CreateEvent(kCFAllocatorDefault, kMMCloseEventClass, kMMCloseEventKind, GetCurrentEventTime(),
                               kEventAttributeNone, &event) != noErr)
        return;
    // The parent deletes the sheet this names when the event arrives.
    MMViewController* self = this;
    // The view's own address travels as the parameter, and kEventParamPostTarget sends the event
    // to the parent's window.
    SetEventParameter(event, kMMSheetParam, typeVoidPtr, sizeof(self), &self);
    SetEventParameter(event, kEventParamPostTarget, typeEventTargetRef, sizeof(target), &target);
    // Posting rather than sending lets the sheet's current handler return before the parent
    // deletes the sheet.
    PostEventToQueue(GetMainEventQueue(), event, kEventPriorityStandard);
    // The queue holds its own reference, so this one is released at once.
    ReleaseEvent(event);
}
