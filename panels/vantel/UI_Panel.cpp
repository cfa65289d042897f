// Building, showing and resetting the pane, and its event routines.
#include "UI_Panel.h"

#include "VantelData.h"

#include "NumericField.h"
#include "PDE/PDEBundle.h"
#include "PDE/PDEUtilities.h"

#include <algorithm>
#include <iterator>

namespace {

// The controls of the table whose titles are localized (the unit group's buttons apart).
struct LocalizedTitle
{
    // The ControlID number within kVantelSignature.
    SInt32 id;
    // The localization key passed to PDEBundle::GetLocalizedCFString.
    CFStringRef key;
};
// CacheOneControl applies every entry whose id matches. The four range fields kVnFrontRangeMin to
// +3 share two keys: the first two take "FrontRange" and the last two "BackRange".
const LocalizedTitle kTitles[] = {
    {kVnAlignBox, CFSTR("Align front and back images")},
    {kVnFrontLabel, CFSTR("Front")},
    {kVnBackLabel, CFSTR("Back")},
    {kVnDefaults, CFSTR("Defaults")},
    {kVnUnitsLabel, CFSTR("Units")},
    {kVnEnableBox, CFSTR("Enable Vantel")},
    {kVnFrontRangeMin, CFSTR("FrontRange")},
    {kVnFrontRangeMin + 1, CFSTR("FrontRange")},
    {kVnFrontRangeMin + 2, CFSTR("BackRange")},
    {kVnFrontRangeMin + 3, CFSTR("BackRange")},
};

// The events the single window handler installed by Show receives.
const EventTypeSpec kPaneEvents[] = {
    {kEventClassControl, kEventControlHit},
    {kEventClassControl, kEventControlClick},
    {kEventClassControl, kEventControlSetFocusPart},
    {kEventClassCommand, kEventCommandProcess},
};

// The press-and-hold repeat of the page arrows.
constexpr EventTimerInterval kHoldDelay = 0.5;
// The timer first fires 0.5 s after a page-arrow press, then every 0.1 s until tracking ends.
constexpr EventTimerInterval kHoldInterval = 0.1;

// The unit group's buttons, numbered from 1.
const CFStringRef kUnitTitles[] = {CFSTR("Points"), CFSTR("Inches"), CFSTR("MM")};

// Eight ids from kVnFrontUp. The code treats ids below kVnBackUp as front-page arrows and turns
// (id - kVnFrontUp) % 4 + 1 into a direction from 1 to 4.
bool IsPageArrow(SInt32 id) { return id >= kVnFrontUp && id < kVnFrontUp + 8; }
// Four ids from kVnFrontXArrows, whose offset from it is used as the offset index (kFrontX through
// kBackY).
bool IsLittleArrow(SInt32 id) { return id >= kVnFrontXArrows && id < kVnFrontXArrows + 4; }

// Answers 0 for a null control, a failed lookup or another signature, so callers' id range checks
// reject such controls.
SInt32 IdOf(ControlRef control)
{
    ControlID id{};
    if (!control || GetControlID(control, &id) != noErr || id.signature != kVantelSignature) return 0;
    return id.id;
}

// The first rectangle replaces to outright. BuildUI seeds to with the pane bounds, so those bounds
// survive only when no control is merged.
void UnionInto(Rect& to, const Rect& r, bool& first)
{
    if (first) {
        to = r;
        first = false;
        return;
    }
    to.top = std::min(to.top, r.top);
    to.left = std::min(to.left, r.left);
    to.bottom = std::max(to.bottom, r.bottom);
    to.right = std::max(to.right, r.right);
}

// A null control is ignored, which lets callers pass ControlOf for controls that were never
// cached.
void SetEnabled(ControlRef control, bool enable)
{
    if (!control) return;
    if (enable)
        EnableControl(control);
    else
        DisableControl(control);
}

}  // namespace

// Both UPPs are made here and disposed of only in the destructor, because cached controls hold
// them for the pane's whole life.
UI_Panel::UI_Panel(IBNibRef nib, ControlRef userPane, VantelData* data, CFBundleRef bundle)
    : mData(data),
      mWindow(GetControlOwner(userPane)),
      mEventHandlerUPP(nullptr),
      mActionUPP(NewControlActionUPP(ArrowActionProcPtr)),
      mWindowHandler(nullptr),
      mKeyFilterUPP(NewControlKeyFilterUPP(NumericKeyFilterProcPtr)),
      mUserPane(userPane),
      mControls{},
      mDefaultButton(nullptr),
      mFocus(nullptr),
      mPortrait(true),
      mBuilt(false),
      mBundle(bundle),
      mStatus(noErr),
      mTimer(nullptr),
      mHoldPage(0),
      mHoldDirection(0)
{
    // mBuilt records whether the NIB content was merged.
    mBuilt = BuildUI(nib);
}

