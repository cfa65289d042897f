/*
 * Holds one job's image-shift settings and ties them to the PPD, the print-settings ticket and the
 * job ticket. The constructor finds the first group that holds all four offset ranges, reads the
 * PPD's switch and default unit, and fills the range texts in that unit; mValid records whether
 * such a group was found. Offsets are kept as text in the current unit and turned into hundredths
 * of a point only when needed: SentOffset snaps a text to a range step, SetOffsetString stores
 * that step back as text, and OutPostscriptData sends it. RestoreNonPSSettings and
 * SaveNonPSSettings move the same seven keys in and out of the ticket.
 */
#include "VantelData.h"

#include "VantelKeys.h"

#include "InjectionSites.h"
#include "LengthUnits.h"
#include "NumericField.h"
#include "PDE/PDEBundle.h"
#include "PPDUtils/ImageUnitDefault.h"
#include "PPDObjects/Controls/PPDXBooleanControl.h"
#include "PPDObjects/Controls/PPDXPopupControl.h"
#include "PPDObjects/Controls/PPDXRangeControl.h"
#include "PPDObjects/PPDXControls.h"
#include "PPDObjects/PPDXGroup.h"
#include "PPDObjects/PPDXGroups.h"
#include "PPDX/QalPPD.h"
#include "PrinterUtils.h"
#include "QalJobTicket.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>

namespace {

// Display value = points x multiple.
constexpr double kPointsMultiple = 1.0;
constexpr double kInchesMultiple = 0.013888889;
constexpr double kMMMultiple = 0.352777778;

// The groups that may hold the image-shift controls, in the order they are tried.
const char* const kGroupNames[] = {"JxVantel", "JxFinishing", "JxLayout"};
// Indexed by VantelOffset, so kRangeKeywords[kBackX] is the back X keyword; AreControlsPresent
// fills mRanges in this same order.
const char* const kRangeKeywords[kOffsetCount] = {kImageFrontX, kImageFrontY, kImageBackX, kImageBackY};

// Retains the new text before releasing the old one, so putting into a slot the object it already
// holds never frees it in between; the slot ends up owning one reference.
void Replace(CFStringRef& slot, CFStringRef text)
{
    if (text) CFRetain(text);
    if (slot) CFRelease(slot);
    slot = text;
}

// Whether two values in a unit show as the same text at hundredths.
bool ShowSame(double a, double b)
{
    CFStringRef x = CreateHundredthsText(a), y = CreateHundredthsText(b);
    // Compares the formatted texts, not the numbers, so 0.0417 and 0.04 count as the same because
    // both print as 0.04.
    bool same = CFStringCompare(x, y, 0) == kCFCompareEqualTo;
    CFRelease(x);
    CFRelease(y);
    return same;
}

bool AddKeyword(QalJobTicket& jobTicket, PPDXControl* control)
{
    const char* keyword = control->Keyword();
    // Adds the bare keyword bytes without the terminating NUL, since the length comes from strlen.
    return jobTicket.Add(kFeatureKeywordSite, reinterpret_cast<const unsigned char*>(keyword), std::strlen(keyword));
}

// The panel's keys as a ticket holds them, each one present read whole.
struct SavedKeys
{
    // Indexed by VantelKeyIndex from kKeyImageFlag to kKeyUnits; an empty optional means the key
    // was not in the ticket.
    std::optional<SInt32> numbers[kKeyUnits + 1];  // switch, alignment, units
    CFStringRef offsets[kOffsetCount] = {};        // borrowed from the ticket
};

// Reads every key present; false as soon as one can't be what it claims.
bool ReadSavedKeys(PrintSettingsTicket& ticket, SavedKeys& keys)
{
    // The switch and the alignment are 1 or 0, the units one of the three.
    const SInt32 highest[] = {1, 1, kVantelMM}, lowest[] = {0, 0, kVantelPoints};
    // highest and lowest are indexed by the same key number, so the units key is held to
    // kVantelPoints through kVantelMM.
    for (int k = kKeyImageFlag; k <= kKeyUnits; ++k) {
        SInt32 value = 0;
        switch (ReadSavedNumber(ticket, VantelKey(VantelKeyIndex(k)), lowest[k], highest[k], value)) {
        case SavedItem::kMissing:
            break;
        case SavedItem::kTaken:
            keys.numbers[k] = value;
            break;
        // One malformed key fails the whole read, so a caller never applies part of a saved set.
        case SavedItem::kUnreadable:
            return false;
        }
    }
    for (int i = 0; i < kOffsetCount; ++i) {
        CFStringRef text = nullptr;
        OSStatus status = ticket.Get(VantelKey(VantelKeyIndex(kKeyFrontX + i)), text);
        // A missing offset leaves its slot null, and RestoreNonPSSettings then keeps the current
        // text for it.
        if (status == kPMKeyNotFound) continue;
        // An offset is the text of a number as the field showed it.
        double value = 0;
        // The parsed value only checks the text; the text itself is kept, so it is restored
        // exactly as it was saved.
        if (status != noErr || !ReadNumber(text, value)) return false;
        keys.offsets[i] = text;
    }
    return true;
}

}  // namespace

