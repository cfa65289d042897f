// The pane's values: moving, clamping, mirroring, unit conversion, defaults, and the pages.
#include "UI_Panel.h"

#include "VantelData.h"
#include "VantelKeys.h"

#include "LengthUnits.h"
#include "NumericField.h"
#include "PDE/PDEBundle.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

namespace {

// -value without a negative zero, which would show as "-0.00".
double Negated(double value) { return 0.0 - value; }

// Whether two values show the same at hundredths.
bool SameHundredths(double a, double b) { return std::round(a * 100) == std::round(b * 100); }

// The alert of ShowValueErr is up (one for the whole process).
bool gValueAlertShowing = false;

// A text whose sign is turned around: "-" removed, or put in front unless the number is 0.
CFStringRef CopyNegated(CFStringRef text)
{
    CFMutableStringRef negated = CFStringCreateMutableCopy(kCFAllocatorDefault, 0, text);
    while (CFStringGetLength(negated) > 0 && CFStringGetCharacterAtIndex(negated, 0) == ' ')
        CFStringDelete(negated, CFRangeMake(0, 1));
    if (CFStringHasPrefix(negated, CFSTR("-")))
        CFStringDelete(negated, CFRangeMake(0, 1));
    else if (NumberOrZero(negated) != 0)
        CFStringInsert(negated, 0, CFSTR("-"));
    return negated;
}

}  // namespace

double UI_Panel::FieldValue(int index)
{
    double stored = mData->Stored(index);
    return stored != kVantelUnset ? stored : FieldNumber(Field(index));
}

bool UI_Panel::MoveOffset(int page, int direction)
{
    if (!mData) return false;
    // A text typed into the field with the focus counts, as when the field is left.
    if (int focused = FieldIndex(mFocus); focused >= 0) LeaveField(focused);
    bool align = GetControl32BitValue(ControlOf(kVnAlignBox)) != 0;
    bool x = direction == kLeft || direction == kRight;
    int index = (page == 1 ? kFrontX : kBackX) + (x ? 0 : 1);
    int partnerIndex = index ^ 2;
    ControlRef field = Field(index);
    ControlRef partner = align ? Field(partnerIndex) : nullptr;
    if (mFocus != field && (!partner || mFocus != partner) && field)
        SetKeyboardFocus(mWindow, field, kControlEditTextPart);

    // In hundredths of a point, the range's own unit: from what the field sends one step on, to
    // what the range holds there.
    SInt64 step = mData->StepHundredths(index);
    if (direction == kDown || direction == kLeft) step = -step;
    const VantelData::Range& range = mData->RangeOf(index);
    double start = mData->Stored(index) != kVantelUnset ? mData->Stored(index) : FieldNumber(field);
    SInt32 from = mData->InHundredths(start);
    // A value off the range's steps (a number kept as typed) moves from the step its text sends.
    if (mData->SteppedOffset(index, from) != from) {
        CFStringRef text = CopyFieldText(field);
        from = mData->SentOffset(index, text);
        if (text) CFRelease(text);
    }
    SInt64 target = SInt64(from) + step;
    SInt64 held = std::clamp<SInt64>(target, range.minimum, range.maximum);
    // Only a step that would show beyond the limit is worth an alert.
    if (held != target && !SameHundredths(mData->GetValueInCurrentUnits(target / 100.0),
                                          mData->GetValueInCurrentUnits(held / 100.0)))
        ShowValueErr(CFSTR("Value is out of range."), index);
    SInt32 sent = mData->SteppedOffset(index, SInt32(held));
    double value = mData->InCurrentUnits(sent);
    SetTextDoubleValue(&mData->Stored(index), field, value);
    // What the field shows, so that leaving it keeps the stored value's precision.
    mData->LastShown(index) = FieldNumber(field);
    if (partner) SetTextDoubleValue(nullptr, partner, x ? Negated(value) : value);
    if (ControlRef arrows = Arrows(index)) SetControl32BitValue(arrows, SInt32(value));
    if (ControlRef arrows = align ? Arrows(partnerIndex) : nullptr) SetControl32BitValue(arrows, SInt32(value));
    SInt64 next = sent + step;
    return next >= range.minimum && next <= range.maximum && mData->SteppedOffset(index, SInt32(next)) != sent;
}

