// TinctorData: the colour panel's data object. It checks that the printer's PPD has the colour
// features the panel needs, keeps the colour mode the pane chose and stores it in the
// print-settings ticket, writes the panel's PostScript entries, produces the summary lines, owns
// the expert colour features and reaches the per-user printer-address store.
#pragma once

#include "CString.h"

#include <Carbon/Carbon.h>
#include <PrintCore/PrintCore.h>

#include <memory>
#include <vector>

class ExpertColorFeatures;
class PPDXControl;
class PPDXPopupControl;
class PPDXRollDown;
class PrintSettingsTicket;
class QalJobTicket;
class QalLyricaPrinterPList;
class QalPPD;
class TinctorItemList;
class TinctorProgressHandler;

enum ColorModeValues : int
{
    kColorModeCMYK = 0,
    kColorModeGrayscale = 1,
    kColorModeExpert = 2,
};

// The panel's print-settings item: the bundle identifier followed by this, SInt32, unlocked,
// holding the pane's colour mode (1 Standard, 2 Expert, 3 Grayscale; 0 taken as Standard).
#define kColorModeKeySuffix ".ColorMode"
// Beside the saved model, the same way: 1 when its print server's popups hold the expert choices
// the commit sent, 0 when the PPD's own popups do (ExpertColorFeatures::serverChoices).
#define kServerChoicesKeySuffix ".ServerChoices"

class TinctorData
{
public:
    // Nothing without a model. With one, valid when the PPD passes VerifyPPD; then the printer's
    // name, the address store and the features, told where the saved model keeps its choices
    // (the print settings' ".ServerChoices"; a model saved without it, its server popups) and
    // refreshed at once for the printer's stored address and two-way flag (from the PPD alone
    // unless both are set; a server's through a run, without a handler until the pane takes it
    // over), so that a commit sends the same whether or not the pane was shown.
    TinctorData(PMPrintSession session, QalPPD* ppd);
    // Cancels and joins a run first.
    ~TinctorData();
    TinctorData(const TinctorData&) = delete;
    TinctorData& operator=(const TinctorData&) = delete;

    bool IsValid() const { return mValid; }

    // The scroll pane "QvPPKorvoPrint" and the colour roll-down exist, and VerifyPPDControls.
    bool VerifyPPD(QalPPD& ppd);
    // Finds the colour-mode popup; true when it was verified, or, when the PPD declares the special option "*Tinctor", whatever it holds.
    bool VerifyPPDControls(PPDXRollDown* rollDown);
    // At least two items, each "CMYK", "Grayscale" or "GRAY", "Expert" or "QvColorModeDEF", with
    // the CMYK and grayscale items present.
    bool VerifyColorModeControl(PPDXPopupControl* popup);

    // Selects the mode's item of the colour-mode popup (Expert falls back to CMYK when the PPD
    // offers no Expert item); any other mode changes nothing.
    void SetColorMode(ColorModeValues mode);

    // Sets the ".ColorMode" item once the pane chose a mode, and the ".ServerChoices" item as the
    // features hold it (after the commit's wait, ExpertColorFeatures::FinishForCommit, this is
    // where the job's choices are); 0 or the first failing set's status.
    OSStatus SaveSettingsToJobTicket(PrintSettingsTicket* ticket, CFStringRef clientID);
    // Takes the ticket's ".ColorMode" item when it holds 0 to 3; answers the read's status.
    OSStatus RestoreSettingsFromJobTicket(PrintSettingsTicket* ticket);
    // The feature keywords at -9, then the colour mode, the pane's features and the expert
    // features at 81 (ExpertColorFeatures::JobFeatures, as the commit's wait left them), then
    // "*QvSeparations" at 11; a feature with nothing to write has neither entry. 0, or -108 when
    // an entry could not be added.
    OSStatus OutPostscriptData(QalJobTicket& jobTicket);

    // A given model replaces the stored one; then the features' updateTinctorSettings. The
    // expert list when the features refresh at once, else null (it comes with 'QvFe').
    TinctorItemList* UpdateSettings(QalPPD* ppd, bool twoWay, const char* server, bool refresh);
    // The features' mode and handler (see ExpertColorFeatures::setProgressHandler).
    void AddProgressHandler(TinctorProgressHandler* handler, bool async);
    // Ends a run of the features: cancelled and joined when busy.
    void CancelRefresh();

