// The job-notes panel's range rows: QalRange wraps one range control of the PPD model that no
// other panel handles, and QalRangeList holds them in model order and writes their PostScript.
#pragma once

#include "PtrLinkList.h"

#include <PrintCore/PrintCore.h>
#include <string>

class PPDXRangeControl;
class QalJobTicket;
class QalPPD;

class QalRange : public LinkElement_Dual
{
public:
    explicit QalRange(PPDXRangeControl* range) : mRange(range) {}

    PPDXRangeControl* Control() const { return mRange; }

    // Within the limits, and a whole multiple of the increment (counted from 0) unless the
    // increment is 0 or 1.
    bool acceptableValue(long value) const;
    // The current value as decimal text.
    std::string getUserData() const;
    // The control's display name ("" when it has none).
    std::string getTitle() const;
    // Sets the value the text reads as (clamped and stepped by the control). Text that is no
    // decimal number of 32 bits changes nothing and answers false.
    bool setUserData(const std::string& text);

private:
    PPDXRangeControl* mRange; // the model's
};

// Reads the text as a decimal number with an optional sign; false for anything else, and for a
// value that does not fit 32 bits.
bool ParseRangeValue(const std::string& text, SInt32& value);

class QalRangeList : public PtrLinkList
{
public:
    // The model's range controls except those of the booklet and image-shift panels. Includes
    // orphans in the model's display options (a process-wide setting that stays).
    explicit QalRangeList(QalPPD& ppd);

    bool Valid() const { return mValid; }
    QalRange* Range(UInt32 n) const { return static_cast<QalRange*>(index(n)); }

    // Adds each range's PostScript at site 20, in list order. 0, or the status of the first entry
    // that could not be added (the walk ends there).
    OSStatus outInjectionData(QalJobTicket* jobTicket, PMPrintSession session);

private:
    bool mValid;
};
