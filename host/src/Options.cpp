/*
 * Parses the command line against one table, kOptions. Each entry holds a name, a value label, how
 * often it may appear, its help text, and a function that stores the value into Options.
 * ParseOptions looks each argument up in the table, takes the next argument as the value when the
 * entry has a label, refuses a second use of a non-repeatable option, and calls the entry's
 * function. HelpText builds the synopsis and option lines from the same table, then adds the
 * script actions.
 */
#include "Options.h"

#include "CFText.h"
#include "Script.h"

#include <algorithm>
#include <vector>

#ifndef PDE_DEFAULT_BUNDLES_DIR
// The default bundle folder can be replaced at build time by defining this macro.
#define PDE_DEFAULT_BUNDLES_DIR "bundles"
#endif

namespace pdehost {

// Null is the signal for an unknown name; ParseTicketAssignment relies on it to reject a bad
// ticket name.
const char* TicketDataKeyForName(const std::string& name)
{
    if (name == "print-settings") return "PMPrintSettingsTicket";
    if (name == "page-format") return "PMPageFormatTicket";
    if (name == "printer-info") return "PMPrinterInfoTicket";
    return nullptr;
}

namespace {

std::string ParseTicketAssignment(const std::string& text, Options& options)
{
    if (!IsUtf8(text)) return "--ticket: " + Quoted(EscapedText(text)) + " is not valid UTF-8";
    size_t colon = text.find(':');
    // The '=' is searched for only after the first colon, so the value may hold colons and equals
    // signs. "page-format:PMScale=100" gives ticket page-format, key PMScale and value 100;
    // "a:b=c=d" gives value "c=d".
    size_t equals = colon == std::string::npos ? std::string::npos : text.find('=', colon + 1);
    // Rejects text with no colon, no '=' after it, or an empty key such as "print-settings:=1". An
    // empty ticket name passes this test and fails the name lookup below; an empty value is
    // accepted.
    if (equals == std::string::npos || equals == colon + 1)
        return "--ticket wants NAME:KEY=VALUE, not " + Quoted(text);
    TicketAssignment assignment{text.substr(0, colon), text.substr(colon + 1, equals - colon - 1),
                                text.substr(equals + 1)};
    if (!TicketDataKeyForName(assignment.ticket))
        return "--ticket: unknown ticket " + Quoted(assignment.ticket) + " (print-settings, page-format or printer-info)";
    options.tickets.push_back(assignment);
    return {};
}

// Text that becomes a CoreFoundation string (a name, a URI, a language) must be UTF-8.
std::string TakeText(const char* option, const std::string& value, std::string& target)
{
    if (!IsUtf8(value)) return std::string(option) + ": " + Quoted(EscapedText(value)) + " is not valid UTF-8";
    target = value;
    return {};
}

// Required must appear; Once may appear at most once; Repeatable any number of times.
enum class Use { Required, Once, Repeatable };

struct OptionSpec
{
    const char* name;
    const char* shortName;  // or null
    const char* value;      // what the value stands for; null for a flag
    Use use;
    const char* help;
    // Takes the value ("" for a flag); "" or a message.
    std::string (*apply)(Options& options, const std::string& value);
};

// The order of this table is the order of the synopsis and of the help lines. The --help entry has
// no apply function, which ParseOptions takes as the signal to return Help.
const OptionSpec kOptions[] = {
    {"--ppd", nullptr, "FILE", Use::Required, "the printer's PPD file",
     [](Options& o, const std::string& v) { o.ppd = v; return std::string(); }},
    {"--printer", nullptr, "NAME", Use::Once, "the printer's name (default: the PPD file's name without extension)",
     [](Options& o, const std::string& v) { return TakeText("--printer", v, o.printer); }},
    {"--uri", nullptr, "URI", Use::Once, "the printer's device URI (default: none)",
     [](Options& o, const std::string& v) { return TakeText("--uri", v, o.uri); }},
    {"--bundles", nullptr, "DIR", Use::Once, "where the *.plugin bundles are (default: " PDE_DEFAULT_BUNDLES_DIR ")",
     [](Options& o, const std::string& v) { o.bundles = v; return std::string(); }},
    {"--panel", nullptr, "NAME", Use::Repeatable, "load only this bundle (NAME.plugin); default: every bundle",
     [](Options& o, const std::string& v) {
         // A bundle loaded twice would be two panels of one name, and the report would mix them.
         if (std::find(o.panels.begin(), o.panels.end(), v) != o.panels.end())
             return "--panel " + v + " is given twice";
         o.panels.push_back(v);
         return std::string();
     }},
    {"--ticket", nullptr, "NAME:KEY=VALUE", Use::Repeatable,
     "set a ticket item first; NAME: print-settings, page-format or printer-info",
     [](Options& o, const std::string& v) { return ParseTicketAssignment(v, o); }},
    {"--language", nullptr, "LANG", Use::Once, "the localization of the panels' strings (default: en)",
     [](Options& o, const std::string& v) { return TakeText("--language", v, o.language.emplace()); }},
    {"--script", nullptr, "FILE", Use::Once, "the user actions to apply (below); default: open and close each panel",
     [](Options& o, const std::string& v) { o.script = v; return std::string(); }},
    {"--tickets-in", nullptr, "FILE", Use::Once, "start from tickets saved by --tickets-out",
     [](Options& o, const std::string& v) { o.ticketsIn = v; return std::string(); }},
    {"--tickets-out", nullptr, "FILE", Use::Once, "save the tickets at the end of a run that succeeded",
     [](Options& o, const std::string& v) { o.ticketsOut = v; return std::string(); }},
    {"--server", nullptr, "FIXTURE", Use::Once,
     "the simulated print server's fixture (default: $PDE_LYR_FIXTURE); names resolve from it only",
     [](Options& o, const std::string& v) { o.server = v; return std::string(); }},
    {"--home", nullptr, "DIR", Use::Once, "run with HOME set to this folder (per-user stores such as printer addresses)",
     [](Options& o, const std::string& v) { o.home = v; return std::string(); }},
    {"--sheet", nullptr, nullptr, Use::Once, "the dialog is a sheet on a document window",
     [](Options& o, const std::string&) { o.sheet = true; return std::string(); }},
    {"--json", nullptr, nullptr, Use::Once, "print one JSON document instead of text",
     [](Options& o, const std::string&) { o.json = true; return std::string(); }},
    {"--help", "-h", nullptr, Use::Once, "print this help and exit", nullptr},
};

// The option the argument names, or null.
const OptionSpec* FindOption(const std::string& argument)
{
    // A linear search that matches the long name or, when the entry has one, the short name.
    for (const OptionSpec& spec : kOptions)
        if (argument == spec.name || (spec.shortName && argument == spec.shortName)) return &spec;
    return nullptr;
}

std::string Padded(std::string text, size_t width)
{
    // Pads to width columns but always leaves at least two spaces after the text. A 30-character
    // name becomes 32 columns, so its help text starts past the usual column.
    text.resize(std::max(text.size() + 2, width), ' ');
    return text;
}

}  // namespace

ParseResult ParseOptions(int argc, char** argv, Options& options, std::string& error)
{
    // Set before parsing so that --bundles can overwrite it.
    options.bundles = PDE_DEFAULT_BUNDLES_DIR;
    std::vector<const OptionSpec*> given;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        const OptionSpec* spec = FindOption(arg);
        if (!spec) {
            // An argument that starts with '-' is reported as an unknown option, anything else as
            // an unexpected argument. No positional arguments are accepted.
            error = arg.rfind('-', 0) == 0 ? "unknown option " + Quoted(arg) + " (pdehost --help lists the options)"
                                           : "unexpected argument " + Quoted(arg);
            return ParseResult::Error;
        }
        // --help stops parsing at once: later arguments are not checked, while errors in earlier
        // arguments have already returned Error.
        if (!spec->apply) return ParseResult::Help;
        std::string value;
        if (spec->value) {
            // An option's name is never taken as the value of the one before it.
            if (i + 1 >= argc || FindOption(argv[i + 1])) {
                error = arg + " wants a value: " + spec->value;
                return ParseResult::Error;
            }
            value = argv[++i];
            // A second value would silently replace the first.
            if (spec->use != Use::Repeatable && std::find(given.begin(), given.end(), spec) != given.end()) {
                error = std::string(spec->name) + " is given twice; it takes one " + spec->value;
                return ParseResult::Error;
            }
            given.push_back(spec);
        }
        error = spec->apply(options, value);
        if (!error.empty()) return ParseResult::Error;
    }
    // --ppd is the only Required entry, and it is checked by its empty field rather than through
    // its Use. "--ppd ''" therefore also ends here.
    if (options.ppd.empty()) {
        error = "--ppd FILE is required";
        return ParseResult::Error;
    }
    return ParseResult::Run;
}

