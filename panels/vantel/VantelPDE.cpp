#include "VantelPDE.h"

#include "UI_Panel.h"
#include "VantelData.h"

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

namespace {

const CFStringRef kOrientationKey = CFSTR("com.apple.print.PageFormat.PMOrientation");

// The panel is left out of the dialog.
constexpr OSStatus kDeclined = 1;
constexpr OSStatus kNoPrintSession = -30879;

}  // namespace

VantelPDE::VantelPDE()
    : mSession(nullptr),
      mRef(nullptr),
      mParentUserPane(nullptr),
      mBundle(GetBundleRef()),
      mNib(nullptr),
      mValid(false),
      mShown(false),
      mPane(nullptr),
      mTitle(nullptr),
      mData(nullptr),
      mPortrait(true),
      mModel(nullptr)
{
    if (!mBundle) return;
    PDEBundle::InitBundle(mBundle);
    platform::CFRef<CFStringRef> nibName(CreateNIBFileName());
    if (!nibName.get() || CreateNibReferenceWithCFBundle(mBundle, nibName.get(), &mNib) != noErr) return;
    mTitle = PDEBundle::GetLocalizedCFString(CFSTR("PDE Panel Title"), mBundle);
    mValid = true;
}

VantelPDE::~VantelPDE()
{
    if (mNib) DisposeNibReference(mNib);
    delete mPane;
    delete mData;
    delete mModel;
    if (mTitle) CFRelease(mTitle);
}

void VantelPDE::PaneSize(unsigned long& width, unsigned long& height)
{
    width = 525;
    height = 200;
}

void VantelPDE::DeleteModel()
{
    delete mModel;
    mModel = nullptr;
}

OSStatus VantelPDE::Initialize(PMPDEFlags* flags, PMPDERef ref, ControlRef parentUserPane, PMPrintSession session)
{
    ResourceFileScope resources;
    PrinterInfoTicket printerInfo(session);
    if (!session || !printerInfo.Valid()) return kDeclined;
    if (flags) *flags = 0;
    mSession = session;
    mRef = ref;
    mParentUserPane = parentUserPane;
    OSStatus result = kDeclined;
    if (!SetupPanel(printerInfo, result)) {
        delete mPane;
        mPane = nullptr;
        delete mData;
        mData = nullptr;
        DeleteModel();
        return kDeclined;
    }
    mShown = true;
    return result;
}

bool VantelPDE::SetupPanel(PrinterInfoTicket& printerInfo, OSStatus& result)
{
    platform::CFRef<CFStringRef> key(CreatePostscriptDataFileKey());
    if (!key) return false;
    PrintSettingsTicket printSettings(mSession);
    QalJobTicket jobTicket(&printSettings, key.get());
    bool restored = false;
    if (!PanelAcceptsPrinter(mSession, printerInfo, jobTicket, GetBundleID()) || !SetupPPD(jobTicket, restored) ||
        !mModel)
        return false;
    mData = new VantelData(*mModel);
    if (!mData->IsValid()) return false;
    result = mData->RestoreNonPSSettings(&printSettings);
    mPane = new UI_Panel(mNib, mParentUserPane, mData, mBundle);
    if (!mPane->IsBuilt()) return false;
    jobTicket.Save(GetBundleID());
    return true;
}

bool VantelPDE::SetupPPD(QalJobTicket& jobTicket, bool& restored)
{
    restored = false;
    platform::CFRef<CFStringRef> bundleID(CFStringCreateCopy(kCFAllocatorDefault, GetBundleID()));
    if (!bundleID) return false;
    DeleteModel();
    mModel = SetupPanelPPD(mSession, jobTicket, bundleID.get(), restored);
    return true;
}

OSStatus VantelPDE::Sync(PMPrintSession session, Boolean reinitialize)
{
    if (!session) return kNoPrintSession;
    mSession = session;
    PMTicketRef rawTicket = nullptr;
    OSStatus result = MyGetTicket(session, CFSTR("PMPrintSettingsTicket"), &rawTicket);
    platform::CFRef<CFStringRef> key(CreatePostscriptDataFileKey());
    if (!key) return result;
    PrintSettingsTicket printSettings(session);
    QalJobTicket jobTicket(&printSettings, key.get());
    if (!jobTicket.Valid()) return kDeclined;

    if (reinitialize) {
        // The pane lets go of the data before it goes, and takes the new one or none.
        if (mPane) mPane->ResetUI(nullptr);
        delete mData;
        mData = nullptr;
        bool restored = false;
        SetupPPD(jobTicket, restored);
        if (mModel) mData = new VantelData(*mModel);
        if (!mData || !mData->IsValid()) {
            delete mData;
            mData = nullptr;
            DeleteModel();
            return -108;
        }
        if (rawTicket) result = mData->RestoreNonPSSettings(&printSettings);
        if (mPane) {
            mPane->ResetUI(mData);
            if (IsControlVisible(mParentUserPane)) mPane->Show();
        }
        jobTicket.Save(GetBundleID());
    } else if (mModel && mData) {
        if (mPane) mPane->CommitUserChanges();
        result = mData->OutPostscriptData(jobTicket);
        if (result == noErr) result = mData->SaveNonPSSettings(&printSettings, GetBundleID());
        if (result == noErr) {
            SavePanelPPD(session, jobTicket, mModel, GetBundleID());
            jobTicket.Save(GetBundleID());
        }
    }
    if (result != noErr) DeleteModel();
    return result;
}

OSStatus VantelPDE::GetSummaryText(CFArrayRef* titles, CFArrayRef* values)
{
    ResourceFileScope resources;
    return CollectSummaryText(mData, titles, values);
}

bool VantelPDE::CurrentOrientationPortrait(PMPrintSession session)
{
    PMTicketRef pageFormat = nullptr;
    SInt32 orientation = 0;
    if (MyGetTicket(session, CFSTR("PMPageFormatTicket"), &pageFormat) != noErr ||
        PMTicketGetSInt32(pageFormat, kPMTopLevel, kPMTopLevel, kOrientationKey, &orientation) != noErr)
        return false;
    return orientation == 1 || orientation == 3;
}

OSStatus VantelPDE::Open()
{
    mPortrait = CurrentOrientationPortrait(mSession);
    if (mPane) {
        mPane->SetIconsSEFOrLEF(mPortrait);
        mPane->ResetUIFromCurrentData();
        mPane->Show();
    }
    return noErr;
}

OSStatus VantelPDE::Close()
{
    if (mPane) mPane->Hide();
    return noErr;
}
