// The Print Manager's ticket calls over the ticket table.
#include "PrintCore/PMTicket.h"

#include "PropertyListXML.h"
#include "TicketRegistry.h"

namespace platform::printing {
namespace {

// Looks the item up and hands it out when it is of the type (typeID 0 takes any type).
OSStatus GetValue(PMTicketRef ticket, UInt32 node1, UInt32 node2, CFStringRef key, CFTypeID typeID,
                  CFTypeRef* value)
{
    // The output is nulled first and node indices are checked before the key, so every failure
    // leaves *value null.
    if (!value) return kPMInvalidParameter;
    *value = nullptr;
    if (node1 != kPMTopLevel || node2 != kPMTopLevel) return kPMInvalidParameter;
    if (!key) return kPMInvalidKey;
    return WithTicket(ticket, [&](Ticket& t) -> OSStatus {
        const Ticket::Item* item = t.find(key);
        if (!item) return kPMKeyNotFound;
        // For example, a string item asked for through PMTicketGetCFArray answers kPMInvalidType,
        // while PMTicketGetItem passes 0 and takes it.
        if (typeID && CFGetTypeID(item->value.get()) != typeID) return kPMInvalidType;
        *value = item->value.get();
        return noErr;
    });
}

OSStatus SetValue(PMTicketRef ticket, CFStringRef clientID, CFStringRef key, CFTypeRef value, Boolean locked)
{
    // Arguments are checked before the ticket is looked up, so a null key answers kPMInvalidKey
    // even for a ticket that no longer exists.
    if (!clientID) return kPMInvalidParameter;
    if (!key) return kPMInvalidKey;
    if (!value) return kPMInvalidValue;
    return WithTicket(ticket, [&](Ticket& t) -> OSStatus {
        // A non-zero status from InjectedSetFailure for this key is answered instead of setting
        // the item.
        if (OSStatus injected = InjectedSetFailure(key)) return injected;
        // Any non-zero Boolean counts as locked.
        return t.set(clientID, key, value, locked != 0);
    });
}

template <typename Ref>
OSStatus GetTyped(PMTicketRef ticket, UInt32 node1, UInt32 node2, CFStringRef key, CFTypeID typeID, Ref* value)
{
    // GetValue nulls the item on failure, so the typed output is null whenever status is not
    // noErr.
    if (!value) return kPMInvalidParameter;
    CFTypeRef item = nullptr;
    OSStatus status = GetValue(ticket, node1, node2, key, typeID, &item);
    *value = static_cast<Ref>(item);
    return status;
}

}  // namespace
}  // namespace platform::printing

using namespace platform::printing;
using platform::CFRef;

