// PDE utilities: the cached panel bundle and custom title, print-session look-ups (tickets, the PPD
// file, the current printer and its connection), embedding a NIB window's controls in the print
// dialog's pane, the help command handler, and the host application's localized strings.
#pragma once

#include <Carbon/Carbon.h>

// The cached bundle: looked up by identifier on the first call and retained while cached.
CFBundleRef MyGetBundle(CFStringRef bundleID);
// Releases and forgets the cached bundle; the next MyGetBundle looks it up again.
void MyFreeBundle(CFStringRef bundleID);

// get true: the cached custom title, made on first use from the cached bundle's table "Localized
// File Resource Name" (key "String Desired "); get false: releases and forgets it and answers null.
CFStringRef MyGetCustomTitle(bool get, CFStringRef bundleID);
void MyFreeTitle(CFStringRef bundleID);
// Always null.
CFStringRef MyGetTitle();

// The ticket whose handle the session's data holds under key ("PMPrintSettingsTicket",
// "PMPageFormatTicket"): 0, the session's error, or -30889 when the item is not such a number.
// The ticket is null unless 0 is answered.
OSStatus MyGetTicket(PMPrintSession session, CFStringRef key, PMTicketRef* ticket);

// The current printer's PPD file: its URL (the caller releases it; handed out also when -43 is
// answered) and its file reference. The printer's errors are answered; -43 when the URL names no
// file.
OSStatus GetPPDFile(PMPrintSession session, CFURLRef& url, FSRef& ref);

// The URL of the cached bundle's "Contents" folder; null without a bundle. The caller releases it.
CFURLRef CreatePDEContentsURL(CFStringRef bundleID);

// The current printer's name (not the caller's), or null without a current printer.
CFStringRef GetCurrentPrinterName(PMPrintSession session);
// The scheme of the current printer's device URI, or null; the caller releases it.
CFStringRef CopyPrinterConnectionType(PMPrintSession session);
// The scheme is exactly "usb", "pap" or "ipp"; no scheme is false.
bool isUSBPrinterConnection(PMPrintSession session);
bool isAppleTalkPrinterConnection(PMPrintSession session);
bool isIPPrinterConnection(PMPrintSession session);

// Moves a control of a NIB window into the dialog's user pane so that the window's content is
// centred in the pane (or placed at its top-left corner when larger), shows it without drawing and
// embeds it. *embedded gets the control on success; the first error is answered.
OSStatus MyEmbedControl(WindowRef window, ControlRef parentPane, ControlRef control, ControlRef* embedded);
// The same for the window's control with that id (GetControlByID's error is answered).
OSStatus MyEmbedControl(WindowRef window, ControlRef parentPane, const ControlID& id, ControlRef* embedded);

// Disposes of a context block made with NewPtr; null is ignored.
void MyReleaseContext(void* context);

// Installs on the window a command-process handler that reads the command and passes the event on
// (answers -9874); hands out both references and answers the install status.
OSStatus MyInstallHelpEventHandler(WindowRef window, EventHandlerRef* handler, EventHandlerUPP* upp);
// Removes the handler and disposes of the UPP, clearing both; 0 when nothing was installed.
OSStatus MyRemoveHelpEventHandler(EventHandlerRef* handler, EventHandlerUPP* upp);

// The key's text in the host application's default table (the key when missing), copied into
// buffer in the system encoding only when its direct C text exists and is shorter than the buffer;
// answers the length of the buffer's text.
unsigned long GetLocalizedString(CFStringRef key, char* buffer, unsigned long size);