UI_Panel::~UI_Panel()
{
    // The hold timer goes first so it can't fire into a pane that is being torn down.
    if (mTimer) RemoveEventLoopTimer(mTimer);
    RemoveHandlers();
    // The controls stay in the dialog's pane: nothing of theirs may lead back to this pane.
    ClearControlCallbacks();
    DisposeControlActionUPP(mActionUPP);
    DisposeControlKeyFilterUPP(mKeyFilterUPP);
}

bool UI_Panel::BuildUI(IBNibRef nib)
{
    Rect paneBounds{};
    GetControlBounds(mUserPane, &paneBounds);
    WindowRef window = nullptr;
    mStatus = CreateWindowFromNib(nib, CFSTR("Vantel"), &window);
    if (mStatus != noErr || !window) return false;
    Rect unionRect = paneBounds;
    bool merged = MergeEmbedUI(window, mUserPane, unionRect);
    if (merged) {
        // The pane is grown to the merged controls' union plus 20 pixels below it.
        unionRect.bottom += 20;
        SetControlBounds(mUserPane, &unionRect);
        ArrangeArrows();
    }
    // The controls have already been moved into the pane, so the emptied NIB window can be
    // disposed of.
    DisposeWindow(window);
    return merged;
}

bool UI_Panel::MergeEmbedUI(WindowRef window, ControlRef userPane, Rect& unionRect)
{
    ControlRef root = nullptr;
    if (GetRootControl(window, &root) != noErr) return false;
    bool first = true;
    UInt32 count = 0;
    // Each pass takes subcontrol 1, because embedding moves it out of the root and the count
    // shrinks; the loop ends when the root is empty.
    while (CountSubControls(root, &count) == noErr && count > 0) {
        ControlRef next = nullptr, control = nullptr;
        Rect bounds{};
        if (GetIndexedSubControl(root, 1, &next) != noErr) return false;
        // Placed as the window's content centred in the pane (the NIB's controls are all visible,
        // so the frame showing them changes nothing). A control that can't be moved over would
        // stay first in the window for ever.
        if ((mStatus = MyEmbedControl(window, userPane, next, &control)) != noErr) return false;
        UnionInto(unionRect, *GetControlBounds(control, &bounds), first);
        CacheOneControl(control);
        UInt32 subCount = 0;
        CountSubControls(control, &subCount);
        // Direct subcontrols are walked from last to first; their bounds widen the union and those
        // with pane ids are cached.
        for (UInt32 i = subCount; i >= 1; --i) {
            ControlRef sub = nullptr;
            if (GetIndexedSubControl(control, i, &sub) != noErr) continue;
            UnionInto(unionRect, *GetControlBounds(sub, &bounds), first);
            CacheOneControl(sub);
        }
    }
    // Ids not reached by the two-level walk are looked up in the pane's window by id.
    for (SInt32 id = kVnFirstID; id <= kVnLastID; ++id) {
        if (ControlOf(id)) continue;
        ControlID controlID{kVantelSignature, id};
        ControlRef control = nullptr;
        if (GetControlByID(mWindow, &controlID, &control) == noErr) CacheOneControl(control);
    }
    for (int i = 0; i < kOffsetCount; ++i) {
        for (ControlRef field : {Field(i), ControlOf(kVnFrontRangeMin + i)})
            if (field)
                SetControlData(field, kControlEntireControl, kControlEditTextKeyFilterTag, sizeof(mKeyFilterUPP),
                               &mKeyFilterUPP);
    }
    // Ranges and values are set only after every control has been cached, since both go through
    // ControlOf.
    SetInitialValues();
    return true;
}

void UI_Panel::CacheOneControl(ControlRef control)
{
    // Out-of-range ids are not cached, titled or given callbacks.
    SInt32 id = IdOf(control);
    if (id < kVnFirstID || id > kVnLastID) return;
    mControls[id - kVnFirstID] = control;
    // The reference points back at the pane; the arrow action and the key filter recover it from
    // there.
    SetControlReference(control, SRefCon(this));
    for (const LocalizedTitle& title : kTitles) {
        if (title.id != id) continue;
        if (CFStringRef text = PDEBundle::GetLocalizedCFString(title.key, mBundle)) {
            SetControlTitleWithCFString(control, text);
            CFRelease(text);
        }
    }
    if (IsLittleArrow(id) || IsPageArrow(id)) SetControlAction(control, mActionUPP);
    if (id == kVnUnitGroup) LocalizeRadioGroup(control);
}

