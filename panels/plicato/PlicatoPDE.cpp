#include "PlicatoPDE.h"

#include "PlicatoData.h"
#include "UI_Panel.h"

#include "PDE/PDEBundle.h"
#include "PDE/PDEIdentity.h"
#include "PDE/PDESummaryText.h"
#include "PDE/PDEUtilities.h"
#include "PDE/ResourceFileScope.h"
#include "PPDUtils/PanelPPDSetup.h"
#include "PPDX/QalPPD.h"
#include "PrinterUtils.h"
#include "QalJobTicket.h"

#include <Platform/CFRef.h>

using platform::CFRef;

namespace {

// The panel is left out of the dialog.
constexpr OSStatus kDeclined = 1;
constexpr OSStatus kNoPrintSession = -30879;
constexpr OSStatus kNoModel = -108;

}  // namespace

PlicatoPDE::PlicatoPDE()
    : mSession(nullptr),
      mRef(nullptr),
      mResourceFile(-1),
      mUserPane(nullptr),
      mBundle(GetBundleRef()),
      mNib(nullptr),
      mConstructed(false),
      mInitialized(false),
      mNibStatus(noErr),
      mStatus(noErr),
      mPane(nullptr),
      mTitle(nullptr),
      mData(nullptr),
      mPPD(nullptr)
{
    // Opening the map makes it current; the host's current file comes back.
    ResourceFileScope resources;
    if (!mBundle) return;
    mResourceFile = CFBundleOpenBundleResourceMap(mBundle);
    if (mResourceFile == -1) return;
    PDEBundle::InitBundle(mBundle);
    CFRef<CFStringRef> nibName(CreateNIBFileName());
    mNibStatus = nibName ? CreateNibReferenceWithCFBundle(mBundle, nibName.get(), &mNib) : OSStatus(kNoModel);
    if (mNibStatus != noErr) return;
    mTitle = PDEBundle::GetLocalizedCFString(CFSTR("PDE Panel Title"), mBundle);
    mConstructed = true;
}

PlicatoPDE::~PlicatoPDE()
{
    if (mResourceFile != -1) CFBundleCloseBundleResourceMap(mBundle, mResourceFile);
    if (mNib) DisposeNibReference(mNib);
    // The pane goes first: nothing is left that refers to the data or the model.
    delete mPane;
    delete mData;
    delete mPPD;
    if (mTitle) CFRelease(mTitle);
}

void PlicatoPDE::PaneSize(unsigned long& width, unsigned long& height)
{
    width = 500;
    height = 100;
}

void PlicatoPDE::TearDown()
{
    if (mPane) mPane->ResetUI(nullptr);
    delete mData;
    mData = nullptr;
    delete mPPD;
    mPPD = nullptr;
}

bool PlicatoPDE::SetupPPD(QalJobTicket& jobTicket, bool& restored)
{
    restored = false;
    CFRef<CFStringRef> bundleID(CFStringCreateCopy(kCFAllocatorDefault, GetBundleID()));
    if (bundleID) mPPD = SetupPanelPPD(mSession, jobTicket, bundleID.get(), restored);
    if (!mPPD) mStatus = kNoModel;
    return mPPD != nullptr;
}

OSStatus PlicatoPDE::Initialize(PMPDEFlags* flags, PMPDERef ref, ControlRef userPane, PMPrintSession session)
{
    ResourceFileScope resources(mResourceFile);
    PrinterInfoTicket printerInfo(session);
    if (!session || !printerInfo.Valid()) return kDeclined;
    if (flags) *flags = 0;
    mSession = session;
    mRef = ref;
    mUserPane = userPane;

    OSStatus status = kDeclined;
    CFRef<CFStringRef> key(CreatePostscriptDataFileKey());
    PrintSettingsTicket printSettings(session);
    QalJobTicket jobTicket(&printSettings, key.get());
    bool restored = false;
    bool shown = key && PanelAcceptsPrinter(session, printerInfo, jobTicket, GetBundleID()) &&
                 SetupPPD(jobTicket, restored);
    if (shown) {
        mData = new PlicatoData(*mPPD);
        shown = mData->IsValid();
    }
    if (shown) {
        status = mData->RestoreNonPSSettings(&printSettings);
        mPane = new UI_Panel(mNib, userPane, mData, mBundle);
        shown = mPane->IsBuilt();
    }
    if (!shown) {
        delete mPane;
        mPane = nullptr;
        TearDown();
        return kDeclined;
    }
    jobTicket.Save(GetBundleID());
    mInitialized = true;
    return status;
}

OSStatus PlicatoPDE::Sync(PMPrintSession session, Boolean reinitialize)
{
    if (!session) return kNoPrintSession;
    ResourceFileScope resources(mResourceFile);
    JobTicket sessionTicket(session);
    if (!sessionTicket.Valid()) return kDeclined;
    mSession = session;
    PMTicketRef rawTicket = nullptr;
    OSStatus result = MyGetTicket(session, CFSTR("PMPrintSettingsTicket"), &rawTicket);
    CFRef<CFStringRef> key(CreatePostscriptDataFileKey());
    PrintSettingsTicket printSettings(session);
    QalJobTicket jobTicket(&printSettings, key.get());
    if (!key || !jobTicket.Valid()) {
        if (key) result = kDeclined;
        TearDown();
        return result;
    }

    if (reinitialize) {
        TearDown();
        bool restored = false;
        if (SetupPPD(jobTicket, restored)) {
            mData = new PlicatoData(*mPPD);
            if (!mData->IsValid()) result = kNoModel;
            else if (restored) result = mData->RestoreNonPSSettings(&printSettings);
        } else {
            result = kNoModel;
        }
        if (mData && mData->IsValid() && mPane) {
            mPane->ResetUI(mData);
            if (IsControlVisible(mUserPane)) mPane->Show();
        }
        jobTicket.Save(GetBundleID());
    } else if (mPPD && mData) {
        if (mPane) mPane->CommitUserChanges();
        result = mData->OutPostscriptData(jobTicket);
        if (result == noErr) result = mData->SaveNonPSSettings(&printSettings, GetBundleID());
        if (result == noErr) {
            SavePanelPPD(session, jobTicket, mPPD, GetBundleID());
            jobTicket.Save(GetBundleID());
            return noErr;
        }
    }
    if (result != noErr || !mPPD) TearDown();
    return result;
}

OSStatus PlicatoPDE::GetSummaryText(CFArrayRef* titles, CFArrayRef* values)
{
    ResourceFileScope resources(mResourceFile);
    return CollectSummaryText(mData, titles, values);
}

OSStatus PlicatoPDE::Open()
{
    ResourceFileScope resources(mResourceFile);
    if (mPane) mPane->Show();
    return noErr;
}

OSStatus PlicatoPDE::Close()
{
    ResourceFileScope resources(mResourceFile);
    if (mPane) mPane->Hide();
    return noErr;
}
