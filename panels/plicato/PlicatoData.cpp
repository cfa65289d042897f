/*
 * Holds the booklet panel's model: up to six PPD range controls in slots, filled from index 0 with
 * no gaps, and the display unit. Initialize chooses the controls; OutPostscriptData writes their
 * PostScript and the save and restore calls keep the unit in the print-settings ticket. The
 * summary calls walk the slots through mSummaryIndex, one line per call, and give each control's
 * value in the display unit.
 */
#include "PlicatoData.h"

#include "RangeControlItem.h"

#include "InjectionSites.h"
#include "NumericField.h"
#include "PDE/PDEBundle.h"
#include "PDE/PDEIdentity.h"
#include "PPDObjects/Controls/PPDXRangeControl.h"
#include "PPDObjects/PPDXControls.h"
#include "PPDX/QalPPD.h"
#include "PrinterUtils.h"
#include "QalJobTicket.h"

#include <Platform/CFRef.h>

using platform::CFRef;

namespace {

// The client identifier of the unit item can be made (the item itself goes under the caller's).
bool CanMakeUnitsIdentifier()
{
    // The identifier is released as soon as the check ends; only whether it could be made matters.
    return CFRef<CFMutableStringRef>(CreateClientIdentifier(kPlicatoUnitsKey)).get() != nullptr;
}

}  // namespace

PlicatoData::PlicatoData(QalPPD& ppd)
    : mRestored(false),
      mUnits(kUnitMillimetres),
      mSummaryIndex(0),
      mPPD(ppd),
      mValid(false),
      mBookMargin(nullptr),
      mControls{}
{
    mValid = Initialize();
}

bool PlicatoData::Initialize()
{
    PPDXControls* controls = mPPD.GetControls();
    if (!controls) return false;
    // All slots are cleared first, so a second Initialize keeps no control from an earlier model.
    mBookMargin = nullptr;
    for (PPDXRangeControl*& slot : mControls) slot = nullptr;
    if (PPDXRangeControl* margin = controls->FindRangeControl(kBookMarginKeyword, true)) {
        // A book margin fills slot 0 alone; flagged ranges are not looked at then.
        mBookMargin = mControls[0] = margin;
        return true;
    }
    int filled = 0;
    for (PPDXRangeControl* range = controls->FirstRangeControl(); range && filled < kSlotCount;
         range = controls->NextRangeControl())
        if (range->FindControlFlag(kWithConvUnitsFlag)) mControls[filled++] = range;
    return filled > 0;
}

OSStatus PlicatoData::OutPostscriptData(QalJobTicket& jobTicket)
{
    if (!jobTicket.Valid()) return -50;
    for (PPDXRangeControl* range : mControls) {
        // Slots are filled without gaps, so an empty slot means no later one is filled.
        if (!range || range->PostScript(nullptr) <= 0) break;
        jobTicket.Add(kFeaturePostScriptSite, range);
    }
    return noErr;
}

OSStatus PlicatoData::SaveNonPSSettings(PrintSettingsTicket* ticket, CFStringRef clientId)
{
    if (!ticket || !ticket->Valid() || !clientId) return -1;
    // When the identifier can't be made, nothing is written, yet the call still succeeds.
    if (!CanMakeUnitsIdentifier()) return noErr;
    return ticket->Set(clientId, kPlicatoUnitsKey, SInt32(mUnits), false);
}

OSStatus PlicatoData::RestoreNonPSSettings(PrintSettingsTicket* ticket)
{
    if (!ticket || !ticket->Valid()) return -1;
    if (!CanMakeUnitsIdentifier()) return noErr;
    SInt32 units = 0;
    // The item is outside input: only a unit the panel knows is taken.
    mRestored = ReadSavedNumber(*ticket, kPlicatoUnitsKey, kUnitMillimetres, kUnitInches, units) == SavedItem::kTaken;
    if (mRestored) mUnits = ConversionUnitType(units);
    return noErr;
}

bool PlicatoData::SavedSettingsReadable(PrintSettingsTicket& ticket)
{
    SInt32 units = 0;
    return !ticket.Valid() ||
           ReadSavedNumber(ticket, kPlicatoUnitsKey, kUnitMillimetres, kUnitInches, units) != SavedItem::kUnreadable;
}

void PlicatoData::setUnitsIndex(int unit)
{
    // Points, though unitsString names them, can't be chosen here.
    if (unit == kUnitMillimetres || unit == kUnitInches) mUnits = ConversionUnitType(unit);
}

CFStringRef PlicatoData::unitsString() const
{
    switch (mUnits) {
    case kUnitMillimetres:
        return PDEBundle::GetLocalizedCFString(CFSTR("MM"));
    case kUnitInches:
        return PDEBundle::GetLocalizedCFString(CFSTR("Inches"));
    case kUnitPoints:
        return PDEBundle::GetLocalizedCFString(CFSTR("Points"));
    }
    return nullptr;
}

bool PlicatoData::GetSummaryLine(CFMutableStringRef title, CFMutableStringRef value, bool& more)
{
    more = ReportSummaryData(title, value);
    // The index advances after each line and goes back to 0 at the end, so the next summary starts
    // from slot 0. With two filled slots, calls give slot 0, slot 1, then false.
    mSummaryIndex = more ? mSummaryIndex + 1 : 0;
    return more;
}

bool PlicatoData::ReportSummaryData(CFMutableStringRef title, CFMutableStringRef value)
{
    PPDXRangeControl* range = Control(mSummaryIndex);
    if (!range) return false;
    CFStringRef name = nullptr;
    if (RangeControlItem(range).getFeatureDisplayNameCFString(name)) CFStringAppend(title, name);
    double shown = range->GetValue();
    // Values are held in millimetres; for inches 50.8 is shown as 2.00. No other unit is
    // converted.
    if (mUnits == kUnitInches) shown /= 25.4;
    CFRef<CFStringRef> number(CreateHundredthsText(shown));
    // When the number text can't be made, "0.0" is shown instead.
    CFStringAppend(value, number ? number.get() : CFSTR("0.0"));
    CFStringAppend(value, CFSTR("  "));
    if (CFRef<CFStringRef> unit{unitsString()}) CFStringAppend(value, unit.get());
    return true;
}