void UI_Panel::LocalizeRadioGroup(ControlRef group)
{
    // Buttons 1 to 3 take kUnitTitles[0] to [2]; a missing button is skipped.
    for (UInt16 i = 1; i <= 3; ++i) {
        ControlRef button = nullptr;
        if (GetIndexedSubControl(group, i, &button) != noErr) continue;
        if (CFStringRef text = PDEBundle::GetLocalizedCFString(kUnitTitles[i - 1], mBundle)) {
            SetControlTitleWithCFString(button, text);
            CFRelease(text);
        }
    }
}

int UI_Panel::FieldIndex(ControlRef control) const
{
    // A null control never matches, even where a field is missing.
    for (int i = 0; i < kOffsetCount; ++i)
        if (control && control == Field(i)) return i;
    return -1;
}

void UI_Panel::SetInitialValues()
{
    if (!mData) return;
    for (int i = 0; i < kOffsetCount; ++i) {
        if (ControlRef arrows = Arrows(i)) {
            // Each arrow control's range is the data's own bounds for the same offset index.
            SetControl32BitMaximum(arrows, SInt32(mData->GetMaxAtIndex(i)));
            SetControl32BitMinimum(arrows, SInt32(mData->GetMinAtIndex(i)));
        }
    }
    ResetUIFromCurrentData();
}

void UI_Panel::ResetUI(VantelData* data)
{
    mData = data;
    SetInitialValues();
}

void UI_Panel::ResetUIFromCurrentData()
{
    if (!mData) return;
    for (int i = 0; i < kOffsetCount; ++i) {
        SetFieldText(Field(i), mData->OffsetText(i));
        SetFieldText(ControlOf(kVnFrontRangeMin + i), mData->RangeText(i));
        // The arrow's value is the integer read from the offset text. CFStringGetIntValue drops
        // any fractional part, so "12.5" gives 12.
        if (ControlRef arrows = Arrows(i); arrows && mData->OffsetText(i))
            SetControl32BitValue(arrows, CFStringGetIntValue(mData->OffsetText(i)));
    }
    if (ControlRef align = ControlOf(kVnAlignBox)) SetControl32BitValue(align, mData->Align() ? 1 : 0);
    if (ControlRef units = ControlOf(kVnUnitGroup)) SetControl32BitValue(units, mData->Units());
    if (ControlRef enable = ControlOf(kVnEnableBox)) {
        // The enable box is shown only when the data reports the flag as present, though its value
        // is set either way.
        SetControlVisibility(enable, mData->FlagPresent(), false);
        SetControl32BitValue(enable, mData->Enabled() ? 1 : 0);
    }
    EnableForState();
}

void UI_Panel::EnableForState()
{
    bool on = mData->Enabled();
    EnableAlignUnitsDefaults(on);
    EnableFrontPageControls(on);
    // Back-page controls need the feature on and alignment off, since aligned back offsets follow
    // the front ones.
    EnableBackPageControls(on && !mData->Align());
}

void UI_Panel::EnableFrontPageControls(bool enable)
{
    // Front-page controls are offset fields and little arrows 0 and 1, plus page arrows kVnFrontUp
    // to +3. Back-page controls are indexes 2 and 3 and kVnBackUp to +3.
    for (SInt32 id : {kVnFrontXField, kVnFrontXField + 1, kVnFrontXArrows, kVnFrontXArrows + 1})
        SetEnabled(ControlOf(id), enable);
    for (SInt32 id = kVnFrontUp; id < kVnFrontUp + 4; ++id) SetEnabled(ControlOf(id), enable);
}

void UI_Panel::EnableBackPageControls(bool enable)
{
    for (SInt32 id : {kVnFrontXField + 2, kVnFrontXField + 3, kVnFrontXArrows + 2, kVnFrontXArrows + 3})
        SetEnabled(ControlOf(id), enable);
    for (SInt32 id = kVnBackUp; id < kVnBackUp + 4; ++id) SetEnabled(ControlOf(id), enable);
}

void UI_Panel::EnableAlignUnitsDefaults(bool enable)
{
    for (SInt32 id : {kVnAlignBox, kVnUnitGroup, kVnDefaults}) SetEnabled(ControlOf(id), enable);
}

