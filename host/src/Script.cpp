/*
 * Parses the host's action scripts, one action a line, into Script and Action values. ParseScript
 * splits the text into lines and hands each verb to ParseAction, which picks a row of the kGrammar
 * table; ParseArguments then reads the words that the row's argument letters call for through a
 * LineReader and fills the Action, returning a message on failure. The first bad line stops
 * parsing with "PATH:LINE: message". The same table feeds the help listing of ScriptActions, and
 * DefaultScript builds an open and a close for each panel followed by a commit.
 */
#include "Script.h"

#include "CFText.h"
#include "Decimal.h"

#include <HIToolbox/UserActions.h>

#include <sstream>

namespace pdehost {

namespace {

// Splits a line into words, leaving the rest of the line after the requested count as text.
class LineReader
{
public:
    explicit LineReader(std::string line) : mLine(std::move(line)) {}

    // The next word; a word in single quotes may hold spaces ('ok  ').
    bool word(std::string& out)
    {
        skipBlanks();
        if (mPos >= mLine.size()) return false;
        // A quoted word runs to the next quote, with no escape; a quote left open makes the word,
        // and so the action, fail. '' gives an empty word.
        if (mLine[mPos] == '\'') {
            size_t end = mLine.find('\'', mPos + 1);
            if (end == std::string::npos) return false;
            out = mLine.substr(mPos + 1, end - mPos - 1);
            mPos = end + 1;
            return true;
        }
        // An unquoted word ends at a space or tab; quotes inside it stay as they are.
        size_t end = mLine.find_first_of(" \t", mPos);
        if (end == std::string::npos) end = mLine.size();
        out = mLine.substr(mPos, end - mPos);
        mPos = end;
        return true;
    }

    // Everything after the blank that follows the last word, as written.
    std::string rest()
    {
        // Exactly one blank is skipped, so further blanks belong to the text: in "type ABCD 3
        // hi", the text after 3 is " hi".
        if (mPos < mLine.size() && (mLine[mPos] == ' ' || mLine[mPos] == '\t')) ++mPos;
        return mLine.substr(std::min(mPos, mLine.size()));
    }

    // True when only blanks or a comment follow.
    bool atEnd()
    {
        skipBlanks();
        // A # counts as a comment only where a word would start; rest() keeps it, so a text
        // argument can hold one.
        return mPos >= mLine.size() || mLine[mPos] == '#';
    }

private:
    void skipBlanks()
    {
        while (mPos < mLine.size() && (mLine[mPos] == ' ' || mLine[mPos] == '\t')) ++mPos;
    }

