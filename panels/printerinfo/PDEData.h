// PDEData: the printer-information panel's data: the current printer's name, its server address
// from the per-user address store, and the two PPD switches that tailor the pane
// ("*QvConsumableHideToner": no toner bars; "*QvConsumableBinPaperLevel": trays say loaded or
// empty instead of a percent). It gives the summary lines of the pane's view.
#pragma once

#include <Carbon/Carbon.h>
#include <Platform/CFRef.h>

#include <memory>

class QalJobTicket;
class QalLyricaPrinterPList;
class QalPPD;
class UI_PrinterInfo;

class PDEData
{
public:
    // Valid when the session has a current printer; the store is read and the printer's address
    // looked up. The model is only read here.
    PDEData(PMPrintSession session, const QalPPD& ppd);
    ~PDEData();
    PDEData(const PDEData&) = delete;
    PDEData& operator=(const PDEData&) = delete;

    bool IsValid() const { return mValid; }
    CFStringRef PrinterName() const { return mPrinterName.get(); }
    bool HideToner() const { return mHideToner; }
    bool BinPaperLevel() const { return mBinPaperLevel; }

    // The pane's view, set and cleared by the pane; not owned.
    UI_PrinterInfo* InfoView() const { return mInfoView; }
    void SetInfoView(UI_PrinterInfo* view) { mInfoView = view; }

    // The printer's stored address, kept as the data's address (its own reference); null when the
    // printer has none or there is no store.
    CFStringRef GetLyricaPrinterAddress(CFStringRef printer);
    CFStringRef Address() const { return mAddress.get(); }
    // Stores the address (text in the application text encoding) for the printer (the current
    // one when null) and saves the store; the printer's two-way flag stays as stored, a new
    // printer gets false. True when both worked.
    bool SetLyricaPrinterAddress(CFStringRef printer, const char* address);
    // Reads the store again; true when it is usable.
    bool ResetLyricaPrinterList();
    // The store, which says why it failed.
    const QalLyricaPrinterPList* LyricaPrinterList() const { return mStore.get(); }

    // The panel adds no PostScript: 0.
    OSStatus OutPostscriptData(QalJobTicket& jobTicket);

    // The next summary line into title and value: the toner line, then one line per tray; "N/A"
    // for both when there is neither. False after the last line, and the next call starts over.
    bool GetSummaryLine(CFMutableStringRef title, CFMutableStringRef value);

private:
    UI_PrinterInfo* mInfoView;
    bool mHideToner;
    bool mBinPaperLevel;
    platform::CFRef<CFStringRef> mPrinterName;
    platform::CFRef<CFStringRef> mAddress;
    std::unique_ptr<QalLyricaPrinterPList> mStore;
    bool mValid;
    // The summary walk: the next line (0 the toner line, n the n-th tray) and the lines given.
    int mSummaryLine;
    int mSummaryGiven;
};
