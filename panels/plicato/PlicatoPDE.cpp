/*
 * Runs the booklet panel on the frame's panel steps: MakeData builds PlicatoData from the model,
 * MakePane builds the pane over it with the bundle, and BindPane and DropData point the pane at
 * the data or at none. Commit passes the pane's edits into the data, and WriteSettings writes the
 * PostScript and the unit.
 */
#include "PlicatoPDE.h"

#include "PlicatoData.h"
#include "UI_Panel.h"

#include "PDE/PDEIdentity.h"
#include "PrinterUtils.h"

PlicatoPDE::PlicatoPDE() = default;

PlicatoPDE::~PlicatoPDE() = default;

void PlicatoPDE::PaneSize(unsigned long& width, unsigned long& height)
{
    width = 500;
    height = 100;
}

bool PlicatoPDE::TakesSavedModel() const
{
    // A ticket over the session is read to check that its saved unit, if any, can be taken.
    PrintSettingsTicket ticket(Session());
    return PlicatoData::SavedSettingsReadable(ticket);
}

bool PlicatoPDE::MakeData(QalPPD& model)
{
    mData = std::make_unique<PlicatoData>(model);
    return mData->IsValid();
}

OSStatus PlicatoPDE::RestoreSettings(PrintSettingsTicket& ticket, bool modelRestored)
{
    // While the pane is shown and the model was not restored, the unit now shown is kept and the
    // ticket is not read.
    if (Shown() && !modelRestored) return noErr;
    return mData->RestoreNonPSSettings(&ticket);
}

bool PlicatoPDE::MakePane(IBNibRef nib, ControlRef userPane)
{
    mPane = std::make_unique<UI_Panel>(nib, userPane, mData.get(), Bundle());
    return mPane->IsBuilt();
}

void PlicatoPDE::BindPane()
{
    if (mPane) mPane->ResetUI(mData.get());
}

void PlicatoPDE::DropData()
{
    if (mPane) mPane->ResetUI(nullptr);
    mData.reset();
}

void PlicatoPDE::ShowPane()
{
    if (mPane) mPane->Show();
}

void PlicatoPDE::HidePane()
{
    if (mPane) mPane->Hide();
}

void PlicatoPDE::CommitPane()
{
    if (mPane) mPane->CommitUserChanges();
}

OSStatus PlicatoPDE::WriteSettings(QalJobTicket& jobTicket, PrintSettingsTicket& ticket)
{
    OSStatus status = mData->OutPostscriptData(jobTicket);
    // The unit is saved under the bundle identifier only after the PostScript was written without
    // error.
    return status != noErr ? status : mData->SaveNonPSSettings(&ticket, GetBundleID());
}

bool PlicatoPDE::SummaryLine(CFMutableStringRef title, CFMutableStringRef value, bool& more)
{
    return mData && mData->GetSummaryLine(title, value, more);
}