    // The next summary line: the colour mode, the pane's features, the expert features; false
    // after the last, and the next call starts again with the colour mode.
    bool GetSummaryLine(CFMutableStringRef title, CFMutableStringRef value, bool& enabled);
    // The next GetSummaryLine starts a new summary.
    void ResetSummary() { mSummaryStep = 0; }
    // The print-mode title and the colour-mode name; true when both are there.
    bool ReportColorMode(CFMutableStringRef title, CFMutableStringRef value);

    void SetPrintModeTitle(CFStringRef title);
    void SetColorModeValue(CFStringRef name, int value);
    void GetColorModeValue(int& value) const { value = mColorModeValue; }
    // The option keyword of the colour-mode popup's current item into out (256 bytes, cut and
    // terminated), answering the item's number; 0 and nothing copied without one.
    long GetColorModeValueKeyword(char* out);

    // A fresh store object read from the file; false when it is not usable.
    bool ResetLyricaPrinterList();
    // The printer's stored address (borrowed from the store, null when absent), which also
    // becomes the stored address; twoWay gets the printer's two-way flag when found.
    CFStringRef GetLyricaPrinterAddress(CFStringRef printer, bool* twoWay);
    // Stores the address and flag for the printer (null: the current one) and saves the store.
    bool SetLyricaPrinterAddress(CFStringRef printer, CString* address, bool twoWay);
    // Stores the current printer's two-way flag and saves the store.
    void SetIPAddressEnabled(bool on);
    // The store (null before ResetLyricaPrinterList), which says why it failed.
    const QalLyricaPrinterPList* LyricaPrinterList() const { return mPrinterList.get(); }

    QalPPD* PPD() const { return mPPD; }
    ExpertColorFeatures* Features() const { return mFeatures.get(); }
    PPDXPopupControl* ColorModePopup() const { return mColorModePopup; }
    CFStringRef PrinterName() const { return mPrinterName; }
    CFStringRef StoredAddress() const { return mStoredAddress; }
    // Option keywords of the colour-mode popup's items (empty when the popup has none).
    const CString& CMYKKey() const { return mCMYKKey; }
    const CString& GrayscaleKey() const { return mGrayscaleKey; }
    const CString& ExpertKey() const { return mExpertKey; }

private:
    // One expert feature's keyword and the text that goes out for it.
    struct ExpertText
    {
        const char* keyword;
        std::unique_ptr<unsigned char[]> bytes;
        int size;
    };
    // The colour mode's and the pane's controls that have code to write, in the job's order.
    std::vector<PPDXControl*> ControlsToWrite() const;
    // The expert features' texts, in the list's order, leaving out those with none; false when
    // one could not be made (the texts made so far are kept).
    bool ExpertTexts(std::vector<ExpertText>& texts);
    // The -9 entries; false when one could not be added.
    bool SupressApplePostscript(QalJobTicket& jobTicket, const std::vector<PPDXControl*>& controls,
                                const std::vector<ExpertText>& expert);

    QalPPD* mPPD;
    PPDXPopupControl* mColorModePopup;
    CString mCMYKKey, mCMYKName;
    CString mGrayscaleKey, mGrayscaleName;
    CString mExpertKey, mExpertName;
    CString mDefaultKey, mDefaultName;
    std::unique_ptr<ExpertColorFeatures> mFeatures;
    CFStringRef mPrinterName;
    CFStringRef mStoredAddress;
    std::unique_ptr<QalLyricaPrinterPList> mPrinterList;
    bool mValid;
    CFStringRef mColorModeName;
    CFStringRef mPrintModeTitle;
    // As the pane set it: 1 Standard, 2 Expert, 3 Grayscale, 0 none chosen (shown as Standard,
    // the colour-mode popup left on the printer's default); -1 before the pane set one.
    int mColorModeValue;
    // Where the summary is: 0 the colour mode, 1 the pane's features, 2 the expert features.
    int mSummaryStep;
};