void UI_Panel::Show()
{
    // One handler on the window sees every control's events once, as they pass up from the
    // control; a second one on the controls would treat each event twice.
    if (!mWindowHandler) {
        // The UPP is made alongside the handler here and released by RemoveHandlers, so Show after
        // Hide installs afresh.
        mEventHandlerUPP = NewEventHandlerUPP(EventHandler);
        mStatus = InstallWindowEventHandler(mWindow, mEventHandlerUPP, std::size(kPaneEvents), kPaneEvents,
                                            this, &mWindowHandler);
    }
    // Cached so that ProcessControlClick can tell a click on the default button.
    GetWindowDefaultButton(mWindow, &mDefaultButton);
    DrawTiffImages();
}

void UI_Panel::Hide()
{
    // Settings are checked before they are committed.
    ValidateUISettings();
    // What the user entered stays in the data: the next Show starts from it.
    CommitUserChanges();
    // Removing the handler stops the pane from reacting while it is hidden; EventHandler also
    // checks mWindowHandler.
    RemoveHandlers();
}

void UI_Panel::RemoveHandlers()
{
    if (mWindowHandler) RemoveEventHandler(mWindowHandler);
    mWindowHandler = nullptr;
    if (mEventHandlerUPP) DisposeEventHandlerUPP(mEventHandlerUPP);
    mEventHandlerUPP = nullptr;
}

void UI_Panel::ClearControlCallbacks()
{
    ControlKeyFilterUPP none = nullptr;
    for (ControlRef control : mControls) {
        if (!control) continue;
        SInt32 id = IdOf(control);
        // Cleared for every cached control, so a stray callback finds no pane.
        SetControlReference(control, 0);
        if (IsLittleArrow(id) || IsPageArrow(id)) SetControlAction(control, nullptr);
        // The id test covers the offset fields and every cached id from kVnFrontRangeMin upward.
        if ((id >= kVnFrontXField && id < kVnFrontXField + kOffsetCount) || id >= kVnFrontRangeMin)
            SetControlData(control, kControlEntireControl, kControlEditTextKeyFilterTag, sizeof(none), &none);
    }
}

OSStatus UI_Panel::EventHandler(EventHandlerCallRef call, EventRef event, void* userData)
{
    auto* self = static_cast<UI_Panel*>(userData);
    // Events arriving after RemoveHandlers, or while there is no data, pass on untouched.
    if (!self->mWindowHandler || !self->mData) return eventNotHandledErr;
    if (GetEventClass(event) == kEventClassCommand) {
        HICommand command{};
        self->mStatus = GetEventParameter(event, kEventParamDirectObject, typeHICommand, nullptr, sizeof(command),
                                          nullptr, &command);
        // Paste is the only command the pane takes; anything else goes on to other handlers.
        if (self->mStatus != noErr || command.commandID != kHICommandPaste) return eventNotHandledErr;
        ControlRef focus = nullptr;
        GetKeyboardFocus(self->mWindow, &focus);
        SInt32 id = IdOf(focus);
        // Only the pane's own fields take pasted numbers.
        if (self->FieldIndex(focus) < 0 && (id < kVnFrontRangeMin || id > kVnLastID)) return eventNotHandledErr;
        self->DoPaste();
        return noErr;
    }
    if (GetEventClass(event) != kEventClassControl) return eventNotHandledErr;
    ControlRef control = nullptr;
    self->mStatus =
        GetEventParameter(event, kEventParamDirectObject, typeControlRef, nullptr, sizeof(control), nullptr, &control);
    if (self->mStatus != noErr) return eventNotHandledErr;
    switch (GetEventKind(event)) {
    case kEventControlHit:
        // Each routine answers its own status, which decides whether the event goes on to the
        // standard handling.
        return self->ProcessControlHit(control);
    case kEventControlClick:
        return self->ProcessControlClick(call, event, control);
    case kEventControlSetFocusPart:
        return self->ProcessControlLoseFocus(event, control);
    default:
        return eventNotHandledErr;
    }
}