// Any value other than the inches and MM constants, 0 included, falls to points, matching the
// default of GetCurrentUnitsMultiple.
LengthUnit VantelLengthUnit(SInt32 units)
{
    switch (units) {
    case kVantelInches:
        return LengthUnit::kInches;
    case kVantelMM:
        return LengthUnit::kMillimetres;
    default:
        return LengthUnit::kPoints;
    }
}

VantelData::VantelData(QalPPD& ppd)
    : mDisplayUnits(kVantelPoints),
      mUnitsAtLastHit(0),
      mDisplayedLimits{},
      mRanges{},
      mOffsetText{},
      mRangeText{},
      mAlign(false),
      mFlagPresent(false),
      mEnabled(true),
      mUnits(kVantelPoints),
      mPreviousUnits(kVantelPoints),
      mSummaryIndex(0),
      mPPD(ppd),
      mValid(false)
{
    // Every offset starts as the text "0", even when no group is found, so the destructor and
    // OffsetText always meet a real string.
    for (int i = 0; i < kOffsetCount; ++i) {
        mLastShown[i] = mStored[i] = kVantelUnset;
        mEditUnits[i] = 0;
        mOffsetText[i] = CFStringCreateWithCString(kCFAllocatorDefault, "0", kCFStringEncodingUTF8);
    }
    // Without a group holding all four ranges the object stays invalid, with points as its unit
    // and no range texts.
    if (!FindGroup()) return;
    PPDXControls* controls = mPPD.GetControls();
    if (PPDXBooleanControl* flag = controls->FindBoolean(kImageFlag, true)) {
        mEnabled = flag->IsTrue();
        mFlagPresent = true;
    }
    SInt32 units = kVantelPoints;
    // The PPD's default image unit, points when it gives none, sets the current, previous and
    // displayed unit together.
    switch (DefaultImageUnit(mPPD, LengthUnit::kPoints)) {
    case LengthUnit::kMillimetres:
        units = kVantelMM;
        break;
    case LengthUnit::kInches:
        units = kVantelInches;
        break;
    case LengthUnit::kPoints:
        break;
    }
    mUnits = mPreviousUnits = mDisplayUnits = units;
    // Runs after the unit is set, since the range texts are formatted in it.
    SetRangesForUnits();
    mValid = true;
}

VantelData::~VantelData()
{
    for (CFStringRef text : mOffsetText)
        if (text) CFRelease(text);
    for (CFStringRef text : mRangeText)
        if (text) CFRelease(text);
}

bool VantelData::AreControlsPresent(PPDXRollDown* group)
{
    if (!group) return false;
    PPDXControls* controls = group->Controls();
    // A group with no control list counts as present and leaves mRanges as they were.
    if (!controls) return true;
    for (int i = 0; i < kOffsetCount; ++i) {
        PPDXRangeControl* range = controls->FindRangeControl(kRangeKeywords[i], true);
        // Returning here can leave earlier ranges filled from this group; a later candidate in
        // FindGroup overwrites all four when it matches.
        if (!range) return false;
        mRanges[i] = Range{range->MinVal(), range->MaxVal(), range->DefaultValue(), range->Increment()};
    }
    return true;
}

PPDXRollDown* VantelData::FindGroup()
{
    PPDXGroups* groups = mPPD.GetGroups();
    if (!groups) return nullptr;
    // Tries the names in order and stops at the first match, so a model with the ranges in two of
    // these groups uses the earlier name.
    for (const char* name : kGroupNames) {
        // A plain group or a scroll pane holds no controls of its own.
        auto* group = dynamic_cast<PPDXRollDown*>(groups->Find(name, true));
        if (AreControlsPresent(group)) return group;
    }
    return nullptr;
}

double VantelData::GetCurrentUnitsMultiple() const
{
    switch (mUnits) {
    case kVantelInches:
        return kInchesMultiple;
    case kVantelMM:
        return kMMMultiple;
    default:
        return kPointsMultiple;
    }
}

double VantelData::GetMinAtIndex(int index) const { return InCurrentUnits(mRanges[index].minimum); }

