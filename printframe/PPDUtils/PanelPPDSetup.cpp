/*
 * The PPD steps a panel takes around its job ticket. Each step fetches the printer's PPD URL
 * afresh and owns it through a CFRef. The acceptance check reads the compiled-PPD item and the
 * bundle's printer list. Set-up prefers the model saved in the ticket over a fresh parse.
 */
#include "PPDUtils/PanelPPDSetup.h"

#include "PDE/PDEUtilities.h"
#include "PDE/PrinterListFile.h"
#include "PPDUtils/QalPPDUtils.h"
#include "PPDX/QalPPD.h"
#include "PrinterUtils.h"
#include "QalJobTicket.h"

using platform::CFRef;

CFRef<CFURLRef> CopyPrinterPPDURL(PMPrintSession session)
{
    CFURLRef url = nullptr;
    FSRef ref{};
    // GetPPDFile can hand out a URL even when it fails (-43 when the URL names no file), so that
    // URL is released here before the empty result is returned.
    if (GetPPDFile(session, url, ref) != noErr) {
        if (url) CFRelease(url);
        return {};
    }
    return CFRef<CFURLRef>(url);
}

bool PanelAcceptsPrinter(PMPrintSession session, PrinterInfoTicket& printerInfo, QalJobTicket& jobTicket,
                         CFStringRef bundleID)
{
    CFTypeRef compiled = nullptr;
    if (!printerInfo.Ticket() ||
        PMTicketGetItem(printerInfo.Ticket(), kPMTopLevel, kPMTopLevel,
                        CFSTR("com.apple.print.PrinterInfo.PMCompiledPPD"), &compiled) != noErr)
        return false;
    CFRef<CFURLRef> ppdURL = CopyPrinterPPDURL(session);
    if (!ppdURL) return false;
    CFRef<CFURLRef> contents(CreatePDEContentsURL(bundleID));
    PrinterListFile printerList(contents.get(), kCFPropertyListImmutable);
    if (!printerList.Valid() || !printerList.GetFileNames()) return false;
    // Only a PPD that the list rejects invalidates the ticket's path item. A missing ticket item,
    // a missing PPD or an invalid list answers false and leaves the job ticket untouched.
    if (!PPDX::ValidateFileName(ppdURL.get(), printerList.GetFileNames(), nullptr)) {
        jobTicket.Invalidate(bundleID);
        return false;
    }
    return true;
}

QalPPD* SetupPanelPPD(PMPrintSession session, QalJobTicket& jobTicket, CFStringRef bundleID, bool& restored)
{
    CFRef<CFURLRef> ppdURL = CopyPrinterPPDURL(session);
    QalPPD* model = jobTicket.RestorePPD(bundleID, ppdURL.get());
    // restored is set before the fallback, so a model parsed by SetupPPD is always reported as not
    // restored.
    restored = model != nullptr;
    return model ? model : SetupPPD(session, bundleID);
}

bool SavePanelPPD(PMPrintSession session, QalJobTicket& jobTicket, QalPPD* model, CFStringRef bundleID)
{
    CFRef<CFURLRef> ppdURL = CopyPrinterPPDURL(session);
    return jobTicket.SavePPD(model, bundleID, ppdURL.get());
}
