/*
 * Runs the print dialog's PDE calls for a panel, making the panel's resource map current for each
 * and leaving panel-specific steps to virtual hooks. Initialize and a Sync from the tickets both
 * tear down what was there, take a model through TakeModel, build data with MakeData and restore
 * settings. A Sync to the tickets commits the pane, writes settings, saves the model and writes
 * the job-ticket file. TearDown drops pane, data and model in that order. The destructor keeps the
 * same order by releasing the model only after the derived class's members are gone.
 */
#include "PanelPDE.h"

#include "PDE/PDEBundle.h"
#include "PDE/PDEIdentity.h"
#include "PDE/PDESummaryText.h"
#include "PDE/ResourceFileScope.h"
#include "PPDUtils/PanelPPDSetup.h"
#include "PPDUtils/QalPPDUtils.h"
#include "PPDX/QalPPD.h"
#include "PrinterUtils.h"
#include "QalJobTicket.h"

#include <Platform/CFRef.h>

using platform::CFRef;

PanelPDE::PanelPDE(CFStringRef titleKey) : mBundle(GetBundleRef())
{
    // Opening the map makes it current; the host's current file comes back.
    ResourceFileScope resources;
    // Each early return leaves mValid false. A later step needs the earlier ones, so a missing
    // bundle never opens a map or a NIB.
    if (!mBundle) return;
    mResourceFile = CFBundleOpenBundleResourceMap(mBundle);
    if (mResourceFile == -1) return;
    PDEBundle::InitBundle(mBundle);
    CFRef<CFStringRef> nibName(CreateNIBFileName());
    if (!nibName || CreateNibReferenceWithCFBundle(mBundle, nibName.get(), &mNib) != noErr) return;
    mTitle = PDEBundle::GetLocalizedCFString(titleKey, mBundle);
    mValid = true;
}

PanelPDE::~PanelPDE()
{
    // The derived class's pane and data object are gone by now; the model they used goes last.
    mModel.reset();
    // -1 marks a map that was never opened, so only an opened map is closed.
    if (mResourceFile != -1) CFBundleCloseBundleResourceMap(mBundle, mResourceFile);
    if (mNib) DisposeNibReference(mNib);
    if (mTitle) CFRelease(mTitle);
}

void PanelPDE::TearDown()
{
    DropData();
    mModel.reset();
}

OSStatus PanelPDE::Initialize(PMPDEFlags* flags, PMPDERef ref, ControlRef userPane, PMPrintSession session)
{
    ResourceFileScope resources(mResourceFile);
    PrinterInfoTicket printerInfo(session);
    // A declined panel returns before anything is stored, so mSession, mRef and mUserPane keep
    // their earlier values.
    if (!session || !printerInfo.Valid()) return kPanelDeclined;
    if (flags) *flags = 0;
    mSession = session;
    mRef = ref;
    mUserPane = userPane;
    // Data and model from an earlier Initialize are dropped before a new model is taken.
    TearDown();

    CFRef<CFStringRef> key(CreatePostscriptDataFileKey());
    PrintSettingsTicket ticket(session);
    QalJobTicket jobTicket(&ticket, key.get());
    // The chain stops at the first false, so MakeData runs only on a model. SetupModel has set
    // mModelRestored for RestoreSettings.
    bool shown = key && PanelAcceptsPrinter(session, printerInfo, jobTicket, GetBundleID()) &&
                 SetupModel(jobTicket, true) && MakeData(*mModel);
    OSStatus status = noErr;
    if (shown) {
        // A failed RestoreSettings does not decline the panel; its status becomes Initialize's
        // answer once the pane is made.
        status = RestoreSettings(ticket, mModelRestored);
        shown = MakePane(mNib, userPane);
    }
    if (!shown) {
        TearDown();
        return kPanelDeclined;
    }
    // Writes the job-ticket file for the accepted panel; its outcome does not change the answer.
    jobTicket.Save(GetBundleID());
    mShown = true;
    return status;
}

PanelModel PanelPDE::TakeModel(QalJobTicket& jobTicket, bool, bool& restored)
{
    // With TakesSavedModel false the PPD is parsed afresh and restored is left alone; SetupModel
    // has already cleared it.
    QalPPD* model = TakesSavedModel() ? SetupPanelPPD(mSession, jobTicket, GetBundleID(), restored)
                                      : SetupPPD(mSession, GetBundleID());
    // This default gives the model back by deleting it.
    return PanelModel(model, [](QalPPD* owned) { delete owned; });
}