bool UI_Panel::ValidateUISettings()
{
    if (!mData) return true;
    // Each field with its stored value: a text typed since is what the field then stores, so that a
    // change of unit that follows converts it, not the value before it.
    for (int i = 0; i < kOffsetCount; ++i)
        if (!ClampControlWithinLimits(&mData->Stored(i), Field(i), i)) return false;
    return true;
}

bool UI_Panel::ClampControlWithinLimits(double* stored, ControlRef field, int index)
{
    CFStringRef text = CopyFieldText(field);
    if (!text) return false;
    double typed = 0;
    // An emptied field is 0, as any text of that number; any other text must be a number whole.
    bool refused = CFStringGetLength(text) > 0 && !ReadNumber(text, typed);
    bool exactZero = CFStringCompare(text, CFSTR("0"), 0) == kCFCompareEqualTo;
    CFRelease(text);
    if (refused) {
        SetFieldText(field, CFSTR("0"));
        Draw1Control(field);
        // The field holds 0 now; a value stored before is no longer what it shows.
        if (stored && *stored != kVantelUnset) *stored = 0;
        mData->LastShown(index) = 0;
        ShowAsCommitted(field, index);
        ShowValueErr(CFSTR("Value is not a number."), index);
        return false;
    }
    if (typed == 0 && !exactZero) {
        SetFieldText(field, CFSTR("0"));
        Draw1Control(field);
    }

    // Which value is tested: the full-precision stored one while the text still shows it.
    double& lastShown = mData->LastShown(index);
    SInt32& editUnits = mData->EditUnits(index);
    // A stored value that was never set is no value to test.
    bool haveStored = stored && *stored != kVantelUnset;
    double tested = typed;
    bool takeTyped = false;
    if (editUnits != mData->DisplayUnits()) {
        bool agrees =
            haveStored && (SameHundredths(typed, *stored) || std::trunc(typed * 100) == std::trunc(*stored * 100));
        if (agrees)
            tested = editUnits == mData->UnitsAtLastHit() ? typed : *stored;
        else {
            takeTyped = true;
            editUnits = mData->DisplayUnits();
        }
    } else if (typed == lastShown) {
        if (haveStored) tested = *stored;
    } else {
        takeTyped = true;
    }
    if (takeTyped) {
        if (stored) *stored = typed;
        lastShown = typed;
    }

    double maximum = mData->GetMaxAtIndex(index), minimum = mData->GetMinAtIndex(index);
    long hundredths = std::lround(tested * 100);
    if (hundredths <= std::lround(maximum * 100) && hundredths >= std::lround(minimum * 100)) {
        double limit = tested > maximum ? maximum : tested < minimum ? minimum : tested;
        if (limit != tested) {
            if (stored) *stored = limit;
            lastShown = limit;
        }
        ShowAsCommitted(field, index);
        return true;
    }
    double limit = std::round((tested > maximum ? maximum : minimum) * 100) / 100;
    SetTextDoubleValue(stored, field, limit);
    // A limit off the range's steps shows the step it sends.
    ShowAsCommitted(field, index);
    ShowValueErr(CFSTR("Value is out of range."), index);
    return false;
}

void UI_Panel::ShowAsCommitted(ControlRef field, int index)
{
    CFStringRef text = CopyFieldText(field);
    if (!text) return;
    double sent = mData->InCurrentUnits(mData->SentOffset(index, text));
    CFStringRef committed = CreateHundredthsText(sent);
    double shown = NumberOrZero(committed);
    // A text that reads as the same number stays as typed ("0.5", "0"), and the stored value keeps
    // its precision for a change of unit.
    if (shown != NumberOrZero(text)) {
        SetFieldText(field, committed);
        Draw1Control(field);
        mData->LastShown(index) = shown;
        mData->Stored(index) = sent;
    }
    CFRelease(committed);
    CFRelease(text);
}

void UI_Panel::LeaveField(int index)
{
    ControlRef field = Field(index);
    ClampControlWithinLimits(&mData->Stored(index), field, index);
    int partnerIndex = index ^ 2;
    ControlRef partner = Field(partnerIndex);
    if (GetControl32BitValue(ControlOf(kVnAlignBox)) == 0 || !partner) return;
    CFStringRef text = CopyFieldText(field);
    if (!text) return;
    bool x = index == kFrontX || index == kBackX;
    CFStringRef shown = x ? CopyNegated(text) : CFStringCreateCopy(kCFAllocatorDefault, text);
    SetFieldText(partner, shown);
    Draw1Control(partner);
    // A value never set stays unset in the partner too.
    double stored = mData->Stored(index);
    mData->Stored(partnerIndex) = stored == kVantelUnset ? kVantelUnset : x ? Negated(stored) : stored;
    CFRelease(shown);
    CFRelease(text);
}

