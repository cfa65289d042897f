// Reads a ticket's items for the report.
#pragma once

#include "Report.h"

#include <PrintCore/PrintCore.h>

namespace pdehost {

// Every item of the ticket, in key order.
std::vector<TicketItemReport> ReadTicketItems(PMTicketRef ticket);

}  // namespace pdehost
