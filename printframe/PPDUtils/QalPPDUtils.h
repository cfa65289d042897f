// PPD set-up for a panel: the printer's PPD parsed afresh (SetupPPD), the model saved in and
// restored from the print-settings ticket (QalJobTicket::SavePPD and RestorePPD, defined in
// QalPPDUtils.cpp), the process-wide list of shared models published under the Gestalt selector
// 'QvPd', and two look-ups over a model.
#pragma once

#include <Carbon/Carbon.h>

class PPDXPopupControl;
class PPDXScrollPane;
class QalPPD;

constexpr OSType kSharedPPDSelector = 'QvPd';

// A new model (the caller's) of the session's printer PPD, parsed with options 3 and checked
// against the bundle's printer list; null when the PPD, the list or the model is not usable.
QalPPD* SetupPPD(PMPrintSession session, CFStringRef bundleID);

// The shared list holds each model once, without a reference of its own: a holder takes one
// reference to its model with Install or Get and gives it back with ReleasePPDManager, and a model
// leaves the list when the release deletes it. The list (and the selector) goes with the last model.
//
// Lists ppd (once) and takes the caller's reference to it; false, nothing retained, when the list
// can't be published.
bool InstallSharedPPDManager(QalPPD* ppd);
// The listed model of the PPD file at ppdURL, with a reference for the caller; null when none is.
QalPPD* GetSharedPPDManager(CFURLRef ppdURL);
// Gives back the caller's reference to ppd (listed or not); a model that this deletes leaves the
// list.
void ReleasePPDManager(QalPPD* ppd);

// out gets the display name of the popup's item number index (from 1) and true is answered; else
// out becomes empty and false is answered (also for a null out).
bool GetPPDPopupItemDisplayNameAsCFString(PPDXPopupControl* popup, SInt32 index, CFMutableStringRef out);
// The scroll pane of the property page named exactly pageName; false (pane null) when none.
bool GetScrollPane(QalPPD& ppd, const char* pageName, PPDXScrollPane*& pane);
