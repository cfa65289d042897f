// The print session the host hands to the panels: the printer from the command line, three
// tickets with the defaults of a user's dialog, saved tickets, and the command line's items.
#pragma once

#include "Options.h"

#include <PrintCore/PrintCore.h>

#include <string>

namespace pdehost {

// The client identifier of the items the host itself writes.
extern const CFStringRef kHostClient;

class HostSession
{
public:
    HostSession() = default;
    ~HostSession();
    HostSession(const HostSession&) = delete;
    HostSession& operator=(const HostSession&) = delete;

    // False with a message naming the file that could not be used.
    bool build(const Options& options, std::string& error);

    PMPrintSession session() const { return mSession; }
    // The PPD's full path (links resolved), as the printer and the compiled-PPD item name it.
    const std::string& ppdPath() const { return mPPDPath; }
    // The ticket of a name of the command line (print-settings, page-format, printer-info).
    PMTicketRef ticket(const std::string& name) const;
    // Sets an item as the user would: an integer when value reads as one, else text.
    OSStatus setItem(const std::string& ticketName, const std::string& key, const std::string& value);
    // Writes the tickets to path through a temporary file, so a failure leaves no partial file.
    bool saveTickets(const std::string& path, std::string& error) const;

private:
    PMPrintSession mSession = nullptr;
    std::string mPPDPath;
};

// Whether saveTickets could write path: its folder is there and takes new files, and path is no
// folder. False with a message naming what is wrong.
bool CanSaveTicketsAt(const std::string& path, std::string& error);

}  // namespace pdehost