OSStatus UI_Panel::ProcessControlHit(ControlRef control)
{
    // The unit group's current value is recorded on every hit, before the hit is examined.
    if (ControlRef units = ControlOf(kVnUnitGroup)) mData->SetUnitsAtLastHit(GetControl32BitValue(units));
    SInt32 id = IdOf(control);
    ValidateUISettings();
    switch (id) {
    case kVnAlignBox: {
        bool on = GetControl32BitValue(control) != 0;
        // The initial alignment runs before the data's align flag changes.
        if (on) DoInitialAlignment();
        mData->SetAlign(on);
        EnableBackPageControls(!on);
        return noErr;
    }
    case kVnUnitGroup: {
        SInt32 units = GetControl32BitValue(control);
        SInt32 old = mData->Units();
        // Only a valid unit that differs from the stored one converts the displayed offsets, from
        // old to the new unit.
        if (units >= kVantelPoints && units <= kVantelMM && units != old) {
            mData->setUnitsIndex(units);
            ConvertOffsetDisplays(old, units);
        }
        return noErr;
    }
    case kVnDefaults:
        // Defaults clears alignment, enables both pages, returns to the data's previous units and
        // resets the offsets, in that order.
        SetControl32BitValue(ControlOf(kVnAlignBox), 0);
        mData->SetAlign(false);
        EnableFrontPageControls(true);
        EnableBackPageControls(true);
        mData->setUnitsIndex(mData->PreviousUnits());
        SetControl32BitValue(ControlOf(kVnUnitGroup), mData->Units());
        SetOffsetsToDefaults();
        return noErr;
    case kVnEnableBox:
        mData->SetEnabled(GetControl32BitValue(control) != 0);
        EnableForState();
        return noErr;
    default:
        return eventNotHandledErr;
    }
}

OSStatus UI_Panel::ProcessControlClick(EventHandlerCallRef call, EventRef event, ControlRef control)
{
    if (control && control == mDefaultButton) return HandlePrintHit();
    SInt32 id = IdOf(control);
    if (!IsPageArrow(id)) return eventNotHandledErr;
    // Page 1 is front and page 2 is back. For example, id kVnFrontUp + 2 gives page 1 and
    // direction 3.
    mHoldPage = id < kVnBackUp ? 1 : 2;
    mHoldDirection = (id - kVnFrontUp) % 4 + 1;
    if (!mTimer)
        InstallEventLoopTimer(GetMainEventLoop(), kHoldDelay, kHoldInterval, TimerMouseDownAction, this, &mTimer);
    // The standard handling tracks the mouse until release while the timer repeats the move; the
    // timer is removed once it returns.
    CallNextEventHandler(call, event);
    if (mTimer) RemoveEventLoopTimer(mTimer);
    mTimer = nullptr;
    return noErr;
}

// When ValidateUISettings answers true, the click goes on to the button's standard handling;
// otherwise the handler absorbs it.
OSStatus UI_Panel::HandlePrintHit() { return ValidateUISettings() ? OSStatus(eventNotHandledErr) : OSStatus(noErr); }

void UI_Panel::TimerMouseDownAction(EventLoopTimerRef timer, void* userData)
{
    auto* self = static_cast<UI_Panel*>(userData);
    // The timer keeps repeating while MoveOffset answers true; once it answers false, the timer
    // removes itself and clears mTimer.
    if (self->mData && self->MoveOffset(self->mHoldPage, self->mHoldDirection)) return;
    RemoveEventLoopTimer(timer);
    self->mTimer = nullptr;
}

void UI_Panel::ArrowActionProcPtr(ControlRef control, ControlPartCode part)
{
    auto* self = reinterpret_cast<UI_Panel*>(GetControlReference(control));
    if (!self || !self->mData) return;
    SInt32 id = IdOf(control);
    if (IsLittleArrow(id)) {
        // Typed field text is committed first, so the move starts from what the user entered.
        self->CommitUserChanges();
        int index = id - kVnFrontXArrows;
        bool x = index == kFrontX || index == kBackX;
        bool down = part == kControlDownButtonPart;
        // X offsets move left or right and Y offsets down or up. For example, a press on the down
        // part of the kBackX arrows moves page 2 kLeft.
        int direction = x ? (down ? kLeft : kRight) : (down ? kDown : kUp);
        self->MoveOffset(index < kBackX ? 1 : 2, direction);
    } else if (IsPageArrow(id)) {
        self->MoveOffset(id < kVnBackUp ? 1 : 2, (id - kVnFrontUp) % 4 + 1);
    }
}

