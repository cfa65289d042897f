// VantelData: the image-shift settings of one print job (switch, four offsets, unit, alignment,
// the PPD's ranges), with their ticket keys, PostScript and summary lines.
#pragma once

#include "LengthUnits.h"

#include <CoreFoundation/CoreFoundation.h>

class PPDXRollDown;
class PrintSettingsTicket;
class QalJobTicket;
class QalPPD;

// Display units; the unit popup of the PPD lists them the other way round (MM item 1).
enum VantelUnits : SInt32
{
    kVantelPoints = 1,
    kVantelInches = 2,
    kVantelMM = 3,
};

// The length unit of a display unit (anything unknown as points).
LengthUnit VantelLengthUnit(SInt32 units);

// Offset indexes, also the order of the range records and of the pane's fields.
enum VantelOffset : int
{
    kFrontX = 0,
    kFrontY = 1,
    kBackX = 2,
    kBackY = 3,
    kOffsetCount = 4,
};

// A value that was never set (stored and last shown offsets).
constexpr double kVantelUnset = -99999.999;

class VantelData
{
public:
    // One offset range as the PPD gives it, in hundredths of a point.
    struct Range
    {
        SInt32 minimum;
        SInt32 maximum;
        SInt32 defaultValue;
        SInt32 increment;
    };

    // Finds the image-shift group of the model; valid when its four ranges were found. The model
    // stays its owner's.
    explicit VantelData(QalPPD& ppd);
    virtual ~VantelData();
    VantelData(const VantelData&) = delete;
    VantelData& operator=(const VantelData&) = delete;

    bool IsValid() const { return mValid; }

    // False for no group; true for a group without a control list; else fills the four ranges
    // and answers whether all four were found.
    bool AreControlsPresent(PPDXRollDown* group);

    // Range limits (0 to 3) in the current unit.
    double GetMinAtIndex(int index) const;
    double GetMaxAtIndex(int index) const;
    // 0 to 3 the ranges' defaults; 4 and 5 the front X limits; 6 and 7 the back X limits; in the
    // current unit (the PPD's hundredths of a point divided by 100); 0 otherwise.
    double GetDefaultAtIndex(int index) const;
    // The arrows' step in the current unit: StepHundredths converted.
    double GetIncrementAtIndex(int index) const;
    // The arrows' step in hundredths of a point: the range's increment, or as many increments as
    // it takes to move the field by the hundredth of its unit it shows (72 of 1 in inches), so
    // that each step changes what the field shows and sends.
    SInt32 StepHundredths(int index) const;
    double GetValueInCurrentUnits(double points) const { return points * GetCurrentUnitsMultiple(); }
    double GetCurrentUnitsMultiple() const;
    // The offset's text in hundredths of a point, rounded half away from zero; 0 for another index,
    // a missing text or one that is not a number whole.
    SInt32 GetOneOffsetInPoints(int index) const;
    // A value in the current unit in hundredths of a point, rounded half away from zero and held
    // within 32 bits; and hundredths of a point in the current unit.
    SInt32 InHundredths(double value) const;
    double InCurrentUnits(SInt32 hundredths) const { return hundredths / 100.0 * GetCurrentUnitsMultiple(); }
    // What the offset's range holds for hundredths of a point: clamped and stepped
    // (SteppedRangeValue).
    SInt32 SteppedOffset(int index, SInt32 hundredths) const;
    // The hundredths of a point a text of the offset sends: the step of the range that the text
    // shows at hundredths in the current unit (the one nearest its number when two do), else its
    // number clamped and stepped. A text the field showed for a step sends that step, also where
    // the hundredths of the unit only come near it (0.04 inches for 3 points).
    SInt32 SentOffset(int index, CFStringRef text) const;
    const Range& RangeOf(int index) const { return mRanges[index]; }

    // Units and display units for 1 to 3; answers units - 1.
    int setUnitsIndex(int units);

