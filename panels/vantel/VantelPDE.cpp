/*
 * Plugs the image-shift data and pane into the PanelPDE skeleton. MakeData builds a VantelData
 * from the PPD, RestoreSettings and WriteSettings move it through the tickets, and the pane is
 * made, bound, shown and committed through the other overrides. ShowPane re-reads the orientation
 * each time, so the pane's pictures match the current page format.
 */
#include "VantelPDE.h"

#include "UI_Panel.h"
#include "VantelData.h"

#include "PDE/PDEIdentity.h"
#include "PDE/PDEUtilities.h"
#include "PrinterUtils.h"

VantelPDE::VantelPDE() = default;

VantelPDE::~VantelPDE() = default;

void VantelPDE::PaneSize(unsigned long& width, unsigned long& height)
{
    width = 525;
    height = 200;
}

bool VantelPDE::CurrentOrientationPortrait(PMPrintSession session)
{
    PMTicketRef pageFormat = nullptr;
    SInt32 orientation = 0;
    if (MyGetTicket(session, CFSTR("PMPageFormatTicket"), &pageFormat) != noErr ||
        PMTicketGetSInt32(pageFormat, kPMTopLevel, kPMTopLevel, CFSTR("com.apple.print.PageFormat.PMOrientation"),
                          &orientation) != noErr)
        return false;
    return orientation == 1 || orientation == 3;
}

bool VantelPDE::TakesSavedModel() const
{
    PrintSettingsTicket ticket(Session());
    return VantelData::SavedSettingsReadable(ticket);
}

bool VantelPDE::MakeData(QalPPD& model)
{
    // Replaces any earlier data object and answers IsValid, false when no group held all four
    // ranges.
    mData = std::make_unique<VantelData>(model);
    return mData->IsValid();
}

OSStatus VantelPDE::RestoreSettings(PrintSettingsTicket& ticket, bool)
{
    return mData->RestoreNonPSSettings(&ticket);
}

bool VantelPDE::MakePane(IBNibRef nib, ControlRef userPane)
{
    mPane = std::make_unique<UI_Panel>(nib, userPane, mData.get(), Bundle());
    return mPane->IsBuilt();
}

void VantelPDE::BindPane()
{
    if (mPane) mPane->ResetUI(mData.get());
}

void VantelPDE::DropData()
{
    // Unbinds the pane first so it never keeps a pointer to freed data.
    if (mPane) mPane->ResetUI(nullptr);
    mData.reset();
}

void VantelPDE::ShowPane()
{
    mPortrait = CurrentOrientationPortrait(Session());
    if (!mPane) return;
    mPane->SetIconsSEFOrLEF(mPortrait);
    mPane->ResetUIFromCurrentData();
    mPane->Show();
}

void VantelPDE::HidePane()
{
    if (mPane) mPane->Hide();
}

void VantelPDE::CommitPane()
{
    if (mPane) mPane->CommitUserChanges();
}

OSStatus VantelPDE::WriteSettings(QalJobTicket& jobTicket, PrintSettingsTicket& ticket)
{
    // The keys follow the PostScript and are not written when it fails.
    OSStatus status = mData->OutPostscriptData(jobTicket);
    // The bundle identifier serves as the client ID for the saved keys.
    return status != noErr ? status : mData->SaveNonPSSettings(&ticket, GetBundleID());
}

bool VantelPDE::SummaryLine(CFMutableStringRef title, CFMutableStringRef value, bool& more)
{
    // Without a data object there are no summary lines.
    return mData && mData->GetSummaryLine(title, value, more);
}