ControlKeyFilterResult UI_Panel::NumericKeyFilterProcPtr(ControlRef control, SInt16*, SInt16* charCode,
                                                         EventModifiers*)
{
    auto* self = reinterpret_cast<UI_Panel*>(GetControlReference(control));
    SInt16 c = *charCode;
    if (IsNumberKey(c)) return kControlKeyFilterPassKey;
    int index = self && self->mData ? self->FieldIndex(control) : -1;
    // In an offset field, codes 30 and 31 move the offset (up or right for 30, down or left for
    // 31) and are blocked, so no text is inserted.
    if (index >= 0 && (c == 30 || c == 31)) {
        bool x = index == kFrontX || index == kBackX;
        int direction = c == 30 ? (x ? kRight : kUp) : (x ? kLeft : kDown);
        self->MoveOffset(index < kBackX ? 1 : 2, direction);
        return kControlKeyFilterBlockKey;
    }
    if (IsCaretKey(c)) return kControlKeyFilterPassKey;
    // A character the field does not take is refused aloud, never dropped without a word.
    SysBeep(1);
    return kControlKeyFilterBlockKey;
}

void UI_Panel::DoPaste()
{
    ControlRef field = nullptr;
    GetKeyboardFocus(mWindow, &field);
    int index = FieldIndex(field);
    // A range field uses the front X bounds for its first two ids and the back X bounds for the
    // others.
    if (index < 0) index = IdOf(field) < kVnFrontRangeMin + 2 ? kFrontX : kBackX;
    CFStringRef result = nullptr;
    double value = 0;
    switch (ReadPastedNumber(field, result, value)) {
    case PastedNumber::kNotANumber:
        ShowValueErr(CFSTR("Value is not a number."), index);
        break;
    case PastedNumber::kTooLong:
        ShowValueErr(CFSTR("Value is out of range."), index);
        break;
    case PastedNumber::kNumber:
        // An in-range number goes into the field, and the result string is released only on this
        // path.
        if (value >= mData->GetMinAtIndex(index) && value <= mData->GetMaxAtIndex(index)) {
            SetFieldText(field, result);
            Draw1Control(field);
        } else {
            ShowValueErr(CFSTR("Value is out of range."), index);
        }
        CFRelease(result);
        break;
    }
}

OSStatus UI_Panel::ProcessControlLoseFocus(EventRef event, ControlRef control)
{
    int index = FieldIndex(control);
    if (index < 0) return eventNotHandledErr;
    ControlPartCode part = kControlFocusNoPart;
    mStatus = GetEventParameter(event, kEventParamControlPart, typeControlPartCode, nullptr, sizeof(part), nullptr,
                                &part);
    // Losing focus settles the field's text through LeaveField. Gaining focus records the field in
    // mFocus, which CommitUserChanges reads.
    if (part == kControlFocusNoPart || part == kControlFocusNextPart) {
        if (mFocus == control) mFocus = nullptr;
        LeaveField(index);
    } else {
        mFocus = control;
    }
    // Answers not handled, so the standard focus change still happens.
    return eventNotHandledErr;
}

void UI_Panel::CommitUserChanges()
{
    if (!mData) return;
    // The focused field is settled first, so its pending text is what gets read below.
    if (int index = FieldIndex(mFocus); index >= 0) LeaveField(index);
    CFStringRef texts[kOffsetCount] = {};
    for (int i = 0; i < kOffsetCount; ++i) texts[i] = CopyFieldText(Field(i));
    mData->setFrontXString(texts[kFrontX]);
    mData->setFrontYString(texts[kFrontY]);
    mData->setBackXString(texts[kBackX]);
    mData->setBackYString(texts[kBackY]);
    for (int i = 0; i < kOffsetCount; ++i) {
        if (texts[i]) CFRelease(texts[i]);
        // The array is reused: each offset text is released before the range field at the same
        // index takes its slot.
        texts[i] = CopyFieldText(ControlOf(kVnFrontRangeMin + i));
    }
    // Range slots 0 to 3 are front min, front max, back min and back max.
    mData->setFrontRangeMinBoxStr(texts[0]);
    mData->setFrontRangeMaxBoxStr(texts[1]);
    mData->setBackRangeMinBoxStr(texts[2]);
    mData->setBackRangeMaxBoxStr(texts[3]);
    for (CFStringRef text : texts)
        if (text) CFRelease(text);
    // Units, alignment and the enable flag are taken from the controls as they stand.
    if (ControlRef units = ControlOf(kVnUnitGroup)) mData->setUnitsIndex(GetControl32BitValue(units));
    if (ControlRef align = ControlOf(kVnAlignBox)) mData->SetAlign(GetControl32BitValue(align) != 0);
    if (ControlRef enable = ControlOf(kVnEnableBox)) mData->SetEnabled(GetControl32BitValue(enable) != 0);
}
