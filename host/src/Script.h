// A host script: one user action a line, parsed up front so that a bad line stops the run
// before anything happens.
#pragma once

#include "MacTypes.h"

#include <string>
#include <vector>

namespace pdehost {

enum class ActionKind {
    Open, Close, Click, Choose, Type, Key, Paste, Hold, Focus, Select, Cell, Alert, Wait, Await, AwaitModal, Commit,
    Ticket, Reopen, Dump, DumpWindow
};

struct Action
{
    ActionKind kind = ActionKind::Commit;
    std::string verb = "commit";  // as the script names the action
    int line = 0;
    bool refused = false;   // passes only when the toolbox refuses the action
    bool option = false;    // select: a double click; click: released outside the control
    std::string panel;      // open, close, dump
    OSType signature = 0;   // the control actions
    SInt32 id = 0;
    SInt32 number = 0;      // choose: the item; select, cell: the row
    UInt32 command = 0;     // await: the command id
    double seconds = 0;     // hold, wait, await
    std::string text;       // type, paste, cell: the text; key: the key's name; alert: ok or cancel;
                            // ticket: the value
    std::string ticket;     // ticket: print-settings, page-format or printer-info
    std::string key;        // ticket: the item key
};

struct Script
{
    std::string path;
    std::vector<Action> actions;
};

// Parses the script text; false with "PATH:LINE: message" for the first line that is not an action.
bool ParseScript(const std::string& path, const std::string& text, Script& script, std::string& error);

// The script used without --script: open, close and commit every panel.
Script DefaultScript(const std::vector<std::string>& panels);

// One action as --help lists it: the action and its arguments, and what it does.
struct ActionHelp
{
    std::string synopsis;
    const char* help;
};
std::vector<ActionHelp> ScriptActions();

// "PATH:LINE: "
std::string Where(const Script& script, const Action& action);

}  // namespace pdehost
