// The host's command line.
#pragma once

#include <string>
#include <vector>

namespace pdehost {

struct TicketAssignment
{
    std::string ticket;  // print-settings, page-format or printer-info
    std::string key;
    std::string value;   // an integer when it reads as one, else text
};

struct Options
{
    std::string ppd;
    std::string printer;  // default: the PPD file's name without its extension
    std::string uri;
    std::string bundles;
    std::vector<std::string> panels;  // bundle names; empty: every bundle of the folder
    std::vector<TicketAssignment> tickets;
    std::string language = "en";
    std::string script;
    std::string ticketsIn;
    std::string ticketsOut;
    bool sheet = false;
    bool json = false;
};

extern const char* const kUsage;

// Fills options from the arguments; false with a message for a bad or incomplete command line.
bool ParseOptions(int argc, char** argv, Options& options, std::string& error);

// The ticket names of the command line and the script, and the session data keys they stand for.
// Null for an unknown name.
const char* TicketDataKeyForName(const std::string& name);

}  // namespace pdehost
