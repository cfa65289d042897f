/*
 * Connects the panel skeleton's hooks to PDEData and UI_Panel. MakeData builds the data from the
 * session and the PPD, and MakePane builds the view on that data. BindPane and DropData attach the
 * view to the data and detach it before the data goes, and the remaining hooks are passed on to
 * the view or the data.
 */
#include "ProjectPDE.h"

#include "PDEData.h"
#include "UI_Panel.h"

ProjectPDE::ProjectPDE() = default;

ProjectPDE::~ProjectPDE() = default;

void ProjectPDE::PaneSize(unsigned long& width, unsigned long& height)
{
    width = 525;
    height = 200;
}

bool ProjectPDE::MakeData(QalPPD& model)
{
    mData = std::make_unique<PDEData>(Session(), model);
    return mData->IsValid();
}

OSStatus ProjectPDE::RestoreSettings(PrintSettingsTicket&, bool)
{
    return noErr;
}

bool ProjectPDE::MakePane(IBNibRef nib, ControlRef userPane)
{
    mPane = std::make_unique<UI_Panel>(nib, userPane, mData.get());
    if (mPane->IsBuilt()) return true;
    // A pane that failed to build is discarded, so the later hooks, which check mPane, do nothing.
    mPane.reset();
    return false;
}

void ProjectPDE::BindPane()
{
    if (mPane) mPane->ResetUI(mData.get());
}

void ProjectPDE::DropData()
{
    // The view lets go of the data before the data is destroyed.
    if (mPane) mPane->ResetUI(nullptr);
    mData.reset();
}

void ProjectPDE::ShowPane()
{
    if (mPane) mPane->Show();
}

void ProjectPDE::HidePane()
{
    if (mPane) mPane->Hide();
}

void ProjectPDE::CommitPane()
{
    if (mPane) mPane->CommitUserChanges();
}

OSStatus ProjectPDE::WriteSettings(QalJobTicket& jobTicket, PrintSettingsTicket&)
{
    return mData->OutPostscriptData(jobTicket);
}

bool ProjectPDE::SummaryLine(CFMutableStringRef title, CFMutableStringRef value, bool&)
{
    // Without data there is no summary, and the call returns false at once.
    return mData && mData->GetSummaryLine(title, value);
}
