/*
 * Holds a print session's colour pane state over a PPD model. The constructor checks the model for
 * the pane's scroll pane, colour roll-down and colour-mode popup, looks the printer's server
 * address up in the printer list, and builds ExpertColorFeatures, which owns the expert lists. The
 * colour mode and the server-choices flag go to and from the print settings tickets, and
 * OutPostscriptData writes feature keywords and PostScript into the job ticket. GetSummaryLine
 * yields summary lines one call at a time through mSummaryStep. Methods that need the features
 * check mFeatures, which stays null when the model fails the checks.
 */
#include "TinctorData.h"

#include "ExpertColorFeatures.h"
#include "TinctorItemList.h"
#include "TinctorKeywords.h"

#include "InjectionSites.h"
#include "QalLyricaPrinterPList.h"

#include "Diagnostics.h"
#include "PDE/PDEIdentity.h"
#include "PDE/PDEUtilities.h"
#include "PPDObjects/Controls/PPDXPopupControl.h"
#include "PPDObjects/PPDXControls.h"
#include "PPDObjects/PPDXGroup.h"
#include "PPDUtils/QalPPDUtils.h"
#include "PPDX/QalPPD.h"
#include "PrinterUtils.h"
#include "QalJobTicket.h"

#include <Platform/CFRef.h>

#include <cstring>
#include <memory>
#include <new>

using platform::CFRef;

namespace {

// The property page whose scroll pane holds the colour roll-down.
constexpr const char* kKorvoPrintScrollPane = "QvPPKorvoPrint";

void Replace(CFStringRef& held, CFStringRef value)
{
    // The new value is retained before the old one is released, so replacing a string with itself
    // cannot free it; a null value just releases.
    if (value) CFRetain(value);
    if (held) CFRelease(held);
    held = value;
}

bool Equal(const char* a, const char* b)
{
    // A null on either side compares unequal, even when both are null.
    return a && b && std::strcmp(a, b) == 0;
}

CFStringRef CopyColorModeKey()
{
    return CreateClientIdentifier(CFSTR(kColorModeKeySuffix));
}

CFStringRef CopyServerChoicesKey()
{
    return CreateClientIdentifier(CFSTR(kServerChoicesKeySuffix));
}

} // namespace

TinctorData::TinctorData(PMPrintSession session, QalPPD* ppd)
    : mPPD(ppd),
      mColorModePopup(nullptr),
      mPrinterName(nullptr),
      mStoredAddress(nullptr),
      mValid(false),
      mColorModeName(nullptr),
      mPrintModeTitle(nullptr),
      mColorModeValue(-1),
      mSummaryStep(0)
{
    // A null or failing model leaves mFeatures null and mValid false; the methods below that need
    // the features test for them.
    if (!ppd || !(mValid = VerifyPPD(*ppd))) return;
    CFStringRef printer = GetCurrentPrinterName(session);
    QalAssert(printer == nullptr,
              "TinctorData::TinctorData(): GetCurrentPrinterName() returned NULL, this should NEVER happen!",
              __FILE__, __LINE__);
    Replace(mPrinterName, printer);
    // The printer list is read anew before the address is looked up.
    ResetLyricaPrinterList();
    bool twoWay = false;
    CFStringRef address = GetLyricaPrinterAddress(mPrinterName, &twoWay);
    const CString server = address ? CString(address) : CString();
    // Two-way is used only with a non-empty address.
    twoWay = twoWay && !server.Empty();
    mFeatures = std::make_unique<ExpertColorFeatures>(ppd, twoWay, twoWay ? static_cast<const char*>(server) : nullptr,
                                                      false, true, nullptr);
    PrintSettingsTicket settings(session);
    CFRef<CFStringRef> key(CopyServerChoicesKey());
    SInt32 held = 1;
    // The flag is set only when the ticket holds it, and any non-zero value means the server's
    // choices.
    if (settings.Valid() && settings.GetInt(key.get(), held) == noErr) mFeatures->setServerChoices(held != 0);
    // A model saved with the server's popups gives the server's features without asking it.
    if (mFeatures->getPaneFeatures() && !mFeatures->adoptModelsServerList())
        mFeatures->getExpertColorFeaturesAsync(nullptr);
}

