// Print sessions and printers: what the print dialog hands to its extensions.
//
// A session holds a current printer and three tickets, which it owns. Its data items
// "PMPrintSettingsTicket", "PMPageFormatTicket" and "PMPrinterInfoTicket" hold the tickets'
// handles as 32-bit CFNumbers (see PMTicket.h), never their addresses.
#pragma once

#include <CoreFoundation/CoreFoundation.h>

#include "PrintCore/PMErrors.h"
#include "PrintCore/PMTicket.h"

typedef struct OpaquePMPrintSession* PMPrintSession;
typedef struct OpaquePMPrinter* PMPrinter;
typedef const void* PMObject;

// The session data keys of the three tickets.
#define kPMPrintSettingsTicketKey CFSTR("PMPrintSettingsTicket")
#define kPMPageFormatTicketKey CFSTR("PMPageFormatTicket")
#define kPMPrinterInfoTicketKey CFSTR("PMPrinterInfoTicket")

// The description type of a printer's PPD file.
#define kPMPPDDescriptionType CFSTR("PMPPDDescriptionType")

extern "C" {

// A new session (count 1) without a printer, holding three new empty tickets (print settings,
// page format, printer info) under their data keys.
OSStatus PMCreateSession(PMPrintSession* printSession);
// Sessions and printers are reference counted together with their PM calls.
OSStatus PMRetain(PMObject object);
OSStatus PMRelease(PMObject object);

// The session's data item under the key, borrowed; an absent item answers 0 with *data null.
OSStatus PMSessionGetDataFromSession(PMPrintSession printSession, CFStringRef key, CFTypeRef* data);
// Sets the item (retained); a null data removes it.
OSStatus PMSessionSetDataInSession(PMPrintSession printSession, CFStringRef key, CFTypeRef data);

// The current printer, borrowed; kPMInvalidPrinter with *printer null when the session has none.
OSStatus PMSessionGetCurrentPrinter(PMPrintSession printSession, PMPrinter* currentPrinter);
OSStatus PMSessionSetCurrentPMPrinter(PMPrintSession printSession, PMPrinter printer);

// A new printer (count 1). The PPD URL and the device URI may be null.
OSStatus PMPrinterCreate(CFStringRef name, CFURLRef ppdURL, CFURLRef deviceURI, PMPrinter* printer);
// The printer's name, borrowed; null for a null printer.
CFStringRef PMPrinterGetName(PMPrinter printer);
// The printer's PPD file for kPMPPDDescriptionType (a new URL the caller releases);
// kPMKeyNotFound for another type or a printer without a PPD.
OSStatus PMPrinterCopyDescriptionURL(PMPrinter printer, CFStringRef descriptionType, CFURLRef* fileURL);
// The printer's device URI (a new URL the caller releases); kPMKeyNotFound when it has none.
OSStatus PMPrinterCopyDeviceURI(PMPrinter printer, CFURLRef* deviceURI);

// The session's three tickets as one XML property list (a new data object the caller releases):
// {data key: ticket form of PMTicketToXML}.
OSStatus PMSessionCopyTicketsXML(PMPrintSession printSession, CFDataRef* xml);
// Replaces the items of the session's tickets with those of that form; the handles stay.
// Malformed data answers kPMInvalidParameter and changes nothing.
OSStatus PMSessionSetTicketsFromXML(PMPrintSession printSession, CFDataRef xml);

}  // extern "C"
