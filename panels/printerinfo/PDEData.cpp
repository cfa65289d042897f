/*
 * Builds the printer-information panel's data from the print session and the PPD. The constructor
 * finds the current printer, loads the address store, looks up the printer's address and reads the
 * two PPD switches, and it marks the object valid only when all of that has run. The address
 * methods share mStore and mAddress: each lookup, and each successful store, reloads mAddress.
 * GetSummaryLine is a walk across calls: it asks the view for each line in turn and resets itself
 * when it returns false.
 */
#include "PDEData.h"

#include "UI_PrinterInfo.h"

#include "PDE/PDEBundle.h"
#include "PDE/PDEUtilities.h"
#include "PPDObjects/PPDXControls.h"
#include "PPDX/QalPPD.h"
#include "QalLyricaPrinterPList.h"

using platform::CFRef;

namespace {

// True only when the PPD has controls and the keyword's special option is found there. A PPD
// without controls counts as lacking the switch.
bool HasSpecialOption(const QalPPD& ppd, const char* keyword)
{
    PPDXControls* controls = ppd.GetControls();
    return controls && controls->FindSpecialOption(keyword, true) != nullptr;
}

} // namespace

PDEData::PDEData(PMPrintSession session, const QalPPD& ppd)
    : mInfoView(nullptr), mHideToner(false), mBinPaperLevel(false), mValid(false), mSummaryLine(0),
      mSummaryGiven(0)
{
    CFStringRef printer = GetCurrentPrinterName(session);
    // Without a current printer the object stays invalid, with both switches false and no store or
    // address.
    if (!printer) return;
    mPrinterName = CFRef<CFStringRef>::Retained(printer);
    // The store must exist before the lookup, because GetLyricaPrinterAddress gives null while
    // mStore is empty.
    ResetLyricaPrinterList();
    GetLyricaPrinterAddress(printer);
    mHideToner = HasSpecialOption(ppd, "*QvConsumableHideToner");
    mBinPaperLevel = HasSpecialOption(ppd, "*QvConsumableBinPaperLevel");
    mValid = true;
}

PDEData::~PDEData() = default;

bool PDEData::ResetLyricaPrinterList()
{
    mStore = std::make_unique<QalLyricaPrinterPList>();
    return mStore->Valid();
}

CFStringRef PDEData::GetLyricaPrinterAddress(CFStringRef printer)
{
    // A null printer or a missing store gives null, which also clears any earlier address.
    mAddress = CFRef<CFStringRef>::Retained(mStore && printer ? mStore->Find(printer) : nullptr);
    return mAddress.get();
}

bool PDEData::SetLyricaPrinterAddress(CFStringRef printer, const char* address)
{
    if (!printer) printer = mPrinterName.get();
    if (!mStore || !printer || !address) return false;
    CFRef<CFStringRef> text(
        CFStringCreateWithCString(kCFAllocatorDefault, address, GetApplicationTextEncoding()));
    if (!text) return false;
    // The two-way switch is the colour panel's; a printer new to the store starts without it.
    if (!mStore->Add(printer, text.get(), mStore->getIPEnabled(printer)) || !mStore->Save()) return false;
    // Reloads mAddress from the saved store, so Address() shows what the store now holds.
    GetLyricaPrinterAddress(printer);
    return true;
}

OSStatus PDEData::OutPostscriptData(QalJobTicket&)
{
    return noErr;
}

bool PDEData::GetSummaryLine(CFMutableStringRef title, CFMutableStringRef value)
{
    // Without a toner line the trays still follow.
    if (mSummaryLine == 0 && !(mInfoView && mInfoView->PrepareSummary(title, value, 0))) mSummaryLine = 1;
    if (mSummaryLine == 0 || (mInfoView && mInfoView->PrepareSummary(title, value, mSummaryLine))) {
        ++mSummaryLine;
        ++mSummaryGiven;
        return true;
    }
    // Reached only when this walk has given no line at all, not even the toner line.
    if (mSummaryGiven == 0) {
        CFRef<CFStringRef> none(PDEBundle::GetLocalizedCFString(CFSTR("N/A")));
        // The literal stands in when the bundle has no localized text.
        CFStringRef text = none ? none.get() : CFSTR("N/A");
        CFStringAppend(title, text);
        CFStringAppend(value, text);
        ++mSummaryGiven;
        return true;
    }
    // Resetting both counters makes the next call start again from the toner line.
    mSummaryLine = 0;
    mSummaryGiven = 0;
    return false;
}