double VantelData::GetMaxAtIndex(int index) const { return InCurrentUnits(mRanges[index].maximum); }

double VantelData::GetDefaultAtIndex(int index) const
{
    SInt32 value = 0;
    // Indexes 4 to 7 reuse the X ranges' limits, so index 5 gives front X's maximum converted to
    // the current unit.
    switch (index) {
    case 0:
    case 1:
    case 2:
    case 3:
        value = mRanges[index].defaultValue;
        break;
    case 4:
        value = mRanges[kFrontX].minimum;
        break;
    case 5:
        value = mRanges[kFrontX].maximum;
        break;
    case 6:
        value = mRanges[kBackX].minimum;
        break;
    case 7:
        value = mRanges[kBackX].maximum;
        break;
    default:
        return 0;
    }
    return InCurrentUnits(value);
}

double VantelData::GetIncrementAtIndex(int index) const { return InCurrentUnits(StepHundredths(index)); }

SInt32 VantelData::StepHundredths(int index) const
{
    // An increment of 0 steps every hundredth, as the range takes every value then.
    const SInt64 increment = std::max<SInt64>(1, std::abs(SInt64(mRanges[index].increment)));
    // The hundredth of the unit the field shows, in hundredths of a point (a hair less, so that
    // 72.000001 of them is 72).
    const double shown = ConvertLength(0.01, VantelLengthUnit(mUnits), LengthUnit::kPoints) * 100 - 1e-6;
    // Traced for inches: a hundredth of an inch is 72 hundredths of a point, taken as 71.999999;
    // an increment of 25 gives ceil(2.88) = 3 steps, so 75, and an increment of 1 gives 72. In
    // points the shown hundredth is 0.999999, so every increment stays one step.
    const SInt64 count = std::max<SInt64>(1, SInt64(std::ceil(shown / double(increment))));
    // Held to 32 bits, since a large increment times the count can pass INT32_MAX.
    return SInt32(std::min<SInt64>(increment * count, INT32_MAX));
}

SInt32 VantelData::InHundredths(double value) const
{
    // Converts from the current unit to points, so 1 inch gives 72 points, that is 7200
    // hundredths.
    double points = ConvertLength(value, VantelLengthUnit(mUnits), LengthUnit::kPoints);
    // A huge number still ends within what the range control can take (it clamps it further).
    return SInt32(std::clamp(std::round(points * 100.0), double(INT32_MIN), double(INT32_MAX)));
}

SInt32 VantelData::GetOneOffsetInPoints(int index) const
{
    // An index outside 0 to 3 or a null text gives 0 rather than reading past mOffsetText.
    if (index < 0 || index >= kOffsetCount || !mOffsetText[index]) return 0;
    return InHundredths(NumberOrZero(mOffsetText[index]));
}

SInt32 VantelData::SteppedOffset(int index, SInt32 hundredths) const
{
    const Range& range = mRanges[index];
    return SteppedRangeValue(hundredths, range.minimum, range.maximum, range.increment);
}

SInt32 VantelData::SentOffset(int index, CFStringRef text) const
{
    const double number = NumberOrZero(text);
    const SInt32 hundredths = InHundredths(number);
    const SInt32 stepped = SteppedOffset(index, hundredths);
    // A number already on a step within the range is sent as is. Traced in inches with increment
    // 300 and limits of at least 0 and 300: text 0.04 gives 288, which SteppedOffset moves, so the
    // search below runs.
    if (stepped == hundredths) return stepped;
    // The steps on either side of the number, when within the range and shown as the text.
    const Range& range = mRanges[index];
    const SInt64 increment = std::max<SInt64>(1, std::abs(SInt64(range.increment)));
    const double exact = ConvertLength(number, VantelLengthUnit(mUnits), LengthUnit::kPoints) * 100;
    // Beyond one increment past either limit no neighbouring step can lie in the range, so the
    // clamped, stepped value stands.
    if (!(exact > double(range.minimum) - double(increment) && exact < double(range.maximum) + double(increment)))
        return stepped;
    // For 0.04 inches exact is 288 and below is 0; step 0 shows 0.00 and step 300 shows 0.04
    // (0.0417), so 300 is sent.
    const SInt64 below = SInt64(std::floor(exact / double(increment))) * increment;
    std::optional<SInt64> shown;
    for (SInt64 step : {below, below + increment}) {
        if (step < range.minimum || step > range.maximum || !ShowSame(InCurrentUnits(SInt32(step)), number)) continue;
        // When both neighbours show as the text, the one closer to the exact value wins; a tie
        // keeps the lower step.
        if (!shown || std::abs(double(step) - exact) < std::abs(double(*shown) - exact)) shown = step;
    }
    return shown ? SInt32(*shown) : stepped;
}

