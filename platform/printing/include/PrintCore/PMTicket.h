// Print tickets: process-wide keyed stores of {value, client identifier, locked} items.
//
// A PMTicketRef is a handle, not an address: its pointer value is a small non-zero number that a
// print session's data carries as a 32-bit CFNumber. Convert with PMTicketRefFromHandle and
// PMTicketRefGetHandle. A handle is never reused, so the handle of a ticket that was released
// answers kPMInvalidTicket everywhere.
//
// Getters borrow: the value handed out stays valid until the item is set again or released.
// A missing item answers kPMKeyNotFound, an item of another type kPMInvalidType (the output is
// then null or 0). Setting or releasing an item that was set locked answers kPMItemIsLocked.
#pragma once

#include <CoreFoundation/CoreFoundation.h>

#include "PrintCore/PMErrors.h"

typedef struct OpaquePMTicketRef* PMTicketRef;

// Only the top level of a ticket exists; the node indices of the getters must be kPMTopLevel.
enum : UInt32 { kPMTopLevel = 0 };
enum : Boolean { kPMUnlocked = false, kPMLocked = true };

// Ticket types.
#define kPMPrintSettingsTicket CFSTR("com.apple.print.PrintSettingsTicket")
#define kPMPageFormatTicket CFSTR("com.apple.print.PageFormatTicket")
#define kPMPrinterInfoTicket CFSTR("com.apple.print.PrinterInfoTicket")

inline PMTicketRef PMTicketRefFromHandle(SInt32 handle)
{
    return reinterpret_cast<PMTicketRef>(static_cast<intptr_t>(handle));
}
inline SInt32 PMTicketRefGetHandle(PMTicketRef ticket)
{
    return static_cast<SInt32>(reinterpret_cast<intptr_t>(ticket));
}

extern "C" {

// A new empty ticket of the type (count 1); *newTicket is null on failure.
OSStatus PMTicketCreate(CFAllocatorRef allocator, CFStringRef ticketType, PMTicketRef* newTicket);
OSStatus PMTicketRetain(PMTicketRef ticket);
// Drops one reference and sets *ticket to null; the ticket goes at the last reference.
OSStatus PMTicketReleaseAndClear(PMTicketRef* ticket);
// The ticket's type, borrowed.
OSStatus PMTicketGetType(PMTicketRef ticket, CFStringRef* ticketType);

OSStatus PMTicketGetItem(PMTicketRef ticket, UInt32 nodeIndex1, UInt32 nodeIndex2, CFStringRef key,
                         CFTypeRef* item);
OSStatus PMTicketSetItem(PMTicketRef ticket, CFStringRef clientID, CFStringRef key, CFTypeRef item,
                         Boolean locked);
OSStatus PMTicketReleaseItem(PMTicketRef ticket, CFStringRef key);
OSStatus PMTicketGetLockedState(PMTicketRef ticket, UInt32 nodeIndex1, UInt32 nodeIndex2, CFStringRef key,
                                Boolean* locked);
// The client identifier the item was last set under, borrowed.
OSStatus PMTicketGetClientID(PMTicketRef ticket, CFStringRef key, CFStringRef* clientID);
// The keys of every item, in ascending order (a new array the caller releases).
OSStatus PMTicketCopyItemKeys(PMTicketRef ticket, CFArrayRef* keys);

// Typed access. SInt32 items are CFNumbers; a number that doesn't fit 32 bits is the wrong type.
OSStatus PMTicketGetSInt32(PMTicketRef ticket, UInt32 nodeIndex1, UInt32 nodeIndex2, CFStringRef key,
                           SInt32* value);
OSStatus PMTicketSetSInt32(PMTicketRef ticket, CFStringRef clientID, CFStringRef key, SInt32 value,
                           Boolean locked);
OSStatus PMTicketGetCFString(PMTicketRef ticket, UInt32 nodeIndex1, UInt32 nodeIndex2, CFStringRef key,
                             CFStringRef* value);
OSStatus PMTicketSetCFString(PMTicketRef ticket, CFStringRef clientID, CFStringRef key, CFStringRef value,
                             Boolean locked);
OSStatus PMTicketGetCFData(PMTicketRef ticket, UInt32 nodeIndex1, UInt32 nodeIndex2, CFStringRef key,
                           CFDataRef* value);
OSStatus PMTicketSetCFData(PMTicketRef ticket, CFStringRef clientID, CFStringRef key, CFDataRef value,
                           Boolean locked);
OSStatus PMTicketGetCFArray(PMTicketRef ticket, UInt32 nodeIndex1, UInt32 nodeIndex2, CFStringRef key,
                            CFArrayRef* value);
OSStatus PMTicketSetCFArray(PMTicketRef ticket, CFStringRef clientID, CFStringRef key, CFArrayRef value,
                            Boolean locked);
OSStatus PMTicketGetCFDictionary(PMTicketRef ticket, UInt32 nodeIndex1, UInt32 nodeIndex2, CFStringRef key,
                                 CFDictionaryRef* value);
OSStatus PMTicketSetCFDictionary(PMTicketRef ticket, CFStringRef clientID, CFStringRef key,
                                 CFDictionaryRef value, Boolean locked);

// The ticket as an XML property list (a new data object the caller releases):
// {type: text, items: {key: {value, client, locked}}}.
OSStatus PMTicketToXML(PMTicketRef ticket, CFDataRef* xml);
// A new ticket (count 1) from that form. Malformed data answers kPMInvalidParameter and makes
// no ticket.
OSStatus PMXMLToTicket(CFDataRef xml, PMTicketRef* ticket);

}  // extern "C"
