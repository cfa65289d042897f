// The process-wide table of tickets by handle, with their reference counts and injected faults.
#pragma once

#include "PrintCore/PMTicket.h"
#include "Ticket.h"

#include <functional>

namespace platform::printing {

// New handle for a ticket (count 1); null when no handle is left.
PMTicketRef RegisterTicket(std::unique_ptr<Ticket> ticket);
OSStatus RetainTicket(PMTicketRef ticket);
OSStatus ReleaseTicket(PMTicketRef ticket);

// Runs work on the ticket under the table's lock; kPMInvalidTicket when the handle is dead.
OSStatus WithTicket(PMTicketRef ticket, const std::function<OSStatus(Ticket&)>& work);
// Puts the content in place of the ticket's (the handle and count stay).
OSStatus ReplaceTicket(PMTicketRef ticket, std::unique_ptr<Ticket> content);

// The status an injected fault gives a set of the key, or 0.
OSStatus InjectedSetFailure(CFStringRef key);

}  // namespace platform::printing