TinctorData::~TinctorData()
{
    // The features go first, then the strings are released through Replace with null.
    mFeatures.reset();
    for (CFStringRef* held : {&mPrinterName, &mStoredAddress, &mColorModeName, &mPrintModeTitle})
        Replace(*held, nullptr);
}

bool TinctorData::VerifyPPD(QalPPD& ppd)
{
    // The checks run in order: the scroll pane, the colour roll-down, then its controls. The first
    // one missing fails the model.
    PPDXScrollPane* pane = nullptr;
    if (!GetScrollPane(ppd, kKorvoPrintScrollPane, pane)) {
        QalAssert(true, "Scroll Pane NOT found with this PPD", __FILE__, __LINE__);
        return false;
    }
    PPDXRollDown* rollDown = FindColorRollDown(ppd);
    if (!rollDown) {
        QalAssert(true, "Tinctor rolldown was NOT found with this PPD", __FILE__, __LINE__);
        return false;
    }
    bool verified = VerifyPPDControls(rollDown);
    QalAssert(!verified, "VerifyPPDControls() failed", __FILE__, __LINE__);
    return verified;
}

bool TinctorData::VerifyPPDControls(PPDXRollDown* rollDown)
{
    PPDXControls* controls = rollDown ? rollDown->Controls() : nullptr;
    if (!controls) return false;
    CNTL_TYPE kind = kNoControl;
    // Every colour-mode popup in the roll-down is checked, and the last one that passes is kept.
    // The walk stops at the first popup that fails, leaving any earlier one held.
    for (PPDXControl* control = controls->First(kind); control; control = controls->Next(kind)) {
        if (kind != kPopupControl || !Equal(control->Keyword(), gTinctorKeywords[kQvColorModeIndex])) continue;
        auto* popup = static_cast<PPDXPopupControl*>(control);
        if (!VerifyColorModeControl(popup)) {
            QalAssert(true, "VerifyColorModeControl() failed", __FILE__, __LINE__);
            break;
        }
        mColorModePopup = popup;
    }
    PPDXControls* all = mPPD ? mPPD->GetControls() : nullptr;
    // A PPD with the "*Tinctor" special option passes even without a colour-mode popup.
    if (all && all->FindSpecialOption("*Tinctor", true)) return true;
    return mColorModePopup != nullptr;
}

bool TinctorData::VerifyColorModeControl(PPDXPopupControl* popup)
{
    // Fewer than two options cannot offer both CMYK and grayscale.
    if (!popup || popup->ItemCount() < 2) {
        QalAssert(true, "TinctorData::VerifyColorModeControl(): Not enough entries found for Color Mode", __FILE__,
                  __LINE__);
        return false;
    }
    for (_PopupItem* item = popup->FirstItem(); item; item = popup->NextItem()) {
        const char* keyword = item->mKeyword ? static_cast<const char*>(*item->mKeyword) : nullptr;
        CString* key = nullptr;
        CString* name = nullptr;
        if (Equal(keyword, "CMYK")) {
            key = &mCMYKKey, name = &mCMYKName;
        } else if (Equal(keyword, "Grayscale") || Equal(keyword, "GRAY")) {
            key = &mGrayscaleKey, name = &mGrayscaleName;
        } else if (Equal(keyword, "Expert")) {
            key = &mExpertKey, name = &mExpertName;
        } else if (Equal(keyword, "QvColorModeDEF")) {
            key = &mDefaultKey, name = &mDefaultName;
        } else {
            QalAssert(true, "TinctorData::VerifyColorModeControl(): Invalid key found while parsing the ColorMode Popup",
                      __FILE__, __LINE__);
            return false;
        }
        *key = keyword;
        *name = item->displayName();
    }
    // The Expert and default options are optional, while CMYK and grayscale are required, each
    // with key and display name.
    return !mCMYKKey.Empty() && !mCMYKName.Empty() && !mGrayscaleKey.Empty() && !mGrayscaleName.Empty();
}

