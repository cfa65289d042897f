#include "UI_RangeControl.h"

#include "ControlUtils.h"
#include "CustomCarbonEvent.h"
#include "NumericField.h"
#include "PPDObjects/Controls/PPDXRangeControl.h"

#include <Platform/CFRef.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <iterator>

using platform::CFRef;

namespace {

constexpr double kMillimetresPerInch = 25.4;

// On the edit field and the arrows.
const EventTypeSpec kControlEvents[] = {
    {kEventClassControl, kEventControlSetFocusPart},
    {kEventClassCommand, kEventCommandProcess},
};
// On the window.
const EventTypeSpec kWindowEvents[] = {
    {kEventClassControl, kEventControlHit},
    {kEventClassControl, kEventControlClick},
};

ControlRef FindControl(WindowRef window, OSType signature, unsigned long id)
{
    ControlID controlID{signature, SInt32(id)};
    ControlRef control = nullptr;
    return GetControlByID(window, &controlID, &control) == noErr ? control : nullptr;
}

// The whole part of a value, held within 32 bits (a range value, an arrows value).
SInt32 WholeNumber(double value)
{
    if (std::isnan(value)) return 0;
    return SInt32(std::clamp(value, double(INT32_MIN), double(INT32_MAX)));
}

}  // namespace

UI_RangeControl::UI_RangeControl(WindowRef window, unsigned long id, PPDXRangeControl* range, CFStringRef text,
                                 ConversionUnitType unit)
    : mEdited(false),
      mHandlerUPP(NewEventHandlerUPP(EventHandler)),
      mActionUPP(NewControlActionUPP(ArrowAction)),
      mKeyFilterUPP(NewControlKeyFilterUPP(KeyFilter)),
      mEditHandler(nullptr),
      mArrowsHandler(nullptr),
      mWindowHandler(nullptr),
      mTitle(FindControl(window, kRowTitleSignature, id)),
      mEdit(FindControl(window, kRowEditSignature, id)),
      mArrows(FindControl(window, kRowArrowsSignature, id)),
      mWindow(window),
      mValid(false),
      mInstalled(false),
      mRange(range),
      mBaseUnit(unit),
      mDisplayUnit(unit)
{
    if (mTitle && mEdit && mArrows) mValid = InitializeRange(text);
}

UI_RangeControl::~UI_RangeControl()
{
    RemoveHandlers();
    DisposeEventHandlerUPP(mHandlerUPP);
    DisposeControlActionUPP(mActionUPP);
    DisposeControlKeyFilterUPP(mKeyFilterUPP);
}

bool UI_RangeControl::InitializeRange(CFStringRef text)
{
    if (!mRange || !mTitle || !mEdit || !mArrows) return false;
    CFMutableStringRef title = CFStringCreateMutable(kCFAllocatorDefault, 0);
    if (CFStringRef name = mRange->CFStringUserName()) CFStringAppend(title, name);
    CFStringAppend(title, CFSTR(": "));
    ControlUtils::SetControlTitle(mTitle, title);
    CFRelease(title);
    // The window description keeps the rows hidden until a range control is bound to them.
    for (ControlRef control : {mTitle, mEdit, mArrows}) SetControlVisibility(control, true, false);
    SetControlReference(mEdit, SRefCon(this));
    SetControlReference(mArrows, SRefCon(this));
    SetArrowLimits();
    double value = 0;
    SetTextDoubleValue(ReadNumber(text, value) ? value : RangeValueInDisplayUnit());
    if (!mInstalled) mInstalled = InstallHandlers();
    return mInstalled;
}