    std::string mLine;
    size_t mPos = 0;
};

// The longest wait, hold or await a script may ask for: an hour.
constexpr double kMaxSeconds = 3600;

bool ParseSeconds(const std::string& text, double& value)
{
    // ReadDecimal does the parsing; 0 is accepted, and anything past an hour or below 0 is
    // refused.
    return ReadDecimal(text, value) && value >= 0 && value <= kMaxSeconds;
}

bool ParseSignature(const std::string& text, OSType& value)
{
    // The length is in bytes, so a non-ASCII character takes more than one and "ABC" plus such a
    // character is refused. The first character becomes the high byte: "ABCD" gives 0x41424344,
    // which FourCharText turns back into "ABCD".
    if (text.size() != 4) return false;
    value = 0;
    for (unsigned char c : text) value = (value << 8) | c;
    return true;
}

// One row of the script grammar: a verb, the ActionKind it makes, and argument letters that
// ParseArguments reads in order.
struct Grammar
{
    const char* verb;
    ActionKind kind;
    // P panel, S signature and id, N number, T seconds, X text to the end ('' for none), K key,
    // A ok|cancel, W ticket name, Y key word, C command id, L the word, O the word or nothing
    // (option), R an action the toolbox may refuse
    const char* arguments;
    const char* synopsis;  // the arguments as --help shows them
    const char* help;
    const char* word = nullptr;  // L, O
};

// Rows of one verb are tried in order; the first that fits the line is the action.
const Grammar kGrammar[] = {
    {"open", ActionKind::Open, "P", "PANEL", "show the panel (PDEOpen); the one shown before is closed"},
    {"close", ActionKind::Close, "P", "PANEL", "hide the panel (PDEClose)"},
    {"click", ActionKind::Click, "SO", "SIG ID [outside]",
     "click the control; with outside, press it and release the mouse outside it", "outside"},
    {"choose", ActionKind::Choose, "SN", "SIG ID ITEM", "choose a popup's item or a radio group's button, from 1"},
    {"type", ActionKind::Type, "SX", "SIG ID TEXT", "focus the field, select its text and type TEXT key by key"},
    {"key", ActionKind::Key, "SK", "SIG ID KEY",
     "press tab, shift-tab, return, enter, escape, backspace, an arrow, cmd-v or a character"},
    {"paste", ActionKind::Paste, "SX", "SIG ID TEXT", "put TEXT on the scrap and paste it into the field"},
    {"hold", ActionKind::Hold, "ST", "SIG ID SECONDS", "press and hold the control"},
    {"focus", ActionKind::Focus, "S", "SIG ID", "give the control the keyboard focus"},
    {"select", ActionKind::Select, "SNO", "SIG ID ROW [double]",
     "click a data browser's row, from 1; with double, double-click it", "double"},
    {"cell", ActionKind::Cell, "SNX", "SIG ID ROW TEXT", "select the row and type TEXT into its edit field"},
    {"alert", ActionKind::Alert, "A", "ok|cancel", "answer the alert or modal window on screen"},
    {"wait", ActionKind::Wait, "T", "SECONDS", "let time pass (timers fire, posted events are handled)"},
    {"await", ActionKind::AwaitModal, "LT", "modal SECONDS", "handle events until a modal loop runs", "modal"},
    {"await", ActionKind::Await, "CT", "COMMAND SECONDS",
     "handle events until a handler has taken the command (its n-th await: taken n times)"},
    {"refused", ActionKind::Click, "R", "ACTION ...",
     "the action (a control action, alert or commit) must be refused: hidden, disabled or busy"},
    {"commit", ActionKind::Commit, "", "", "press Print; when it goes through, Sync to tickets for every panel"},
    {"ticket", ActionKind::Ticket, "WYX", "NAME KEY VALUE", "set a ticket item as --ticket does"},
    {"reopen", ActionKind::Reopen, "", "", "Sync from the tickets for every panel"},
    {"dump", ActionKind::DumpWindow, "L", "window",
     "list the controls and list rows of the window the user acts on", "window"},
    {"dump", ActionKind::Dump, "P", "PANEL", "list the pane's controls"},
};

// The kinds that a refused line may wrap: control actions, alerts and the commit.
bool Refusable(ActionKind kind)
{
    switch (kind) {
    case ActionKind::Click:
    case ActionKind::Choose:
    case ActionKind::Type:
    case ActionKind::Key:
    case ActionKind::Paste:
    case ActionKind::Hold:
    case ActionKind::Focus:
    case ActionKind::Select:
    case ActionKind::Cell:
    case ActionKind::Alert:
    case ActionKind::Commit:
        return true;
    default:
        return false;
    }
}

// Declared ahead because ParseArguments calls it back for the action after "refused".
std::string ParseAction(const std::string& verb, const LineReader& line, Action& action);

// Parses the arguments of one action; a message on failure.
std::string ParseArguments(const Grammar& grammar, LineReader& reader, Action& action)
{
    // Set first; on a refused line, the nested parse overwrites both with the inner action's, so
    // the refused row's Click kind never survives.
    action.kind = grammar.kind;
    action.verb = grammar.verb;
    std::string word;
    bool tookRest = false;
    for (const char* a = grammar.arguments; *a; ++a) {
        // rest() takes the whole remainder, so X must be a row's last letter; tookRest then skips
        // the too-many-arguments check.
        if (*a == 'X') {
            // A text left out would be typed (pasted, set) as nothing without a word; '' asks for
            // that on purpose.
            action.text = reader.rest();
            if (action.text.empty())
                return std::string("\"") + grammar.verb + "\" is missing its text ('' for an empty one)";
            if (action.text == "''") action.text.clear();
            tookRest = true;
            continue;
        }
        if (*a == 'O') {
            // The option word is read on a copy, and reader advances only when it matches: "click
            // ABCD 5 outside" sets option, while another trailing word is left for the
            // too-many-arguments check. atEnd runs first so that a trailing # comment is not read
            // as that word.
            LineReader ahead = reader;
            if (!reader.atEnd() && ahead.word(word) && word == grammar.word) {
                action.option = true;
                reader = ahead;
            }
            continue;
        }
        if (!reader.word(word)) return std::string("\"") + grammar.verb + "\" is missing an argument";
        switch (*a) {
        case 'P':
            action.panel = word;
            break;
        case 'S':
            if (!ParseSignature(word, action.signature))
                return Quoted(word) + " is not a four-character signature";
            // The control id is the word after the signature; both come from the one S letter.
            if (!reader.word(word)) return "a control id number is missing";
            if (!ReadDecimal(word, action.id)) return Quoted(word) + " is not a control id number";
            break;
        case 'C':
            if (!ParseSignature(word, action.command))
                return Quoted(word) + " is not a four-character command id (or modal)";
            break;
        case 'L':
            if (word != grammar.word) return std::string("\"") + grammar.verb + "\" wants " + grammar.word;
            break;
        case 'N':
            // Rows and items count from 1, so 0 and negatives are refused.
            if (!ReadDecimal(word, action.number) || action.number < 1)
                return Quoted(word) + " is not a number from 1 up";
            break;
        case 'T':
            if (!ParseSeconds(word, action.seconds))
                return Quoted(word) + " is not a number of seconds from 0 to " + std::to_string(int(kMaxSeconds));
            break;
        case 'K':
            if (!toolbox::KeyNamed(word)) return "unknown key " + Quoted(word);
            // Only the name is checked against the toolbox's keys; action.text keeps it as
            // written.
            action.text = word;
            break;
        case 'A':
            if (word != "ok" && word != "cancel") return "alert wants ok or cancel, not " + Quoted(word);
            action.text = word;
            break;
        case 'W':
            if (word != "print-settings" && word != "page-format" && word != "printer-info")
                return "unknown ticket " + Quoted(word) + " (print-settings, page-format or printer-info)";
            action.ticket = word;
            break;
        case 'Y':
            action.key = word;
            break;
        case 'R': {
            // A refused line cannot wrap another refused one.
            if (word == grammar.verb) return Quoted(word) + " can't be refused (a control action, alert or commit can)";
            // ParseAction works on a copy of the reader, so this reader never moves past the inner
            // verb. Returning here skips the too-many-arguments test, which would otherwise trip
            // on the inner action's words; the inner parse ran its own.
            std::string problem = ParseAction(word, reader, action);
            if (!problem.empty()) return problem;
            // An inner action that parsed but isn't Refusable, such as wait, still fails the whole
            // line.
            if (!Refusable(action.kind))
                return "\"" + action.verb + "\" can't be refused (a control action, alert or commit can)";
            action.refused = true;
            return {};
        }
        }
    }
    if (!tookRest && !reader.atEnd()) return std::string("too many arguments for \"") + grammar.verb + "\"";
    // Only ticket lines are checked for UTF-8, the key and the value both.
    if (grammar.kind == ActionKind::Ticket && (!IsUtf8(action.key) || !IsUtf8(action.text)))
        return "the ticket item is not valid UTF-8";
    return {};
}

// The action of the verb whose arguments follow in line. A row that starts with its word (dump
// window) is the one when that word follows; otherwise the verb's other row is.
std::string ParseAction(const std::string& verb, const LineReader& line, Action& action)
{
    const Grammar* row = nullptr;
    for (const Grammar& g : kGrammar) {
        if (verb != g.verb) continue;
        std::string first;
        LineReader ahead = line;
        // A row whose first letter is L claims the line only when its literal word follows: "dump
        // window" gives DumpWindow, and "dump Print" falls through to the PANEL row. Each verb's
        // literal row comes first in the table, so it is tried before the other row.
        bool literal = g.arguments[0] == 'L';
        if (!literal || (ahead.word(first) && first == g.word)) {
            row = &g;
            break;
        }
    }
    if (!row) return "unknown action " + Quoted(verb);
    // A fresh copy of the line: the look-ahead above read the literal word, and the L letter reads
    // it again.
    LineReader reader = line;
    return ParseArguments(*row, reader, action);
}

}  // namespace

std::vector<ActionHelp> ScriptActions()
{
    std::vector<ActionHelp> actions;
    for (const Grammar& g : kGrammar)
        actions.push_back({std::string(g.verb) + (*g.synopsis ? " " : "") + g.synopsis, g.help});
    return actions;
}

std::string Where(const Script& script, const Action& action)
{
    // The prefix of a message about an action at run time, in the same form ParseScript uses for
    // parse errors: "s.txt:12: ".
    return script.path + ":" + std::to_string(action.line) + ": ";
}

bool ParseScript(const std::string& path, const std::string& text, Script& script, std::string& error)
{
    script.path = path;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        // Lines ending in CR LF lose the CR, so the last word or text carries no stray carriage
        // return.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        LineReader reader(line);
        // Blank lines and comment-only lines are skipped but still counted, so the numbers match
        // the file.
        if (reader.atEnd()) continue;
        std::string verb;
        // The verb is the first word, possibly quoted; ParseAction reads on from after it.
        reader.word(verb);
        Action action;
        action.line = number;
        std::string problem = ParseAction(verb, reader, action);
        // The first bad line stops parsing; actions already read stay in script.
        if (!problem.empty()) {
            error = path + ":" + std::to_string(number) + ": " + problem;
            return false;
        }
        script.actions.push_back(action);
    }
    return true;
}

Script DefaultScript(const std::vector<std::string>& panels)
{
    Script script;
    // Stands where a file path would in the messages Where builds.
    script.path = "(default script)";
    for (const std::string& panel : panels) {
        Action open;
        open.kind = ActionKind::Open;
        open.verb = "open";
        open.panel = panel;
        // close is a copy of open with only kind and verb changed, so both name the same panel.
        Action close = open;
        close.kind = ActionKind::Close;
        close.verb = "close";
        script.actions.push_back(open);
        script.actions.push_back(close);
    }
    script.actions.push_back(Action{});  // commit
    return script;
}

}  // namespace pdehost
