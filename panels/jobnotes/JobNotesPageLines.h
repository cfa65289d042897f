// The job-notes panel's page lines at site 504: n-up (with the sheet's turn for 2- and 6-up),
// orientation and the copy count, read from the session's page-format and print-settings tickets.
#pragma once

#include <PrintCore/PrintCore.h>

class QalJobTicket;

// Adds the lines in order. Answers 0, or the error met fetching the page-format ticket, reading
// its orientation or fetching the print-settings ticket; the lines that need no failed value are
// still added, the orientation line only when the orientation was read. A missing orientation
// counts as portrait.
OSStatus AddJobNotesPageLines(QalJobTicket& jobTicket, PMPrintSession session);
