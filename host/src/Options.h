// The host's command line: the table of options (which --help prints) and its parse.
#pragma once

#include <optional>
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
    std::optional<std::string> language;  // none: en
    std::string script;
    std::string ticketsIn;
    std::string ticketsOut;
    std::string server;  // the simulated server's fixture
    std::string home;    // HOME for the run
    bool sheet = false;
    bool json = false;
};

enum class ParseResult { Run, Help, Error };

// Fills options from the arguments. Help when --help or -h came first; Error with a message that
// names the option for a bad or incomplete command line.
ParseResult ParseOptions(int argc, char** argv, Options& options, std::string& error);

// The synopsis, one line per option, and one line per script action.
std::string HelpText();

// The ticket names of the command line and the script, and the session data keys they stand for.
// Null for an unknown name.
const char* TicketDataKeyForName(const std::string& name);

}  // namespace pdehost