bool PanelPDE::SetupModel(QalJobTicket& jobTicket, bool initializing)
{
    // Cleared first, because a TakeModel that parses may leave restored unchanged.
    mModelRestored = false;
    mModel = TakeModel(jobTicket, initializing, mModelRestored);
    return mModel != nullptr;
}

OSStatus PanelPDE::Sync(PMPrintSession session, Boolean reinitialize)
{
    // The checks fix the answer: no session gives -30879, a key that can't be made gives
    // memFullErr, and invalid tickets give 1.
    if (!session) return kPanelNoPrintSession;
    ResourceFileScope resources(mResourceFile);
    mSession = session;
    CFRef<CFStringRef> key(CreatePostscriptDataFileKey());
    if (!key) return memFullErr;
    PrintSettingsTicket ticket(session);
    QalJobTicket jobTicket(&ticket, key.get());
    if (!ticket.Valid() || !jobTicket.Valid()) {
        // Only a Sync from the tickets tears down here; a failed commit keeps model, data and
        // pane.
        if (reinitialize) TearDown();
        return kPanelDeclined;
    }
    return reinitialize ? Rebuild(ticket, jobTicket) : Commit(ticket, jobTicket);
}

OSStatus PanelPDE::Rebuild(PrintSettingsTicket& ticket, QalJobTicket& jobTicket)
{
    TearDown();
    // A model without its data object is torn down too, so no model is ever left without data.
    if (!SetupModel(jobTicket, false) || !MakeData(*mModel)) {
        TearDown();
        return kPanelNoData;
    }
    if (OSStatus status = RestoreSettings(ticket, mModelRestored); status != noErr) {
        TearDown();
        return status;
    }
    BindPane();
    // The pane is shown again only while the dialog's user pane is visible.
    if (mUserPane && IsControlVisible(mUserPane)) ShowPane();
    jobTicket.Save(GetBundleID());
    return noErr;
}

OSStatus PanelPDE::Commit(PrintSettingsTicket& ticket, QalJobTicket& jobTicket)
{
    // A panel the dialog left out has nothing to send.
    if (!mModel && !mShown) return noErr;
    // A shown panel whose model was lost in a failed rebuild answers kPMInvalidPDEContext, and so
    // also has its path item invalidated.
    OSStatus status = mModel ? WriteJob(ticket, jobTicket) : OSStatus(kPMInvalidPDEContext);
    // A commit that failed sends nothing of this panel: the file of an earlier one, whose path the
    // print settings still name, must not go with the job instead.
    if (status != noErr) jobTicket.Invalidate(GetBundleID());
    return status;
}

OSStatus PanelPDE::WriteJob(PrintSettingsTicket& ticket, QalJobTicket& jobTicket)
{
    // The pane's edits reach the data and the model before anything is written.
    CommitPane();
    if (OSStatus status = WriteSettings(jobTicket, ticket); status != noErr) return status;
    // Without its saved model the next dialog would not show what this commit sent.
    if (!SavePanelPPD(mSession, jobTicket, mModel.get(), GetBundleID()))
        return jobTicket.LastError() != noErr ? jobTicket.LastError() : OSStatus(memFullErr);
    // The job-ticket file is what carries the panel's settings to the printer.
    if (!jobTicket.Save(GetBundleID())) return jobTicket.LastError() != noErr ? jobTicket.LastError() : ioErr;
    return noErr;
}

OSStatus PanelPDE::GetSummaryText(CFArrayRef* titles, CFArrayRef* values)
{
    ResourceFileScope resources(mResourceFile);
    // This local adapter hands CollectSummaryText the two calls it uses and forwards each to this
    // panel's virtual hooks.
    struct Lines
    {
        PanelPDE& pde;
        bool GetSummaryLine(CFMutableStringRef title, CFMutableStringRef value, bool& more)
        {
            return pde.SummaryLine(title, value, more);
        }
        void AppendSummaryText(CFMutableArrayRef titles, CFMutableArrayRef values)
        {
            pde.AppendSummaryText(titles, values);
        }
    } lines{*this};
    return CollectSummaryText(&lines, titles, values);
}

OSStatus PanelPDE::Open()
{
    // Open and Close always answer 0; the panel's resource map is current only while the pane is
    // shown or hidden.
    ResourceFileScope resources(mResourceFile);
    ShowPane();
    return noErr;
}

OSStatus PanelPDE::Close()
{
    ResourceFileScope resources(mResourceFile);
    HidePane();
    return noErr;
}
