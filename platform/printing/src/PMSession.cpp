// Print sessions: a current printer, three owned tickets and the data items that name them.
#include "PrintCore/PMCore.h"

#include "Platform/PrintFaults.h"
#include "PMObjectBase.h"
#include "PropertyListXML.h"
#include "TicketRegistry.h"

#include <array>

using namespace platform::printing;
using platform::CFRef;

namespace {

// Pairs the session-data key under which a ticket's handle is published with the type that ticket
// is created with.
struct TicketSlot
{
    CFStringRef dataKey;
    CFStringRef type;
};

// Built once on first call. An index into this table is also the index into each session's tickets
// array.
const std::array<TicketSlot, 3>& Slots()
{
    static const std::array<TicketSlot, 3> slots{{
        {kPMPrintSettingsTicketKey, kPMPrintSettingsTicket},
        {kPMPageFormatTicketKey, kPMPageFormatTicket},
        {kPMPrinterInfoTicketKey, kPMPrinterInfoTicket},
    }};
    return slots;
}

}  // namespace

struct OpaquePMPrintSession : PMObjectBase
{
    // Session data uses CF retain callbacks, so values put here by PMSessionSetDataInSession are
    // retained. It starts out holding one 32-bit CFNumber per ticket handle.
    CFRef<CFMutableDictionaryRef> data{CFDictionaryCreateMutable(kCFAllocatorDefault, 0, &kCFTypeDictionaryKeyCallBacks,
                                                                  &kCFTypeDictionaryValueCallBacks)};
    // Retained current printer, null until PMSessionSetCurrentPMPrinter; the destructor releases
    // it.
    PMPrinter printer = nullptr;
    std::array<PMTicketRef, 3> tickets{};  // owned, in the order of Slots()

    ~OpaquePMPrintSession() override
    {
        for (PMTicketRef& ticket : tickets)
            if (ticket) PMTicketReleaseAndClear(&ticket);
        if (printer) PMRelease(printer);
    }
};

