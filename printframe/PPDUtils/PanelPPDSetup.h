// Panel PPD set-up: the steps around the frame that every panel's PDE object takes with its PPD:
// whether Initialize accepts the session's printer, the panel's model of that printer's PPD
// (restored from the print-settings ticket, else parsed), and saving the model at a commit.
#pragma once

#include <Carbon/Carbon.h>
#include <Platform/CFRef.h>

class PrinterInfoTicket;
class QalJobTicket;
class QalPPD;

// The URL of the session's printer PPD (GetPPDFile), null when it names no PPD file.
platform::CFRef<CFURLRef> CopyPrinterPPDURL(PMPrintSession session);

// The printer-information ticket holds "com.apple.print.PrinterInfo.PMCompiledPPD", the session's
// printer has a PPD file, the bundle's PrinterList.plist is valid and names the PPD's
// *PCFileName. A PPD whose name is not listed first has the job ticket's path item removed
// (QalJobTicket::Invalidate under bundleID).
bool PanelAcceptsPrinter(PMPrintSession session, PrinterInfoTicket& printerInfo, QalJobTicket& jobTicket,
                         CFStringRef bundleID);

// A new model (the caller's): the one saved under bundleID in the print-settings ticket (restored
// true), else the printer's PPD parsed afresh (restored false); null when neither is usable.
QalPPD* SetupPanelPPD(PMPrintSession session, QalJobTicket& jobTicket, CFStringRef bundleID, bool& restored);

// Saves the model's state under bundleID in the print-settings ticket (QalJobTicket::SavePPD with
// the printer's PPD URL); answers whether it was saved.
bool SavePanelPPD(PMPrintSession session, QalJobTicket& jobTicket, QalPPD* model, CFStringRef bundleID);
