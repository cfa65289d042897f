/*
 * Builds the job-notes panel's range rows and commits them. The list keeps each range control of
 * the model that no other panel claims. Each row reads and writes its control's value as decimal
 * text, with ParseRangeValue as the gate text passes before it reaches a control. outInjectionData
 * adds the kept controls to the job ticket at the range site in list order.
 */
#include "QalRange.h"

#include "QalJobTicket.h"

#include "InjectionSites.h"
#include "PPDObjects/Controls/PPDXRangeControl.h"
#include "PPDObjects/PPDXControls.h"
#include "PPDX/QalPPD.h"

#include <climits>
#include <cstring>

namespace {

// Ranges that the booklet and image-shift panels show.
const char* const kOtherPanelsKeywords[] = {"*QvScale",     "*QvBookMargin",  "*QvImageBackX",
                                            "*QvImageBackY", "*QvImageFrontX", "*QvImageFrontY"};

// A range belongs to another panel when its keyword is one of the six listed, or when the control
// has the WithConvUnits flag or answers IsMacVantel. A null keyword skips only the name check.
bool BelongsToOtherPanel(PPDXRangeControl& range)
{
    const char* keyword = range.Keyword();
    if (keyword)
        for (const char* other : kOtherPanelsKeywords)
            if (std::strcmp(keyword, other) == 0) return true;
    return range.FindControlFlag("WithConvUnits") || range.IsMacVantel();
}

} // namespace

bool ParseRangeValue(const std::string& text, SInt32& value)
{
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    if (i == text.size()) return false;
    long long magnitude = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        magnitude = magnitude * 10 + (text[i] - '0');
        // The cap is one past INT32_MAX, so "-2147483648" still parses while a long digit run
        // stops early. "2147483648" passes this test but fails the range check below once no minus
        // sign applies.
        if (magnitude > 1LL + INT32_MAX) return false;
    }
    long long signedValue = negative ? -magnitude : magnitude;
    if (signedValue > INT32_MAX || signedValue < INT32_MIN) return false;
    value = SInt32(signedValue);
    return true;
}

bool QalRange::acceptableValue(long value) const
{
    if (value < mRange->MinVal() || value > mRange->MaxVal()) return false;
    const long increment = mRange->Increment();
    if (increment == 0 || increment == 1) return true;
    // Example: limits 0 to 100 with increment 5 accept 35 and refuse 37, since 37 % 5 is 2.
    return value % increment == 0;
}

std::string QalRange::getUserData() const { return std::to_string(long(mRange->GetValue())); }

std::string QalRange::getTitle() const
{
    const char* name = mRange->UserName();
    return name ? name : "";
}

bool QalRange::setUserData(const std::string& text)
{
    SInt32 value = 0;
    if (!ParseRangeValue(text, value)) return false;
    mRange->SetValue(value);
    return true;
}

QalRangeList::QalRangeList(QalPPD& ppd) : mValid(false)
{
    // Switches the process-wide orphan setting on before the controls are fetched; nothing here
    // switches it back.
    QalPPD::IncludeOrphans();
    PPDXControls* controls = ppd.GetControls();
    if (!controls) return;
    for (PPDXRangeControl* range = controls->FirstRangeControl(); range; range = controls->NextRangeControl())
        if (!BelongsToOtherPanel(*range)) add(new QalRange(range));
    // Only a model without controls leaves the list invalid; a model whose ranges all belong
    // elsewhere gives a valid, empty list.
    mValid = true;
}

OSStatus QalRangeList::outInjectionData(QalJobTicket* jobTicket, PMPrintSession)
{
    if (!jobTicket || !jobTicket->Valid()) return paramErr;
    for (LinkElementDualIterator it(*this); *it; ++it) {
        PPDXRangeControl* range = static_cast<QalRange*>(*it)->Control();
        // When the ticket reports no error of its own, a failed add is answered as memFullErr, so
        // a failure never comes back as noErr.
        if (!jobTicket->Add(kJobNoteRangeSite, range)) return jobTicket->LastError() ? jobTicket->LastError() : memFullErr;
    }
    return noErr;
}