void UI_Panel::SetTextDoubleValue(double* stored, ControlRef field, double value)
{
    if (stored) *stored = value;
    double shown = value;
    if (int index = FieldIndex(field); index >= 0 && SameHundredths(value, mData->LastShown(index)))
        shown = mData->LastShown(index);
    CFStringRef text = CreateHundredthsText(shown);
    SetFieldText(field, text);
    CFRelease(text);
    if (field) Draw1Control(field);
}

void UI_Panel::MultiplyTextField(double* stored, ControlRef field, SInt32 fromUnits, SInt32 toUnits)
{
    double value = stored && *stored != kVantelUnset ? *stored : FieldNumber(field);
    if (value != 0)
        SetTextDoubleValue(stored, field, ConvertLength(value, VantelLengthUnit(fromUnits), VantelLengthUnit(toUnits)));
}

void UI_Panel::ConvertOffsetDisplays(int fromUnits, int toUnits)
{
    for (int i = 0; i < kOffsetCount; ++i) {
        MultiplyTextField(&mData->Stored(i), Field(i), fromUnits, toUnits);
        ShowAsCommitted(Field(i), i);
    }
    for (int i = 0; i < 4; ++i) {
        ControlRef box = ControlOf(kVnFrontRangeMin + i);
        if (toUnits == kVantelPoints) {
            // Points are the ranges' own unit: shown exactly, not through rounded texts.
            CFStringRef text = nullptr;
            VantelData::GenerateRangeString(mData->GetDefaultAtIndex(4 + i), &text);
            SetFieldText(box, text);
            CFRelease(text);
            if (box) Draw1Control(box);
        } else {
            MultiplyTextField(nullptr, box, fromUnits, toUnits);
        }
    }
}

void UI_Panel::DoInitialAlignment()
{
    double frontX = FieldValue(kFrontX), backX = FieldValue(kBackX);
    double frontY = FieldValue(kFrontY), backY = FieldValue(kBackY);
    if (frontX != 0)
        SetTextDoubleValue(&mData->Stored(kBackX), Field(kBackX), Negated(frontX));
    else
        SetTextDoubleValue(&mData->Stored(kFrontX), Field(kFrontX), Negated(backX));
    if (frontY != 0)
        SetTextDoubleValue(&mData->Stored(kBackY), Field(kBackY), frontY);
    else
        SetTextDoubleValue(&mData->Stored(kFrontY), Field(kFrontY), backY);
}

void UI_Panel::SetOffsetsToDefaults()
{
    for (int i = 0; i < kOffsetCount; ++i) {
        // The PPD's default in the unit, as the range holds it.
        double value = mData->InCurrentUnits(mData->SteppedOffset(i, mData->RangeOf(i).defaultValue));
        SetTextDoubleValue(&mData->Stored(i), Field(i), value);
        mData->LastShown(i) = FieldNumber(Field(i));
        ShowAsCommitted(Field(i), i);
        if (ControlRef arrows = Arrows(i)) SetControl32BitValue(arrows, SInt32(value));
    }
    for (int i = 0; i < 4; ++i) {
        CFStringRef text = nullptr;
        VantelData::GenerateRangeString(mData->GetDefaultAtIndex(4 + i), &text);
        SetFieldText(ControlOf(kVnFrontRangeMin + i), text);
        CFRelease(text);
    }
    mData->SetDisplayedLimits();
}

void UI_Panel::ShowValueErr(CFStringRef problem, int index)
{
    if (gValueAlertShowing) return;
    CFMutableStringRef message = CFStringCreateMutable(kCFAllocatorDefault, 0);
    AppendLocalized(message, CFSTR("PDE Panel Title"));
    CFStringAppend(message, CFSTR(": "));
    AppendLocalized(message, problem);
    // The explanation says what the field takes, in the unit it shows.
    CFStringRef format = PDEBundle::GetLocalizedCFString(CFSTR("Enter a value from %.2f to %.2f %@."));
    CFStringRef units = mData->unitsString();
    CFStringRef explanation =
        format && units ? CFStringCreateWithFormat(kCFAllocatorDefault, nullptr, format, mData->GetMinAtIndex(index),
                                                   mData->GetMaxAtIndex(index), units)
                        : nullptr;
    if (units) CFRelease(units);
    if (format) CFRelease(format);
    DialogRef alert = nullptr;
    if (CreateStandardAlert(kAlertCautionAlert, message, explanation, nullptr, &alert) == noErr) {
        gValueAlertShowing = true;
        DialogItemIndex hit = 0;
        RunStandardAlert(alert, nullptr, &hit);
        gValueAlertShowing = false;
    }
    if (explanation) CFRelease(explanation);
    CFRelease(message);
}