void TinctorData::SetColorMode(ColorModeValues mode)
{
    const char* wanted = nullptr;
    switch (mode) {
    case kColorModeCMYK:
        wanted = "CMYK";
        break;
    case kColorModeGrayscale:
        // This is the spelling the popup was found with, "Grayscale" or "GRAY".
        wanted = mGrayscaleKey;
        break;
    case kColorModeExpert:
        // A PPD without an Expert option gets CMYK instead.
        wanted = mExpertKey.Empty() ? "CMYK" : "Expert";
        break;
    default:
        QalAssert(true, "TinctorData::SetColorMode: Color Mode passed is currently NOT supported", __FILE__, __LINE__);
        return;
    }
    if (!mColorModePopup) return;
    // Options are 1-based; if two carry the same keyword, the later one ends up selected.
    for (SInt32 i = 1; i <= mColorModePopup->ItemCount(); ++i)
        if (Equal(mColorModePopup->ItemKeyword(i), wanted)) mColorModePopup->SetValue(i);
}

OSStatus TinctorData::SaveSettingsToJobTicket(PrintSettingsTicket* ticket, CFStringRef clientID)
{
    if (!ticket || !clientID) return paramErr;
    // The value is -1 until a colour mode is set or restored, so nothing is written before then.
    if (mColorModeValue >= 0) {
        CFRef<CFStringRef> key(CopyColorModeKey());
        // A failure here returns before the server-choices flag is written.
        if (OSStatus status = ticket->Set(clientID, key.get(), SInt32(mColorModeValue), false)) return status;
    }
    if (!mFeatures) return noErr;
    CFRef<CFStringRef> key(CopyServerChoicesKey());
    return ticket->Set(clientID, key.get(), SInt32(mFeatures->serverChoices()), false);
}

OSStatus TinctorData::RestoreSettingsFromJobTicket(PrintSettingsTicket* ticket)
{
    if (!ticket) return paramErr;
    CFRef<CFStringRef> key(CopyColorModeKey());
    SInt32 value = -1;
    OSStatus status = ticket->GetInt(key.get(), value);
    if (status != noErr) return status;
    // The ticket is outside input: only the pane's own values are taken.
    if (value < 0 || value > 3) return kPMInvalidValue;
    // Only a value from 0 to 3 replaces the held one. A missing key returns the ticket's status
    // and changes nothing.
    mColorModeValue = value;
    return noErr;
}

std::vector<PPDXControl*> TinctorData::ControlsToWrite() const
{
    std::vector<PPDXControl*> controls;
    auto take = [&](PPDXControl* control) {
        // Only controls that give PostScript (a positive length when asked with a null buffer) are
        // written. The colour-mode popup comes first, then the pane's items in list order.
        if (control && control->PostScript(nullptr) > 0) controls.push_back(control);
    };
    take(mColorModePopup);
    TinctorPaneItemList* pane = mFeatures ? mFeatures->getPaneFeatures() : nullptr;
    for (TinctorItem* item = pane ? pane->FirstItem() : nullptr; item; item = TinctorItemList::NextItem(item))
        take(item->getPPDControl());
    return controls;
}

bool TinctorData::ExpertTexts(std::vector<ExpertText>& texts)
{
    TinctorItemList* expertList = mFeatures ? mFeatures->JobFeatures() : nullptr;
    for (TinctorItem* item = expertList ? expertList->FirstItem() : nullptr; item;
         item = TinctorItemList::NextItem(item)) {
        // Asked first with no buffer, the features answer the text's length negated, so an answer
        // of 0 or above means there is nothing to write.
        const int needed = -mFeatures->getPostscriptFeatureData(item, nullptr, 0);
        if (needed <= 0) continue;
        ExpertText text{item->getFeatureKeyword(),
                        std::unique_ptr<unsigned char[]>(new (std::nothrow) unsigned char[size_t(needed)]), needed};
        if (!text.bytes) {
            QalAssert(true,
                      "TinctorData::OutPostscriptData() could NOT allocate a buffer large enough to hold the Postscript",
                      __FILE__, __LINE__);
            // A failed allocation ends the walk, and the texts made so far stay in texts.
            return false;
        }
        // An item without a keyword, or whose second answer differs from the length, is left out
        // without failing.
        if (!text.keyword || mFeatures->getPostscriptFeatureData(item, text.bytes.get(), needed) != needed) continue;
        texts.push_back(std::move(text));
    }
    return true;
}

