// Result codes of the Print Manager replacement (sessions, printers, tickets, dialog extensions).
#pragma once

#include "MacTypes.h"

enum : OSStatus {
    kPMNoError = noErr,
    kPMInvalidParameter = paramErr,  // a null argument, or saved data that is not a session or ticket
    kPMInvalidPrintSettings = -30875,
    kPMInvalidPrintSession = -30879,
    kPMInvalidPrinter = -30880,      // no printer, or the session has no current printer
    kPMInvalidKey = -30888,          // a null item key
    kPMInvalidValue = -30889,        // a null item value
    kPMInvalidTicket = -30891,       // a null ticket reference, or one whose ticket no longer exists
    kPMInvalidPDEContext = -9530,
    kPMItemIsLocked = -9547,         // the item was set locked: it can't be set again or released
    kPMKeyNotFound = -9550,          // the ticket has no item under the key
    kPMInvalidType = -9552,          // the item exists but holds a value of another type
};
