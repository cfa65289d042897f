#include "Options.h"

#include <cstring>

#ifndef PDE_DEFAULT_BUNDLES_DIR
#define PDE_DEFAULT_BUNDLES_DIR "bundles"
#endif

namespace pdehost {

const char* const kUsage =
    "usage: pdehost --ppd FILE [--printer NAME] [--uri URI] [--bundles DIR] [--panel NAME]...\n"
    "               [--ticket NAME:KEY=VALUE]... [--language LANG] [--script FILE]\n"
    "               [--tickets-in FILE] [--tickets-out FILE] [--sheet] [--json]\n";

const char* TicketDataKeyForName(const std::string& name)
{
    if (name == "print-settings") return "PMPrintSettingsTicket";
    if (name == "page-format") return "PMPageFormatTicket";
    if (name == "printer-info") return "PMPrinterInfoTicket";
    return nullptr;
}

namespace {

bool ParseTicketAssignment(const std::string& text, TicketAssignment& out, std::string& error)
{
    size_t colon = text.find(':');
    size_t equals = colon == std::string::npos ? std::string::npos : text.find('=', colon + 1);
    if (equals == std::string::npos || equals == colon + 1) {
        error = "--ticket wants NAME:KEY=VALUE, not \"" + text + "\"";
        return false;
    }
    out.ticket = text.substr(0, colon);
    out.key = text.substr(colon + 1, equals - colon - 1);
    out.value = text.substr(equals + 1);
    if (!TicketDataKeyForName(out.ticket)) {
        error = "--ticket: unknown ticket \"" + out.ticket + "\" (print-settings, page-format or printer-info)";
        return false;
    }
    return true;
}

}  // namespace

bool ParseOptions(int argc, char** argv, Options& options, std::string& error)
{
    options.bundles = PDE_DEFAULT_BUNDLES_DIR;
    const struct
    {
        const char* name;
        std::string* value;
    } valued[] = {
        {"--ppd", &options.ppd},           {"--printer", &options.printer},
        {"--uri", &options.uri},           {"--bundles", &options.bundles},
        {"--language", &options.language}, {"--script", &options.script},
        {"--tickets-in", &options.ticketsIn}, {"--tickets-out", &options.ticketsOut},
    };
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--sheet") {
            options.sheet = true;
            continue;
        }
        if (arg == "--json") {
            options.json = true;
            continue;
        }
        if (i + 1 >= argc) {
            error = arg.rfind("--", 0) == 0 ? arg + " wants a value" : "unexpected argument \"" + arg + "\"";
            return false;
        }
        std::string value = argv[i + 1];
        bool known = false;
        for (const auto& option : valued) {
            if (arg == option.name) {
                *option.value = value;
                known = true;
            }
        }
        if (arg == "--panel") {
            options.panels.push_back(value);
            known = true;
        } else if (arg == "--ticket") {
            TicketAssignment assignment;
            if (!ParseTicketAssignment(value, assignment, error)) return false;
            options.tickets.push_back(assignment);
            known = true;
        }
        if (!known) {
            error = "unknown option \"" + arg + "\"";
            return false;
        }
        ++i;
    }
    if (options.ppd.empty()) {
        error = "--ppd FILE is required";
        return false;
    }
    return true;
}

}  // namespace pdehost
