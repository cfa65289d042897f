#include "TinctorPDE.h"

#include "ExpertColorFeatures.h"
#include "TinctorData.h"
#include "UI_Panel.h"

#include "PDE/PDEBundle.h"
#include "PDE/PDEIdentity.h"

TinctorPDE::TinctorPDE() = default;

TinctorPDE::~TinctorPDE()
{
    // The run reports through the pane's handler: it ends before the pane, the data and the
    // skeleton's model go.
    if (mData) mData->CancelRefresh();
    mPane.reset();
    mData.reset();
}

void TinctorPDE::PaneSize(unsigned long& width, unsigned long& height)
{
    width = 525;
    height = 200;
}

OSStatus TinctorPDE::GetSummaryText(CFArrayRef* titles, CFArrayRef* values)
{
    if (!titles || !values) {
        if (titles) *titles = nullptr;
        if (values) *values = nullptr;
        return kPMInvalidPDEContext;
    }
    // Each summary starts at its first line, also after one that was cut short.
    if (mData) mData->ResetSummary();
    return PanelPDE::GetSummaryText(titles, values);
}

bool TinctorPDE::MakeData(QalPPD& model)
{
    // The first refresh follows the printer's stored address and two-way flag.
    mData = std::make_unique<TinctorData>(Session(), &model);
    return mData->IsValid();
}

OSStatus TinctorPDE::RestoreSettings(PrintSettingsTicket& ticket, bool)
{
    mData->RestoreSettingsFromJobTicket(&ticket);
    return noErr;
}

bool TinctorPDE::MakePane(IBNibRef nib, ControlRef userPane)
{
    mPane = std::make_unique<UI_Panel>(nib, userPane, mData.get());
    return true;
}

void TinctorPDE::BindPane()
{
    if (mPane) mPane->ResetUI(mData.get());
}

void TinctorPDE::DropData()
{
    if (mData) mData->CancelRefresh();
    if (mPane) mPane->ResetUI(nullptr);
    mData.reset();
}

void TinctorPDE::ShowPane()
{
    if (mPane) mPane->Show();
}

void TinctorPDE::HidePane()
{
    if (mPane) mPane->Hide();
}

void TinctorPDE::CommitPane()
{
    if (mPane) mPane->CommitUserChanges();
}

OSStatus TinctorPDE::WriteSettings(QalJobTicket& jobTicket, PrintSettingsTicket& ticket)
{
    // Never a job without the expert features: a server walk still going is waited for, or
    // ended, before anything of the commit is written.
    if (ExpertColorFeatures* features = mData->Features()) features->FinishForCommit();
    if (OSStatus status = mData->SaveSettingsToJobTicket(&ticket, GetBundleID()); status != noErr) return status;
    return mData->OutPostscriptData(jobTicket);
}

bool TinctorPDE::SummaryLine(CFMutableStringRef title, CFMutableStringRef value, bool&)
{
    bool enabled = true;
    return mData && mData->GetSummaryLine(title, value, enabled);
}

CFStringRef LocalizedDialogString(CFStringRef key)
{
    return PDEBundle::GetLocalizedCFStringFromFile(key, CFSTR("Dialogs"));
}