int VantelData::setUnitsIndex(int units)
{
    // Values outside 1 to 3 change nothing, and the answer is still units - 1.
    if (units >= kVantelPoints && units <= kVantelMM) mUnits = mDisplayUnits = units;
    return units - 1;
}

void VantelData::SetOffsetString(int index, CFStringRef text)
{
    // Stores the sent step reformatted, so the kept text is what OutPostscriptData sends; 0.04
    // inches becomes the text of 300 hundredths, which still reads 0.04.
    CFStringRef sent = CreateHundredthsText(InCurrentUnits(SentOffset(index, text)));
    if (mOffsetText[index]) CFRelease(mOffsetText[index]);
    mOffsetText[index] = sent;
}

void VantelData::SetRangeString(int index, CFStringRef text) { Replace(mRangeText[index], text); }

void VantelData::GenerateRangeString(double value, CFStringRef* text) { *text = CreateHundredthsText(value); }

void VantelData::SetDisplayedLimits()
{
    // Only the front X and back X limits are displayed; the Y ranges' limits are not shown.
    mDisplayedLimits[0] = GetMinAtIndex(kFrontX);
    mDisplayedLimits[1] = GetMaxAtIndex(kFrontX);
    mDisplayedLimits[2] = GetMinAtIndex(kBackX);
    mDisplayedLimits[3] = GetMaxAtIndex(kBackX);
}

void VantelData::SetRangesForUnits()
{
    SetDisplayedLimits();
    for (int i = 0; i < 4; ++i) {
        CFStringRef text = nullptr;
        GenerateRangeString(mDisplayedLimits[i], &text);
        SetRangeString(i, text);
        // SetRangeString has retained its own reference, so this drops the one GenerateRangeString
        // created.
        CFRelease(text);
    }
}

// Answers a new localized string that the caller must release, as ReportSummaryData does.
CFStringRef VantelData::unitsString() const
{
    switch (mUnits) {
    case kVantelPoints:
        return PDEBundle::GetLocalizedCFString(CFSTR("Points"));
    case kVantelInches:
        return PDEBundle::GetLocalizedCFString(CFSTR("Inches"));
    case kVantelMM:
        return PDEBundle::GetLocalizedCFString(CFSTR("MM"));
    default:
        return nullptr;
    }
}

bool VantelData::SavedSettingsReadable(PrintSettingsTicket& ticket)
{
    SavedKeys keys;
    // An invalid ticket counts as readable; the parsed keys are thrown away, since only the yes or
    // no answer matters.
    return !ticket.Valid() || ReadSavedKeys(ticket, keys);
}

OSStatus VantelData::RestoreNonPSSettings(PrintSettingsTicket* ticket)
{
    if (!ticket || !ticket->Valid()) return -1;
    SavedKeys keys;
    // Read whole or not at all: offsets are never read in a unit they were not saved in.
    if (!ReadSavedKeys(*ticket, keys)) return noErr;
    if (keys.numbers[kKeyImageFlag]) mEnabled = *keys.numbers[kKeyImageFlag] == 1;
    if (keys.numbers[kKeyFrontBackAlign]) mAlign = *keys.numbers[kKeyFrontBackAlign] == 1;
    // A restored unit shows the ranges in that unit.
    if (keys.numbers[kKeyUnits]) {
        // The unit is set before the offsets are copied, so each saved text stays paired with the
        // unit it was saved in.
        setUnitsIndex(*keys.numbers[kKeyUnits]);
        SetRangesForUnits();
    }
    for (int i = 0; i < kOffsetCount; ++i) {
        if (!keys.offsets[i]) continue;
        // Copied because keys.offsets are borrowed from the ticket and would not outlive it.
        CFStringRef copy = CFStringCreateCopy(kCFAllocatorDefault, keys.offsets[i]);
        if (mOffsetText[i]) CFRelease(mOffsetText[i]);
        mOffsetText[i] = copy;
    }
    return noErr;
}

OSStatus VantelData::SaveNonPSSettings(PrintSettingsTicket* ticket, CFStringRef clientID)
{
    if (!ticket || !ticket->Valid() || !clientID) return -1;
    // Indexed by VantelKeyIndex like the reading side, so units go out as 1 to 3, the range
    // ReadSavedKeys accepts back.
    const SInt32 numbers[] = {mEnabled ? 1 : 0, mAlign ? 1 : 0, mUnits};
    for (int k = kKeyImageFlag; k <= kKeyUnits; ++k)
        if (OSStatus status = ticket->Set(clientID, VantelKey(VantelKeyIndex(k)), numbers[k], false); status != noErr)
            return status;
    for (int i = 0; i < kOffsetCount; ++i)
        if (OSStatus status = ticket->Set(clientID, VantelKey(VantelKeyIndex(kKeyFrontX + i)), mOffsetText[i], false);
            status != noErr)
            return status;
    return noErr;
}

