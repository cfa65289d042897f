#include "Script.h"

#include <HIToolbox/UserActions.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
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
        if (mLine[mPos] == '\'') {
            size_t end = mLine.find('\'', mPos + 1);
            if (end == std::string::npos) return false;
            out = mLine.substr(mPos + 1, end - mPos - 1);
            mPos = end + 1;
            return true;
        }
        size_t end = mLine.find_first_of(" \t", mPos);
        if (end == std::string::npos) end = mLine.size();
        out = mLine.substr(mPos, end - mPos);
        mPos = end;
        return true;
    }

    // Everything after the blank that follows the last word, as written.
    std::string rest()
    {
        if (mPos < mLine.size() && (mLine[mPos] == ' ' || mLine[mPos] == '\t')) ++mPos;
        return mLine.substr(std::min(mPos, mLine.size()));
    }

    // True when only blanks or a comment follow.
    bool atEnd()
    {
        skipBlanks();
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

bool ParseInteger(const std::string& text, SInt32& value)
{
    if (text.empty()) return false;
    errno = 0;
    char* end = nullptr;
    long long parsed = std::strtoll(text.c_str(), &end, 10);
    if (errno || *end || parsed < INT32_MIN || parsed > INT32_MAX) return false;
    value = SInt32(parsed);
    return true;
}

bool ParseSeconds(const std::string& text, double& value)
{
    if (text.empty()) return false;
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    return !*end && std::isfinite(value) && value >= 0 && value <= 3600;
}

bool ParseSignature(const std::string& text, OSType& value)
{
    if (text.size() != 4) return false;
    value = 0;
    for (unsigned char c : text) value = (value << 8) | c;
    return true;
}

struct Grammar
{
    const char* verb;
    ActionKind kind;
    const char* arguments;  // P panel, S signature and id, N number, T seconds, X text to the end, K key,
                            // A ok|cancel, W ticket name, Y key word
};

const Grammar kGrammar[] = {
    {"open", ActionKind::Open, "P"},        {"close", ActionKind::Close, "P"},
    {"click", ActionKind::Click, "S"},      {"choose", ActionKind::Choose, "SN"},
    {"type", ActionKind::Type, "SX"},       {"key", ActionKind::Key, "SK"},
    {"paste", ActionKind::Paste, "SX"},     {"hold", ActionKind::Hold, "ST"},
    {"focus", ActionKind::Focus, "S"},      {"select", ActionKind::Select, "SN"},
    {"cell", ActionKind::Cell, "SNX"},      {"alert", ActionKind::Alert, "A"},
    {"wait", ActionKind::Wait, "T"},        {"commit", ActionKind::Commit, ""},
    {"ticket", ActionKind::Ticket, "WYX"},  {"reopen", ActionKind::Reopen, ""},
    {"dump", ActionKind::Dump, "P"},
};

// Parses the arguments of one action; a message on failure.
std::string ParseArguments(const Grammar& grammar, LineReader& reader, Action& action)
{
    std::string word;
    bool tookRest = false;
    for (const char* a = grammar.arguments; *a; ++a) {
        if (*a == 'X') {
            action.text = reader.rest();
            tookRest = true;
            continue;
        }
        if (!reader.word(word)) return std::string("\"") + grammar.verb + "\" is missing an argument";
        switch (*a) {
        case 'P':
            action.panel = word;
            break;
        case 'S':
            if (!ParseSignature(word, action.signature))
                return "\"" + word + "\" is not a four-character signature";
            if (!reader.word(word) || !ParseInteger(word, action.id)) return "a control id number is missing";
            break;
        case 'N':
            if (!ParseInteger(word, action.number) || action.number < 1)
                return "\"" + word + "\" is not a number from 1 up";
            break;
        case 'T':
            if (!ParseSeconds(word, action.seconds)) return "\"" + word + "\" is not a number of seconds";
            break;
        case 'K':
            if (!toolbox::KeyNamed(word)) return "unknown key \"" + word + "\"";
            action.text = word;
            break;
        case 'A':
            if (word != "ok" && word != "cancel") return "alert wants ok or cancel, not \"" + word + "\"";
            action.text = word;
            break;
        case 'W':
            if (word != "print-settings" && word != "page-format" && word != "printer-info")
                return "unknown ticket \"" + word + "\" (print-settings, page-format or printer-info)";
            action.ticket = word;
            break;
        case 'Y':
            action.key = word;
            break;
        }
    }
    if (!tookRest && !reader.atEnd()) return std::string("too many arguments for \"") + grammar.verb + "\"";
    return {};
}

}  // namespace

std::string Where(const Script& script, const Action& action)
{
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
        if (!line.empty() && line.back() == '\r') line.pop_back();
        LineReader reader(line);
        if (reader.atEnd()) continue;
        std::string verb;
        reader.word(verb);
        const Grammar* grammar = nullptr;
        for (const Grammar& g : kGrammar)
            if (verb == g.verb) grammar = &g;
        Action action;
        action.line = number;
        std::string problem = grammar ? ParseArguments(*grammar, reader, action) : "unknown action \"" + verb + "\"";
        if (!problem.empty()) {
            error = path + ":" + std::to_string(number) + ": " + problem;
            return false;
        }
        action.kind = grammar->kind;
        script.actions.push_back(action);
    }
    return true;
}

Script DefaultScript(const std::vector<std::string>& panels)
{
    Script script;
    script.path = "(default script)";
    for (const std::string& panel : panels) {
        Action open;
        open.kind = ActionKind::Open;
        open.panel = panel;
        Action close = open;
        close.kind = ActionKind::Close;
        script.actions.push_back(open);
        script.actions.push_back(close);
    }
    script.actions.push_back(Action{});  // commit
    return script;
}

}  // namespace pdehost
