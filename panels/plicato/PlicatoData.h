// PlicatoData: the booklet panel's model: the PPD range controls the panel edits (the book margin,
// else the controls flagged "WithConvUnits"), the display unit, their PostScript at commit, the
// unit item of the print-settings ticket and the summary lines. The values live in the controls.
#pragma once

#include "PlicatoUnits.h"

#include <CoreFoundation/CoreFoundation.h>

class PPDXRangeControl;
class PrintSettingsTicket;
class QalJobTicket;
class QalPPD;

// The keyword of the book margin, and the flag word of the other unit-converted ranges.
inline constexpr const char* kBookMarginKeyword = "*QvBookMargin";
inline constexpr const char* kWithConvUnitsFlag = "WithConvUnits";

// The print-settings item that keeps the display unit, under the bundle identifier as client.
#define kPlicatoUnitsKey CFSTR(".UnitsKey")

class PlicatoData
{
public:
    static constexpr int kSlotCount = 6;

    // Millimetres, nothing restored; valid when Initialize finds the panel's controls. The model
    // stays its owner's and must outlive the object.
    explicit PlicatoData(QalPPD& ppd);
    virtual ~PlicatoData() = default;
    PlicatoData(const PlicatoData&) = delete;
    PlicatoData& operator=(const PlicatoData&) = delete;

    // Fills the slots: the book margin alone when the model has one, else the first six range
    // controls flagged "WithConvUnits" in model order. False when there are none (or no controls).
    bool Initialize();
    bool IsValid() const { return mValid; }

    // Each slot's PostScript at site 81, in slot order, up to the first empty slot or empty
    // fragment; -50 for an unusable job ticket, else 0.
    OSStatus OutPostscriptData(QalJobTicket& jobTicket);
    // Sets ".UnitsKey" = units under clientId, unlocked; -1 without a usable ticket or client,
    // else the status of the set.
    OSStatus SaveNonPSSettings(PrintSettingsTicket* ticket, CFStringRef clientId);
    // Takes ".UnitsKey" when it holds millimetres or inches (restored then true, else false);
    // -1 without a usable ticket, else 0.
    OSStatus RestoreNonPSSettings(PrintSettingsTicket* ticket);
    // Whether the ticket's ".UnitsKey" is missing or holds millimetres or inches; one of another
    // type or value can't be what it claims. A ticket that is not valid holds nothing to misread.
    static bool SavedSettingsReadable(PrintSettingsTicket& ticket);

    // Millimetres (1) or inches (2); anything else changes nothing.
    void setUnitsIndex(int unit);
    ConversionUnitType Units() const { return mUnits; }
    // The unit was read back from the print-settings ticket.
    bool Restored() const { return mRestored; }
    // The localized name of the unit ("MM", "Inches", "Points"), new; null for another unit.
    CFStringRef unitsString() const;

    // The next summary line, one per filled slot (more true); after the last one starts over and
    // answers false (more false).
    bool GetSummaryLine(CFMutableStringRef title, CFMutableStringRef value, bool& more);
    // Appends the display name of the control at the summary index and its value ("%5.2f" in the
    // display unit, two blanks, the unit's name); false past the filled slots.
    bool ReportSummaryData(CFMutableStringRef title, CFMutableStringRef value);

    PPDXRangeControl* BookMargin() const { return mBookMargin; }
    // The control of the slot, null when empty.
    PPDXRangeControl* Control(int slot) const { return slot >= 0 && slot < kSlotCount ? mControls[slot] : nullptr; }
    QalPPD& PPD() const { return mPPD; }

private:
    bool mRestored;
    ConversionUnitType mUnits;
    SInt32 mSummaryIndex;
    QalPPD& mPPD;
    bool mValid;
    PPDXRangeControl* mBookMargin;
    PPDXRangeControl* mControls[kSlotCount];
};
