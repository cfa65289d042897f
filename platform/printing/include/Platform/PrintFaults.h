// Faults that tests inject into the Print Manager replacement: a failing set and a ticket gone
// missing behind its session (an absent session data item is PMSessionSetDataInSession(.., NULL)).
#pragma once

#include <PrintCore/PMCore.h>

namespace platform::printing {

// Every later set (typed or PMTicketSetItem) of an item under key, in any ticket, answers status
// and changes nothing; a null key makes every set fail. ClearFaults ends it.
void FailTicketSets(CFStringRef key, OSStatus status);

// Releases the session's ticket under the data key while the data item keeps its handle, so
// every ticket call through that handle answers kPMInvalidTicket.
void DropSessionTicket(PMPrintSession session, CFStringRef dataKey);

void ClearFaults();

}  // namespace platform::printing