void UI_Panel::DrawTiffImages()
{
    ShowOnePageIcon(mPortrait ? CFSTR("portrait_f") : CFSTR("landscape_f"), ControlOf(kVnFrontPicture));
    ShowOnePageIcon(mPortrait ? CFSTR("portrait_b") : CFSTR("landscape_b"), ControlOf(kVnBackPicture));
    ArrangeArrows();
}

void UI_Panel::ShowOnePageIcon(CFStringRef name, ControlRef picture)
{
    if (!picture) return;
    CFURLRef url = CFBundleCopyResourceURL(mBundle, name, CFSTR("tif"), nullptr);
    if (!url) return;
    CFURLRef absolute = CFURLCopyAbsoluteURL(url);
    CFRelease(url);
    char text[2001] = {};
    bool ok = absolute && CFStringGetCString(CFURLGetString(absolute), text, sizeof(text), kCFStringEncodingUTF8);
    if (absolute) CFRelease(absolute);
    if (!ok) return;
    Size size = Size(std::strlen(text) + 1);
    Handle dataRef = NewHandle(size);
    if (!dataRef) return;
    std::memcpy(*dataRef, text, size_t(size));
    GraphicsImportComponent importer = nullptr;
    if (GetGraphicsImporterForDataRef(dataRef, URLDataHandlerSubType, &importer) == noErr && importer) {
        Rect natural{}, old{};
        GraphicsImportGetNaturalBounds(importer, &natural);
        GetControlBounds(picture, &old);
        SInt16 width = SInt16(natural.right - natural.left), height = SInt16(natural.bottom - natural.top);
        SInt16 left = SInt16((old.left + old.right) / 2 - width / 2);
        Rect bounds{old.top, left, SInt16(old.top + height), SInt16(left + width)};
        SetControlBounds(picture, &bounds);
        GraphicsImportSetGWorld(importer, GetWindowPort(mWindow), nullptr);
        GraphicsImportSetGraphicsMode(importer, graphicsModeStraightAlpha, nullptr);
        GraphicsImportSetBoundsRect(importer, &bounds);
        GraphicsImportDraw(importer);
        CloseComponent(importer);
    }
    DisposeHandle(dataRef);
}

void UI_Panel::ArrangeArrows()
{
    for (int page = 0; page < 2; ++page) {
        ControlRef picture = ControlOf(kVnFrontPicture + page);
        if (!picture) continue;
        Rect p{};
        GetControlBounds(picture, &p);
        SInt16 centerH = SInt16((p.left + p.right) / 2), centerV = SInt16((p.top + p.bottom) / 2);
        ControlRef arrows[4];
        for (int k = 0; k < 4; ++k) arrows[k] = ControlOf((page == 0 ? kVnFrontUp : kVnBackUp) + k);
        Rect a{};
        if (arrows[0]) {
            GetControlBounds(arrows[0], &a);
            MoveControl(arrows[0], SInt16(centerH - (a.right - a.left) / 2), SInt16(p.top - 3 - (a.bottom - a.top)));
        }
        if (arrows[1]) {
            GetControlBounds(arrows[1], &a);
            MoveControl(arrows[1], SInt16(centerH - (a.right - a.left) / 2), SInt16(p.bottom + 2));
        }
        if (arrows[2]) {
            GetControlBounds(arrows[2], &a);
            MoveControl(arrows[2], SInt16(p.left - 2 - (a.right - a.left)), SInt16(centerV - (a.bottom - a.top) / 2));
        }
        if (arrows[3]) {
            GetControlBounds(arrows[3], &a);
            MoveControl(arrows[3], SInt16(p.right + 2), SInt16(centerV - (a.bottom - a.top) / 2));
        }
    }
}