std::string HelpText()
{
    std::string synopsis = "usage: pdehost";
    size_t lineStart = 0;
    for (const OptionSpec& spec : kOptions) {
        std::string word = std::string(spec.name) + (spec.value ? std::string(" ") + spec.value : "");
        if (spec.use != Use::Required) word = "[" + word + "]";
        if (spec.use == Use::Repeatable) word += "...";
        // Wraps when adding the word would pass 100 columns, counted from the start of the current
        // line. Continuation lines are indented 14 spaces, the length of "usage: pdehost", and
        // lineStart points past the newline so that the indent counts toward the width.
        if (synopsis.size() - lineStart + 1 + word.size() > 100) {
            lineStart = synopsis.size() + 1;
            synopsis += "\n" + std::string(14, ' ');
        }
        synopsis += " " + word;
    }
    std::string text = synopsis + "\n\nPlays the print dialog for print-dialog panel bundles and reports what they did.\n\nOptions:\n";
    for (const OptionSpec& spec : kOptions) {
        // An option with a short name is listed as "--help, -h".
        std::string name = spec.shortName ? std::string(spec.name) + ", " + spec.shortName : spec.name;
        if (spec.value) name += std::string(" ") + spec.value;
        text += "  " + Padded(name, 26) + spec.help + "\n";
    }
    text += "\nScript actions (--script FILE: one a line, # starts a comment):\n";
    for (const ActionHelp& action : ScriptActions())
        text += "  " + Padded(action.synopsis, 26) + action.help + "\n";
    return text;
}

}  // namespace pdehost