bool UI_RangeControl::InstallHandlers()
{
    SetControlAction(mArrows, mActionUPP);
    bool installed = SetControlData(mEdit, kControlEntireControl, kControlEditTextKeyFilterTag,
                                    sizeof(mKeyFilterUPP), &mKeyFilterUPP) == noErr &&
                     InstallControlEventHandler(mEdit, mHandlerUPP, std::size(kControlEvents), kControlEvents,
                                                this, &mEditHandler) == noErr &&
                     InstallControlEventHandler(mArrows, mHandlerUPP, std::size(kControlEvents), kControlEvents,
                                                this, &mArrowsHandler) == noErr &&
                     InstallWindowEventHandler(mWindow, mHandlerUPP, std::size(kWindowEvents), kWindowEvents,
                                               this, &mWindowHandler) == noErr;
    // Half installed is not installed: a later attempt starts from nothing.
    if (!installed) RemoveHandlers();
    return installed;
}

void UI_RangeControl::RemoveHandlers()
{
    for (EventHandlerRef* handler : {&mEditHandler, &mArrowsHandler, &mWindowHandler}) {
        if (*handler) RemoveEventHandler(*handler);
        *handler = nullptr;
    }
    // The controls may outlive the row: nothing of theirs may lead back to it.
    ControlKeyFilterUPP none = nullptr;
    SetControlData(mEdit, kControlEntireControl, kControlEditTextKeyFilterTag, sizeof(none), &none);
    SetControlAction(mArrows, nullptr);
    SetControlReference(mEdit, 0);
    SetControlReference(mArrows, 0);
}

void UI_RangeControl::ResetControl(PPDXRangeControl* range, ConversionUnitType unit)
{
    mRange = range;
    // Shown straight in the unit, not converted from a text of another one.
    mDisplayUnit = unit;
    mValid = false;
    mEdited = false;
    mValid = InitializeRange(nullptr);
}

double UI_RangeControl::InDisplayUnit(SInt32 limit) const
{
    if (mDisplayUnit == mBaseUnit) return limit;
    return mDisplayUnit == kUnitInches ? limit / kMillimetresPerInch : limit;
}

double UI_RangeControl::MinimumInDisplayUnit() const { return InDisplayUnit(mRange ? mRange->MinVal() : 0); }

double UI_RangeControl::MaximumInDisplayUnit() const { return InDisplayUnit(mRange ? mRange->MaxVal() : 0); }

void UI_RangeControl::SetArrowLimits()
{
    if (!mRange) return;
    SInt32 minimum = mRange->MinVal(), maximum = mRange->MaxVal();
    if (mDisplayUnit == kUnitInches) {
        minimum = SInt32(minimum / kMillimetresPerInch);
        maximum = SInt32(maximum / kMillimetresPerInch) + 1;
    }
    SetControl32BitMaximum(mArrows, maximum);
    SetControl32BitMinimum(mArrows, minimum);
}

void UI_RangeControl::SetTextDoubleValue(double value)
{
    if (mDisplayUnit == kUnitMillimetres || mDisplayUnit == kUnitInches)
        value = std::clamp(value, MinimumInDisplayUnit(), std::max(MinimumInDisplayUnit(), MaximumInDisplayUnit()));
    // Rounded as the summary shows the value; any hundredth of an inch stands for the same
    // millimetre it came from.
    value = std::round(value * 100) / 100;
    CFRef<CFStringRef> text(CreateHundredthsText(value));
    SetFieldText(mEdit, text.get());
    SetControl32BitValue(mArrows, WholeNumber(value));
    Draw1Control(mEdit);
    Draw1Control(mArrows);
}

void UI_RangeControl::SetConversionUnit(ConversionUnitType unit)
{
    if (unit == mDisplayUnit) return;
    // What the user entered goes in (corrected to a limit when beyond one) in the unit it was
    // entered in.
    Leave();
    mDisplayUnit = unit;
    SetArrowLimits();
    // The value the range holds, not a conversion of the text: going to inches and back neither
    // changes nor drifts, and the field keeps showing what prints.
    if (mRange) SetTextDoubleValue(RangeValueInDisplayUnit());
}

