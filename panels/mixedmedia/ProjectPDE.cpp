#include "ProjectPDE.h"

#include "MMMainEntryController.h"
#include "MixedMediaData.h"
#include "UI_Panel.h"

#include "PDE/PDEBundle.h"
#include "PDE/PDEIdentity.h"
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
constexpr OSStatus kNoMemory = -108;

// The status of a failed job-ticket step.
OSStatus Failure(const QalJobTicket& jobTicket)
{
    return jobTicket.LastError() != noErr ? jobTicket.LastError() : kNoMemory;
}

}  // namespace

ProjectPDE::ProjectPDE()
    : mSession(nullptr),
      mRef(nullptr),
      mResourceFile(-1),
      mUserPane(nullptr),
      mBundle(GetBundleRef()),
      mNib(nullptr),
      mValid(false),
      mShown(false),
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
    mStatus = nibName ? CreateNibReferenceWithCFBundle(mBundle, nibName.get(), &mNib) : kNoMemory;
    if (mStatus != noErr) return;
    mTitle = PDEBundle::GetLocalizedCFString(CFSTR("PDE Panel Title"), mBundle);
    mValid = true;
}

ProjectPDE::~ProjectPDE()
{
    TearDown();
    if (mResourceFile != -1) CFBundleCloseBundleResourceMap(mBundle, mResourceFile);
    if (mNib) DisposeNibReference(mNib);
    if (mTitle) CFRelease(mTitle);
}

void ProjectPDE::PaneSize(unsigned long& width, unsigned long& height)
{
    width = 525;
    height = 100;
}

void ProjectPDE::TearDown()
{
    delete mPane;
    mPane = nullptr;
    delete mData;
    mData = nullptr;
    delete mPPD;
    mPPD = nullptr;
}

bool ProjectPDE::SetupPPD(QalJobTicket& jobTicket, bool& restored)
{
    restored = false;
    CFRef<CFStringRef> bundleID(CFStringCreateCopy(kCFAllocatorDefault, GetBundleID()));
    if (bundleID) mPPD = SetupPanelPPD(mSession, jobTicket, bundleID.get(), restored);
    if (!mPPD) mStatus = kNoMemory;
    return mPPD != nullptr;
}

bool ProjectPDE::BuildDataAndPane(PMPrintSession session)
{
    mData = new MixedMediaData(*mPPD, session);
    if (mData->IsValid()) {
        mPane = new UI_Panel(mNib, mUserPane, mData);
        if (mPane->IsBuilt()) return true;
    }
    TearDown();
    return false;
}

OSStatus ProjectPDE::Initialize(PMPDEFlags* flags, PMPDERef ref, ControlRef userPane, PMPrintSession session)
{
    ResourceFileScope resources(mResourceFile);
    PrinterInfoTicket printerInfo(session);
    if (!session || !printerInfo.Valid()) return kDeclined;
    if (flags) *flags = 0;
    mSession = session;
    mRef = ref;
    mUserPane = userPane;

    CFRef<CFStringRef> key(CreatePostscriptDataFileKey());
    PrintSettingsTicket printSettings(session);
    QalJobTicket jobTicket(&printSettings, key.get());
    bool restored = false;
    mShown = key && PanelAcceptsPrinter(session, printerInfo, jobTicket, GetBundleID()) &&
             SetupPPD(jobTicket, restored) && BuildDataAndPane(session);
    if (!mShown) {
        TearDown();
        return kDeclined;
    }
    jobTicket.Save(GetBundleID());
    return noErr;
}

OSStatus ProjectPDE::Sync(PMPrintSession session, Boolean reinitialize)
{
    if (!session) return kNoPrintSession;
    ResourceFileScope resources(mResourceFile);
    JobTicket sessionTicket(session);
    if (!sessionTicket.Valid()) return kDeclined;
    mSession = session;
    CFRef<CFStringRef> key(CreatePostscriptDataFileKey());
    PrintSettingsTicket printSettings(session);
    QalJobTicket jobTicket(&printSettings, key.get());
    OSStatus status = !key ? kNoMemory : !jobTicket.Valid() ? kDeclined : noErr;

    if (status == noErr && reinitialize) {
        TearDown();
        bool restored = false;
        if (!SetupPPD(jobTicket, restored) || !BuildDataAndPane(session)) {
            status = kNoMemory;
        } else {
            if (IsControlVisible(mUserPane)) mPane->Show();
            jobTicket.Save(GetBundleID());
        }
    } else if (status == noErr && mPPD) {
        // Presets first, then the feature text, the saved model and the job-ticket file.
        status = mData->SaveMMPresets(&printSettings, CFSTR(""));
        if (status == noErr) status = Commit(session, jobTicket);
    }
    if (status != noErr) TearDown();
    return status;
}

OSStatus ProjectPDE::Commit(PMPrintSession session, QalJobTicket& jobTicket)
{
    OSStatus status = mData->OutPostscriptData(jobTicket);
    if (status != noErr) return status;
    if (!SavePanelPPD(session, jobTicket, mPPD, GetBundleID())) return Failure(jobTicket);
    if (!jobTicket.Save(GetBundleID())) return Failure(jobTicket);
    return noErr;
}

OSStatus ProjectPDE::GetSummaryText(CFArrayRef* titles, CFArrayRef* values)
{
    ResourceFileScope resources(mResourceFile);
    if (titles) *titles = nullptr;
    if (values) *values = nullptr;
    if (!titles || !values) return -50;
    CFRef<CFMutableArrayRef> titleArray(CFArrayCreateMutable(kCFAllocatorDefault, 0, &kCFTypeArrayCallBacks));
    CFRef<CFMutableArrayRef> valueArray(CFArrayCreateMutable(kCFAllocatorDefault, 0, &kCFTypeArrayCallBacks));
    if (!titleArray || !valueArray) return kNoMemory;
    if (!mData || !mData->EntryController()) return noErr;

    int featureLines = 0;
    for (bool more = true; more;) {
        CFRef<CFMutableStringRef> title(CFStringCreateMutable(kCFAllocatorDefault, 0));
        CFRef<CFMutableStringRef> value(CFStringCreateMutable(kCFAllocatorDefault, 0));
        bool show = false;
        more = title && value && mData->GetSummaryLine(title.get(), value.get(), show);
        if (more && show) {
            CFArrayAppendValue(titleArray.get(), title.get());
            CFArrayAppendValue(valueArray.get(), value.get());
            ++featureLines;
        }
    }
    mData->EntryController()->GetSummaryText(titleArray.get(), valueArray.get());
    // Without a feature line the dialog gets nothing.
    if (featureLines > 0) {
        *titles = titleArray.release();
        *values = valueArray.release();
    }
    return noErr;
}

OSStatus ProjectPDE::Open()
{
    ResourceFileScope resources(mResourceFile);
    if (mPane) mPane->Show();
    return noErr;
}

OSStatus ProjectPDE::Close()
{
    ResourceFileScope resources(mResourceFile);
    if (mPane) mPane->Hide();
    return noErr;
}