extern "C" {

// The allocator is ignored. The type is copied, so later changes to a mutable string passed in
// don't reach the ticket. A null result from RegisterTicket answers memFullErr.
OSStatus PMTicketCreate(CFAllocatorRef, CFStringRef ticketType, PMTicketRef* newTicket)
{
    if (!newTicket) return kPMInvalidParameter;
    *newTicket = nullptr;
    if (!ticketType) return kPMInvalidParameter;
    auto type = CFRef<CFStringRef>(CFStringCreateCopy(kCFAllocatorDefault, ticketType));
    *newTicket = RegisterTicket(std::make_unique<Ticket>(std::move(type)));
    return *newTicket ? noErr : memFullErr;
}

OSStatus PMTicketRetain(PMTicketRef ticket) { return RetainTicket(ticket); }

OSStatus PMTicketReleaseAndClear(PMTicketRef* ticket)
{
    if (!ticket) return kPMInvalidParameter;
    // The caller's reference is cleared even when the release fails, such as for a handle already
    // gone.
    OSStatus status = ReleaseTicket(*ticket);
    *ticket = nullptr;
    return status;
}

OSStatus PMTicketGetType(PMTicketRef ticket, CFStringRef* ticketType)
{
    if (!ticketType) return kPMInvalidParameter;
    *ticketType = nullptr;
    // The type is borrowed from the ticket.
    return WithTicket(ticket, [&](Ticket& t) -> OSStatus {
        *ticketType = t.type();
        return noErr;
    });
}

OSStatus PMTicketGetItem(PMTicketRef ticket, UInt32 nodeIndex1, UInt32 nodeIndex2, CFStringRef key, CFTypeRef* item)
{
    return GetValue(ticket, nodeIndex1, nodeIndex2, key, 0, item);
}

OSStatus PMTicketSetItem(PMTicketRef ticket, CFStringRef clientID, CFStringRef key, CFTypeRef item, Boolean locked)
{
    // Goes through the same checks as the typed setters. The item may be of any CF type, but
    // PMTicketToXML fails later on one with no property-list form.
    return SetValue(ticket, clientID, key, item, locked);
}

OSStatus PMTicketReleaseItem(PMTicketRef ticket, CFStringRef key)
{
    if (!key) return kPMInvalidKey;
    // A missing key answers kPMKeyNotFound and a locked item kPMItemIsLocked; both leave the
    // ticket unchanged.
    return WithTicket(ticket, [&](Ticket& t) -> OSStatus { return t.remove(key); });
}

OSStatus PMTicketGetLockedState(PMTicketRef ticket, UInt32 nodeIndex1, UInt32 nodeIndex2, CFStringRef key,
                                Boolean* locked)
{
    if (!locked) return kPMInvalidParameter;
    *locked = false;
    // *locked is already false when any of these checks fails.
    if (nodeIndex1 != kPMTopLevel || nodeIndex2 != kPMTopLevel) return kPMInvalidParameter;
    if (!key) return kPMInvalidKey;
    return WithTicket(ticket, [&](Ticket& t) -> OSStatus {
        const Ticket::Item* item = t.find(key);
        if (!item) return kPMKeyNotFound;
        *locked = item->locked;
        return noErr;
    });
}

OSStatus PMTicketGetClientID(PMTicketRef ticket, CFStringRef key, CFStringRef* clientID)
{
    if (!clientID) return kPMInvalidParameter;
    *clientID = nullptr;
    if (!key) return kPMInvalidKey;
    return WithTicket(ticket, [&](Ticket& t) -> OSStatus {
        // The client identifier is the string last passed to a setter for this key, copied at that
        // set.
        const Ticket::Item* item = t.find(key);
        if (!item) return kPMKeyNotFound;
        *clientID = item->client.get();
        return noErr;
    });
}

OSStatus PMTicketCopyItemKeys(PMTicketRef ticket, CFArrayRef* keys)
{
    if (!keys) return kPMInvalidParameter;
    *keys = nullptr;
    return WithTicket(ticket, [&](Ticket& t) -> OSStatus {
        // Created only once the ticket is found, so a failure leaves *keys null and nothing to
        // release.
        CFMutableArrayRef array = CFArrayCreateMutable(kCFAllocatorDefault, 0, &kCFTypeArrayCallBacks);
        // items() is keyed by the UTF-8 text of each key, so the array comes out in that text's
        // order and holds the original key strings.
        for (const auto& entry : t.items()) CFArrayAppendValue(array, entry.second.key.get());
        *keys = array;
        return noErr;
    });
}

OSStatus PMTicketGetSInt32(PMTicketRef ticket, UInt32 nodeIndex1, UInt32 nodeIndex2, CFStringRef key, SInt32* value)
{
    if (!value) return kPMInvalidParameter;
    *value = 0;
    CFNumberRef number = nullptr;
    OSStatus status = GetTyped(ticket, nodeIndex1, nodeIndex2, key, CFNumberGetTypeID(), &number);
    if (status != noErr) return status;
    SInt64 wide = 0;
    // Read wide, then range-checked: a float such as 2.5, or an integer such as 3000000000 above
    // INT32_MAX, answers kPMInvalidType with *value 0.
    if (CFNumberIsFloatType(number) || !CFNumberGetValue(number, kCFNumberSInt64Type, &wide) ||
        wide < INT32_MIN || wide > INT32_MAX)
        return kPMInvalidType;
    *value = SInt32(wide);
    return noErr;
}

OSStatus PMTicketSetSInt32(PMTicketRef ticket, CFStringRef clientID, CFStringRef key, SInt32 value, Boolean locked)
{
    // Stored as a 32-bit CFNumber. If creating it fails, SetValue answers kPMInvalidValue.
    CFRef<CFNumberRef> number(CFNumberCreate(kCFAllocatorDefault, kCFNumberSInt32Type, &value));
    return SetValue(ticket, clientID, key, number.get(), locked);
}

OSStatus PMTicketGetCFString(PMTicketRef ticket, UInt32 nodeIndex1, UInt32 nodeIndex2, CFStringRef key,
                             CFStringRef* value)
{
    return GetTyped(ticket, nodeIndex1, nodeIndex2, key, CFStringGetTypeID(), value);
}

OSStatus PMTicketSetCFString(PMTicketRef ticket, CFStringRef clientID, CFStringRef key, CFStringRef value,
                             Boolean locked)
{
    // Ticket::set retains the string rather than copying it.
    return SetValue(ticket, clientID, key, value, locked);
}

OSStatus PMTicketGetCFData(PMTicketRef ticket, UInt32 nodeIndex1, UInt32 nodeIndex2, CFStringRef key, CFDataRef* value)
{
    return GetTyped(ticket, nodeIndex1, nodeIndex2, key, CFDataGetTypeID(), value);
}

OSStatus PMTicketSetCFData(PMTicketRef ticket, CFStringRef clientID, CFStringRef key, CFDataRef value, Boolean locked)
{
    return SetValue(ticket, clientID, key, value, locked);
}

OSStatus PMTicketGetCFArray(PMTicketRef ticket, UInt32 nodeIndex1, UInt32 nodeIndex2, CFStringRef key,
                            CFArrayRef* value)
{
    return GetTyped(ticket, nodeIndex1, nodeIndex2, key, CFArrayGetTypeID(), value);
}

OSStatus PMTicketSetCFArray(PMTicketRef ticket, CFStringRef clientID, CFStringRef key, CFArrayRef value,
                            Boolean locked)
{
    return SetValue(ticket, clientID, key, value, locked);
}

OSStatus PMTicketGetCFDictionary(PMTicketRef ticket, UInt32 nodeIndex1, UInt32 nodeIndex2, CFStringRef key,
                                 CFDictionaryRef* value)
{
    return GetTyped(ticket, nodeIndex1, nodeIndex2, key, CFDictionaryGetTypeID(), value);
}

OSStatus PMTicketSetCFDictionary(PMTicketRef ticket, CFStringRef clientID, CFStringRef key, CFDictionaryRef value,
                                 Boolean locked)
{
    return SetValue(ticket, clientID, key, value, locked);
}

OSStatus PMTicketToXML(PMTicketRef ticket, CFDataRef* xml)
{
    if (!xml) return kPMInvalidParameter;
    *xml = nullptr;
    CFRef<CFDictionaryRef> plist;
    // Only building the saved form runs inside WithTicket. Encoding runs afterward, and a value
    // with no XML property-list form answers kPMInvalidParameter there.
    OSStatus status = WithTicket(ticket, [&](Ticket& t) -> OSStatus {
        plist = CFRef<CFDictionaryRef>(t.copyPropertyList());
        return noErr;
    });
    return status != noErr ? status : PropertyListToXML(plist.get(), xml);
}

OSStatus PMXMLToTicket(CFDataRef xml, PMTicketRef* ticket)
{
    if (!ticket) return kPMInvalidParameter;
    *ticket = nullptr;
    // Null or malformed XML gives an empty property list, which FromPropertyList rejects, so both
    // answer kPMInvalidParameter without registering a ticket.
    std::unique_ptr<Ticket> content = Ticket::FromPropertyList(PropertyListFromXML(xml).get());
    if (!content) return kPMInvalidParameter;
    *ticket = RegisterTicket(std::move(content));
    // Parsed locked states are kept: an item saved locked stays locked in the new ticket.
    return *ticket ? noErr : memFullErr;
}

}  // extern "C"