bool TinctorData::SupressApplePostscript(QalJobTicket& jobTicket, const std::vector<PPDXControl*>& controls,
                                         const std::vector<ExpertText>& expert)
{
    auto addKeyword = [&](const char* keyword) {
        // A null keyword counts as added, and the first failed add ends the walk.
        return !keyword || jobTicket.Add(kFeatureKeywordSite, reinterpret_cast<const unsigned char*>(keyword),
                                         std::strlen(keyword));
    };
    for (PPDXControl* control : controls)
        if (!addKeyword(control->Keyword())) return false;
    for (const ExpertText& text : expert)
        if (!addKeyword(text.keyword)) return false;
    return true;
}

OSStatus TinctorData::OutPostscriptData(QalJobTicket& jobTicket)
{
    // Each text is made first, so that a feature with nothing to write gets no keyword either.
    const std::vector<PPDXControl*> controls = ControlsToWrite();
    std::vector<ExpertText> expert;
    const bool made = ExpertTexts(expert);
    bool added = SupressApplePostscript(jobTicket, controls, expert);
    // The first failed add ends the PostScript entries.
    bool step = true;
    for (PPDXControl* control : controls)
        if (!(step = jobTicket.Add(kFeaturePostScriptSite, control))) break;
    for (size_t i = 0; step && i < expert.size(); ++i)
        step = jobTicket.Add(kFeaturePostScriptSite, expert[i].bytes.get(), static_cast<unsigned long>(expert[i].size));
    // A failure in ExpertTexts also makes the result memFullErr, even when every add succeeded.
    added = added && step && made;
    // The separations control goes at its own site whatever happened before.
    if (PPDXControls* all = mPPD ? mPPD->GetControls() : nullptr) {
        CNTL_TYPE kind = kNoControl;
        bool exact = true;
        // Add stands first in the && below so that it still runs when added is already false.
        if (PPDXControl* separations = all->Find(gTinctorKeywords[kQvSeparationsIndex], kind, exact))
            added = jobTicket.Add(kSeparationsSite, separations) && added;
    }
    // memFullErr here stands for any failed step, not only a memory one.
    return added ? noErr : memFullErr;
}

TinctorItemList* TinctorData::UpdateSettings(QalPPD* ppd, bool twoWay, const char* server, bool refresh)
{
    if (!mFeatures) return nullptr;
    // A null model keeps the one already held.
    if (ppd) mPPD = ppd;
    mFeatures->updateTinctorSettings(mPPD, twoWay, server, refresh);
    // In async mode the answer is null instead of the features' list.
    return mFeatures->isAsyncMode() ? nullptr : mFeatures->getExpertColorFeatures();
}

void TinctorData::AddProgressHandler(TinctorProgressHandler* handler, bool async)
{
    if (!mFeatures) return;
    mFeatures->setAsyncMode(async);
    mFeatures->setProgressHandler(handler);
}

void TinctorData::CancelRefresh()
{
    if (mFeatures) mFeatures->cancelExpertColorFeaturesAsync();
}

bool TinctorData::GetSummaryLine(CFMutableStringRef title, CFMutableStringRef value, bool& enabled)
{
    enabled = true;
    // Step 0 starts the summary and gives the colour-mode line. Step 1 gives the pane's lines
    // until they run out, then step 2 gives the expert lines. A false answer puts the step back to
    // 0 so the next call starts over. Without a colour-mode line, the first call answers false and
    // no other line follows.
    if (mSummaryStep == 0) {
        if (mFeatures) mFeatures->StartSummary();
        if (ReportColorMode(title, value)) {
            mSummaryStep = 1;
            return true;
        }
    } else {
        if (mSummaryStep == 1) {
            if (mFeatures && mFeatures->getTinctorPaneFeatureInfo(title, value, enabled)) return true;
            mSummaryStep = 2;
        }
        if (mFeatures && mFeatures->getExpertColorFeatureInfo(title, value, enabled)) return true;
    }
    mSummaryStep = 0;
    return false;
}