extern "C" {

OSStatus PMCreateSession(PMPrintSession* printSession)
{
    if (!printSession) return kPMInvalidParameter;
    *printSession = nullptr;
    // Tickets start null, so if a later creation fails, release deletes the session and the
    // destructor frees only the tickets made so far.
    auto session = new OpaquePMPrintSession;
    for (size_t i = 0; i < Slots().size(); ++i) {
        OSStatus status = PMTicketCreate(kCFAllocatorDefault, Slots()[i].type, &session->tickets[i]);
        if (status != noErr) {
            session->release();
            return status;
        }
        // Publishes the ticket as its handle number under the slot's data key, so a client can
        // turn it back with PMTicketRefFromHandle.
        SInt32 handle = PMTicketRefGetHandle(session->tickets[i]);
        CFRef<CFNumberRef> number(CFNumberCreate(kCFAllocatorDefault, kCFNumberSInt32Type, &handle));
        CFDictionarySetValue(session->data.get(), Slots()[i].dataKey, number.get());
    }
    *printSession = session;
    return noErr;
}

OSStatus PMRetain(PMObject object)
{
    if (!object) return kPMInvalidParameter;
    // Valid only for sessions and printers, the two object kinds built on PMObjectBase.
    static_cast<PMObjectBase*>(const_cast<void*>(object))->retain();
    return noErr;
}

OSStatus PMRelease(PMObject object)
{
    if (!object) return kPMInvalidParameter;
    static_cast<PMObjectBase*>(const_cast<void*>(object))->release();
    return noErr;
}

// The value is borrowed from the session's dictionary. A missing key answers noErr with *data
// null.
OSStatus PMSessionGetDataFromSession(PMPrintSession printSession, CFStringRef key, CFTypeRef* data)
{
    if (!data) return kPMInvalidParameter;
    *data = nullptr;
    if (!printSession) return kPMInvalidPrintSession;
    if (!key) return kPMInvalidKey;
    *data = CFDictionaryGetValue(printSession->data.get(), key);
    return noErr;
}

OSStatus PMSessionSetDataInSession(PMPrintSession printSession, CFStringRef key, CFTypeRef data)
{
    if (!printSession) return kPMInvalidPrintSession;
    if (!key) return kPMInvalidKey;
    // A null value removes the key, so it can also remove the ticket-handle entries. The tickets
    // themselves stay owned by the session.
    if (data)
        CFDictionarySetValue(printSession->data.get(), key, data);
    else
        CFDictionaryRemoveValue(printSession->data.get(), key);
    return noErr;
}

OSStatus PMSessionGetCurrentPrinter(PMPrintSession printSession, PMPrinter* currentPrinter)
{
    if (!currentPrinter) return kPMInvalidParameter;
    *currentPrinter = nullptr;
    if (!printSession) return kPMInvalidPrintSession;
    // With no printer set this answers kPMInvalidPrinter. Otherwise the printer is handed out
    // borrowed, with no added reference.
    if (!printSession->printer) return kPMInvalidPrinter;
    *currentPrinter = printSession->printer;
    return noErr;
}

OSStatus PMSessionSetCurrentPMPrinter(PMPrintSession printSession, PMPrinter printer)
{
    if (!printSession) return kPMInvalidPrintSession;
    if (!printer) return kPMInvalidPrinter;
    // Retaining before releasing keeps a call that sets the same printer again from deleting it at
    // a count of 1.
    PMRetain(printer);
    if (printSession->printer) PMRelease(printSession->printer);
    printSession->printer = printer;
    return noErr;
}

OSStatus PMSessionCopyTicketsXML(PMPrintSession printSession, CFDataRef* xml)
{
    if (!xml) return kPMInvalidParameter;
    *xml = nullptr;
    if (!printSession) return kPMInvalidPrintSession;
    // The root maps each slot's data key to that ticket's saved form, so the XML holds all three
    // tickets.
    CFRef<CFMutableDictionaryRef> root(CFDictionaryCreateMutable(kCFAllocatorDefault, 3, &kCFTypeDictionaryKeyCallBacks,
                                                                 &kCFTypeDictionaryValueCallBacks));
    for (size_t i = 0; i < Slots().size(); ++i) {
        CFRef<CFDictionaryRef> plist;
        OSStatus status = WithTicket(printSession->tickets[i], [&](Ticket& t) -> OSStatus {
            plist = CFRef<CFDictionaryRef>(t.copyPropertyList());
            return noErr;
        });
        // A ticket that no longer exists fails the whole copy with WithTicket's status and no XML.
        if (status != noErr) return status;
        CFDictionarySetValue(root.get(), Slots()[i].dataKey, plist.get());
    }
    return PropertyListToXML(root.get(), xml);
}

OSStatus PMSessionSetTicketsFromXML(PMPrintSession printSession, CFDataRef xml)
{
    if (!printSession) return kPMInvalidPrintSession;
    CFRef<CFTypeRef> root = PropertyListFromXML(xml);
    if (!root || CFGetTypeID(root.get()) != CFDictionaryGetTypeID()) return kPMInvalidParameter;
    std::array<std::unique_ptr<Ticket>, 3> contents;
    for (size_t i = 0; i < Slots().size(); ++i) {
        contents[i] = Ticket::FromPropertyList(CFDictionaryGetValue(static_cast<CFDictionaryRef>(root.get()),
                                                                    Slots()[i].dataKey));
        // All three saved tickets are parsed and type-checked before anything is touched.
        // Malformed XML or a ticket of the wrong type answers kPMInvalidParameter and leaves the
        // session as it was.
        if (!contents[i] || !CFEqual(contents[i]->type(), Slots()[i].type)) return kPMInvalidParameter;
    }
    for (PMTicketRef ticket : printSession->tickets)  // all or nothing: every ticket must be there
        if (OSStatus status = WithTicket(ticket, [](Ticket&) { return noErr; })) return status;
    // The content goes into the existing handles, so the numbers under the data keys are not
    // changed here.
    for (size_t i = 0; i < Slots().size(); ++i)
        if (OSStatus status = ReplaceTicket(printSession->tickets[i], std::move(contents[i]))) return status;
    return noErr;
}

}  // extern "C"

namespace platform::printing {

// Releases the session's ticket for that data key and nulls its slot. The handle number under the
// key in data stays, and later XML copies of the session meet the null ticket and fail.
void DropSessionTicket(PMPrintSession session, CFStringRef dataKey)
{
    for (size_t i = 0; i < Slots().size(); ++i)
        if (session && session->tickets[i] && CFEqual(dataKey, Slots()[i].dataKey))
            PMTicketReleaseAndClear(&session->tickets[i]);
}

}  // namespace platform::printing