    // Each keeps the offset the text sends (SentOffset) as a "%5.2f" text in the current unit.
    void setFrontXString(CFStringRef text) { SetOffsetString(kFrontX, text); }
    void setFrontYString(CFStringRef text) { SetOffsetString(kFrontY, text); }
    void setBackXString(CFStringRef text) { SetOffsetString(kBackX, text); }
    void setBackYString(CFStringRef text) { SetOffsetString(kBackY, text); }
    // Range texts: front minimum, front maximum, back minimum, back maximum.
    void setFrontRangeMinBoxStr(CFStringRef text) { SetRangeString(0, text); }
    void setFrontRangeMaxBoxStr(CFStringRef text) { SetRangeString(1, text); }
    void setBackRangeMinBoxStr(CFStringRef text) { SetRangeString(2, text); }
    void setBackRangeMaxBoxStr(CFStringRef text) { SetRangeString(3, text); }

    // A new "%5.2f" text of the value.
    static void GenerateRangeString(double value, CFStringRef* text);
    // A new localized name of the current unit; null for an unknown unit.
    CFStringRef unitsString() const;

    // -1 for a null or invalid ticket; else answers 0 and takes every key present, or none when
    // one can't be what it claims (SavedSettingsReadable): the object then keeps its values.
    OSStatus RestoreNonPSSettings(PrintSettingsTicket* ticket);
    // Whether the ticket's keys of the panel can be read whole: each one present is what it
    // claims (the switch and the alignment 1 or 0, units 1 to 3, an offset the text of a number,
    // each of its own type). Missing keys, and a ticket that is not valid, hold nothing to misread.
    static bool SavedSettingsReadable(PrintSettingsTicket& ticket);
    // -1 for a null or invalid ticket or a null client; else writes the seven keys in order and
    // answers the first failure (the keys after it are not written), or 0.
    OSStatus SaveNonPSSettings(PrintSettingsTicket* ticket, CFStringRef clientID);
    // The switch, unit and alignment (keyword at -9, PostScript at 81), then each offset's
    // PostScript at 81. -50 for an invalid ticket or no image-shift group.
    OSStatus OutPostscriptData(QalJobTicket& jobTicket);

    // The next summary line (more stays true); after the last one resets and answers false.
    bool GetSummaryLine(CFMutableStringRef title, CFMutableStringRef value, bool& more);
    // Appends the line at the summary index; false when there is none.
    bool ReportSummaryData(CFMutableStringRef title, CFMutableStringRef value);

    // What the pane reads and keeps in the data.
    CFStringRef OffsetText(int index) const { return mOffsetText[index]; }
    CFStringRef RangeText(int index) const { return mRangeText[index]; }
    double& LastShown(int index) { return mLastShown[index]; }
    double& Stored(int index) { return mStored[index]; }
    SInt32& EditUnits(int index) { return mEditUnits[index]; }
    SInt32 DisplayUnits() const { return mDisplayUnits; }
    SInt32 UnitsAtLastHit() const { return mUnitsAtLastHit; }
    void SetUnitsAtLastHit(SInt32 units) { mUnitsAtLastHit = units; }
    // Front minimum, front maximum, back minimum, back maximum in the current unit.
    double DisplayedLimit(int index) const { return mDisplayedLimits[index]; }
    void SetDisplayedLimits();

    SInt32 Units() const { return mUnits; }
    // The PPD's default unit.
    SInt32 PreviousUnits() const { return mPreviousUnits; }
    bool Align() const { return mAlign; }
    void SetAlign(bool align) { mAlign = align; }
    bool Enabled() const { return mEnabled; }
    void SetEnabled(bool enabled) { mEnabled = enabled; }
    bool FlagPresent() const { return mFlagPresent; }

private:
    // The first of "JxVantel", "JxFinishing", "JxLayout" that holds the four ranges.
    PPDXRollDown* FindGroup();
    void SetOffsetString(int index, CFStringRef text);
    void SetRangeString(int index, CFStringRef text);
    // The displayed limits and the range texts from the ranges, in the current unit.
    void SetRangesForUnits();

    double mLastShown[kOffsetCount];
    double mStored[kOffsetCount];
    SInt32 mEditUnits[kOffsetCount];
    SInt32 mDisplayUnits;
    SInt32 mUnitsAtLastHit;
    double mDisplayedLimits[4];
    Range mRanges[kOffsetCount];
    CFStringRef mOffsetText[kOffsetCount];
    CFStringRef mRangeText[4];
    bool mAlign;
    bool mFlagPresent;
    bool mEnabled;
    SInt32 mUnits;
    SInt32 mPreviousUnits;
    SInt32 mSummaryIndex;
    QalPPD& mPPD;
    bool mValid;
};