bool TinctorData::ReportColorMode(CFMutableStringRef title, CFMutableStringRef value)
{
    // Whichever text is set is appended, but the line counts only when both are set.
    if (mPrintModeTitle) CFStringAppend(title, mPrintModeTitle);
    if (mColorModeName) CFStringAppend(value, mColorModeName);
    return mPrintModeTitle && mColorModeName;
}

void TinctorData::SetPrintModeTitle(CFStringRef title)
{
    if (!title) {
        QalAssert(true, "TinctorData::SetPrintModeTitle(): title NULL!!!", __FILE__, __LINE__);
        return;
    }
    // An immutable copy is held, so later edits to the caller's string don't show. CFRef releases
    // the copy's own reference after Replace has retained it.
    CFRef<CFStringRef> copy(CFStringCreateCopy(kCFAllocatorDefault, title));
    Replace(mPrintModeTitle, copy.get());
}

void TinctorData::SetColorModeValue(CFStringRef name, int value)
{
    if (!name) {
        QalAssert(true, "TinctorData::SetColorModeValue(): itemName NULL!!!", __FILE__, __LINE__);
        return;
    }
    CFRef<CFStringRef> copy(CFStringCreateCopy(kCFAllocatorDefault, name));
    Replace(mColorModeName, copy.get());
    // From now on SaveSettingsToJobTicket writes this value.
    mColorModeValue = value;
}

long TinctorData::GetColorModeValueKeyword(char* out)
{
    if (!mColorModePopup) return 0;
    SInt32 value = mColorModePopup->GetValue();
    const char* keyword = value >= 1 ? mColorModePopup->ItemKeyword(value) : nullptr;
    if (!keyword) return 0;
    // out must hold 256 bytes: up to 255 are copied and byte 255 ends the text. A null out just
    // gets the 1-based option answered, and 0 comes back when nothing is selected.
    if (out) {
        std::strncpy(out, keyword, 255);
        out[255] = '\0';
    }
    return value;
}

bool TinctorData::ResetLyricaPrinterList()
{
    // Each call replaces the list; an invalid one is kept anyway and false is answered.
    mPrinterList = std::make_unique<QalLyricaPrinterPList>();
    if (mPrinterList->Valid()) return true;
    QalAssert(true, "TinctorData::ResetLyricaPrinterList(): new LyricaPrinterList() failed", __FILE__, __LINE__);
    return false;
}

CFStringRef TinctorData::GetLyricaPrinterAddress(CFStringRef printer, bool* twoWay)
{
    if (!mPrinterList) return nullptr;
    CFStringRef address = printer ? mPrinterList->Find(printer) : nullptr;
    // The address is held retained in mStoredAddress, and the answer is that borrowed reference.
    // twoWay is written only when an address was found.
    Replace(mStoredAddress, address);
    if (address && twoWay) *twoWay = mPrinterList->getIPEnabled(printer);
    return address;
}

bool TinctorData::SetLyricaPrinterAddress(CFStringRef printer, CString* address, bool twoWay)
{
    // A null printer means the session's current printer.
    CFStringRef name = printer ? printer : mPrinterName;
    const char* bytes = address ? static_cast<const char*>(*address) : nullptr;
    if (!mPrinterList || !name || !bytes) return false;
    CFRef<CFStringRef> text(CFStringCreateWithCString(kCFAllocatorDefault, bytes, GetApplicationTextEncoding()));
    // The list is saved only after the entry was added.
    return text && mPrinterList->Add(name, text.get(), twoWay) && mPrinterList->Save();
}

void TinctorData::SetIPAddressEnabled(bool on)
{
    // The list is saved only when the flag could be set for the printer.
    if (mPrinterList && mPrinterName && mPrinterList->setIPEnabled(mPrinterName, on)) mPrinterList->Save();
}