double UI_RangeControl::RangeValueInDisplayUnit() const
{
    return ConvertLength(mRange->GetValue(), LengthUnitOf(mBaseUnit), LengthUnitOf(mDisplayUnit));
}

void UI_RangeControl::CommitValue()
{
    if (!mRange || !mEdited) return;
    double value = 0;
    switch (ReadEntry(value)) {
    case Entry::kNotANumber:
        Refuse();
        return;
    case Entry::kNumber:
        mRange->SetValue(InRangeUnit(value));
        break;
    case Entry::kEmpty:
        // An emptied field is no value: the range keeps what it held.
        break;
    }
    mEdited = false;
    // The value that prints, after the range clamped and stepped it.
    SetTextDoubleValue(RangeValueInDisplayUnit());
}

SInt32 UI_RangeControl::InRangeUnit(double value) const
{
    // Rounding, not cutting: a value shown in inches comes back as the millimetres it stands for.
    if (mDisplayUnit == kUnitInches) return WholeNumber(std::round(value * kMillimetresPerInch));
    return WholeNumber(value);
}

int UI_RangeControl::Beyond(double value) const
{
    if (!mRange) return 0;
    SInt32 entered = InRangeUnit(value);
    return entered > mRange->MaxVal() ? 1 : entered < mRange->MinVal() ? -1 : 0;
}

UI_RangeControl::Entry UI_RangeControl::ReadEntry(double& value) const
{
    CFRef<CFStringRef> text(CopyFieldText(mEdit));
    if (!text || CFStringGetLength(text.get()) == 0) return Entry::kEmpty;
    return ReadNumber(text.get(), value) ? Entry::kNumber : Entry::kNotANumber;
}

UI_RangeControl::Check UI_RangeControl::CheckLimits()
{
    double value = 0;
    switch (ReadEntry(value)) {
    case Entry::kEmpty:
        return Check::kNoText;
    case Entry::kNotANumber:
        Refuse();
        return Check::kReplaced;
    case Entry::kNumber:
        break;
    }
    int beyond = Beyond(value);
    if (beyond == 0) return Check::kWithin;
    if (mDisplayUnit == kUnitMillimetres || mDisplayUnit == kUnitInches)
        SetTextDoubleValue(beyond > 0 ? MaximumInDisplayUnit() : MinimumInDisplayUnit());
    SignalOutOfRange();
    return Check::kReplaced;
}

void UI_RangeControl::Refuse()
{
    mEdited = false;
    if (mRange) SetTextDoubleValue(RangeValueInDisplayUnit());
    SignalOutOfRange();
}

void UI_RangeControl::SignalOutOfRange()
{
    SysBeep(1);
    HICommand command{};
    command.commandID = kOutOfRangeCommand;
    CustomCarbonEvent(command, mWindow, kEventClassCommand, kEventCommandProcess).send(nullptr, 2);
}

bool UI_RangeControl::DoPaste()
{
    CFStringRef pasted = nullptr;
    double value = 0;
    if (ReadPastedNumber(mEdit, pasted, value) != PastedNumber::kNumber) {
        SignalOutOfRange();
        return false;
    }
    CFRef<CFStringRef> text(pasted);
    if (Beyond(value) == 0) {
        SetFieldText(mEdit, text.get());
        Draw1Control(mEdit);
        mEdited = true;
        return true;
    }
    // The field keeps what it held, as a paste that is no number does.
    SignalOutOfRange();
    return false;
}