OSStatus VantelData::OutPostscriptData(QalJobTicket& jobTicket)
{
    if (!jobTicket.Valid()) return -50;
    // FindGroup runs again here and refreshes mRanges from the PPD before the offsets are stepped
    // against them.
    PPDXRollDown* group = FindGroup();
    if (!group) return -50;
    PPDXControls* controls = group->Controls();
    if (!controls) return noErr;

    // Without a switch control in the PPD, the offsets are always sent.
    if (mFlagPresent) {
        if (PPDXBooleanControl* flag = controls->FindBoolean(kImageFlag, true)) {
            AddKeyword(jobTicket, flag);
            flag->SetValue(mEnabled);
            jobTicket.Add(kFeaturePostScriptSite, flag);
            // The unit popup is sent only when the switch control exists.
            if (PPDXPopupControl* unit = controls->FindPopup(kImageUnit, true)) {
                AddKeyword(jobTicket, unit);
                // The popup lists units in reverse: points (1) becomes item 3, inches stays 2, MM
                // (3) becomes item 1.
                unit->SetValue(4 - mUnits);
                jobTicket.Add(kFeaturePostScriptSite, unit);
            }
        }
        // A disabled switch sends the switch and unit but no alignment and no offsets.
        if (!mEnabled) return noErr;
    }

    int last = kBackY;
    if (PPDXBooleanControl* align = controls->FindBoolean(kImageAlign, true)) {
        AddKeyword(jobTicket, align);
        align->SetValue(mAlign);
        jobTicket.Add(kFeaturePostScriptSite, align);
        // Aligned images send only the front offsets, so the loop stops after front Y.
        last = mAlign ? kFrontY : kBackY;
    }
    for (int i = kFrontX; i <= last; ++i) {
        PPDXRangeControl* range = controls->FindRangeControl(kRangeKeywords[i], true);
        if (!range) continue;
        // Sends the stepped hundredths that SentOffset derives from the stored text, not the text
        // itself.
        range->SetValue(SentOffset(i, mOffsetText[i]));
        // An entry that can't be added ends the offsets; an empty fragment is no failure.
        if (!jobTicket.Add(kFeaturePostScriptSite, range)) break;
    }
    return noErr;
}

bool VantelData::GetSummaryLine(CFMutableStringRef title, CFMutableStringRef value, bool& more)
{
    // more is true on every call except the one after the last line.
    more = true;
    // Six indexes, 0 to 5; reaching 6 resets the walk so the next summary starts at the switch
    // line again.
    if (mSummaryIndex >= 6) {
        mSummaryIndex = 0;
        more = false;
        return false;
    }
    // A line that can't be reported leaves the index where it was.
    if (!ReportSummaryData(title, value)) return false;
    ++mSummaryIndex;
    return true;
}

bool VantelData::ReportSummaryData(CFMutableStringRef title, CFMutableStringRef value)
{
    static const CFStringRef kOffsetTitles[kOffsetCount] = {CFSTR("Front X Offset"), CFSTR("Front Y Offset"),
                                                            CFSTR("Back X Offset"), CFSTR("Back Y Offset")};
    // Without a switch control the first line is skipped by moving the index itself to 1, so the
    // walk gives five lines.
    if (mSummaryIndex == 0 && !mFlagPresent) mSummaryIndex = 1;
    switch (mSummaryIndex) {
    case 0:
        AppendLocalized(title, CFSTR("Enable Vantel"));
        AppendLocalized(value, mEnabled ? CFSTR("Yes") : CFSTR("No"));
        return true;
    case 1:
    case 2:
    case 3:
    case 4: {
        // Indexes 1 to 4 map to kFrontX through kBackY.
        int index = mSummaryIndex - 1;
        AppendLocalized(title, kOffsetTitles[index]);
        if (mOffsetText[index]) CFStringAppend(value, mOffsetText[index]);
        // The value reads as the offset text, two spaces, then the localized unit name.
        CFStringAppend(value, CFSTR("  "));
        if (CFStringRef name = unitsString()) {
            CFStringAppend(value, name);
            CFRelease(name);
        }
        return true;
    }
    case 5:
        AppendLocalized(title, CFSTR("Align front and back images"));
        AppendLocalized(value, mAlign ? CFSTR("Yes") : CFSTR("No"));
        return true;
    default:
        return false;
    }
}
