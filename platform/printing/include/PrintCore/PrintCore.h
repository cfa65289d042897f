// Umbrella of the Print Manager replacement: sessions, printers, tickets and the PDE interface.
#pragma once

#include "PrintCore/PMCore.h"
#include "PrintCore/PMErrors.h"
#include "PrintCore/PMPrintingDialogExtensions.h"
#include "PrintCore/PMTicket.h"