bool UI_RangeControl::ProcessActionClick(ControlRef control, ControlPartCode part)
{
    if (!mRange || control != mArrows) return false;
    ControlRef focus = nullptr;
    if (GetKeyboardFocus(mWindow, &focus) != noErr || focus != mEdit)
        SetKeyboardFocus(mWindow, mEdit, kControlEditTextPart);
    // What the user entered goes in first, as when the field is left; a text refused, or one
    // beyond a limit (held at the limit), is told and goes no further.
    if (mEdited && Leave()) return true;
    // The range's own step in its own unit, whatever unit the field shows (0 steps every
    // millimetre, as the range takes them all). A step beyond a limit is refused: the range keeps
    // its value, the last step inside.
    SInt64 step = std::max<SInt64>(1, std::abs(SInt64(mRange->Increment())));
    SInt64 target = SInt64(mRange->GetValue()) + (part == kControlDownButtonPart ? -step : step);
    bool beyond = target > mRange->MaxVal() || target < mRange->MinVal();
    if (!beyond) mRange->SetValue(SInt32(target));
    SetTextDoubleValue(RangeValueInDisplayUnit());
    if (beyond) SignalOutOfRange();
    return true;
}

OSStatus UI_RangeControl::EventHandler(EventHandlerCallRef, EventRef event, void* userData)
{
    return static_cast<UI_RangeControl*>(userData)->HandleEvent(event);
}

OSStatus UI_RangeControl::HandleEvent(EventRef event)
{
    // A hidden pane (another panel shown) or a detached row leaves every event alone.
    if (!mValid || !mRange || !IsControlVisible(mEdit)) return eventNotHandledErr;
    if (GetEventClass(event) == kEventClassCommand) {
        HICommand command{};
        if (GetEventParameter(event, kEventParamDirectObject, typeHICommand, nullptr, sizeof(command), nullptr,
                              &command) != noErr ||
            command.commandID != kHICommandPaste)
            return eventNotHandledErr;
        DoPaste();
        return noErr;
    }
    ControlRef control = nullptr;
    if (GetEventClass(event) != kEventClassControl ||
        GetEventParameter(event, kEventParamDirectObject, typeControlRef, nullptr, sizeof(control), nullptr,
                          &control) != noErr)
        return eventNotHandledErr;
    switch (GetEventKind(event)) {
    case kEventControlSetFocusPart: {
        ControlPartCode part = kControlFocusNoPart;
        GetEventParameter(event, kEventParamControlPart, typeControlPartCode, nullptr, sizeof(part), nullptr, &part);
        if (control == mEdit && (part == kControlFocusNoPart || part == kControlFocusNextPart)) Leave();
        return eventNotHandledErr;
    }
    case kEventControlHit:
        if (control == mEdit || control == mArrows || control == mTitle) return noErr;
        return LeaveForElsewhere();
    case kEventControlClick:
        // A click elsewhere leaves a field the user changed; one on the field itself does not.
        if (!mEdited || control == mEdit) return eventNotHandledErr;
        return LeaveForElsewhere();
    default:
        return eventNotHandledErr;
    }
}

OSStatus UI_RangeControl::LeaveForElsewhere()
{
    // A click or hit elsewhere: a value that had to be corrected stops it.
    if (Leave()) return noErr;
    return eventNotHandledErr;
}

bool UI_RangeControl::Leave()
{
    if (!mRange) return false;
    bool replaced = CheckLimits() == Check::kReplaced;
    CommitValue();
    return replaced;
}

void UI_RangeControl::ArrowAction(ControlRef control, ControlPartCode part)
{
    if (auto* row = reinterpret_cast<UI_RangeControl*>(GetControlReference(control)))
        row->ProcessActionClick(control, part);
}

ControlKeyFilterResult UI_RangeControl::KeyFilter(ControlRef control, SInt16*, SInt16* charCode, EventModifiers*)
{
    // The caret keys change no text.
    if (IsCaretKey(*charCode)) return kControlKeyFilterPassKey;
    if (!IsNumberKey(*charCode)) {
        // A character the field does not take is refused aloud, never dropped without a word.
        SysBeep(1);
        return kControlKeyFilterBlockKey;
    }
    if (auto* row = reinterpret_cast<UI_RangeControl*>(GetControlReference(control))) row->mEdited = true;
    return kControlKeyFilterPassKey;
}
