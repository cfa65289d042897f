// What a host run found, and its plain-text and JSON forms.
#pragma once

#include "JobTicketFile.h"
#include "Json.h"
#include "PPDCheck.h"

#include "MacTypes.h"

#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace pdehost {

struct TicketItemReport
{
    std::string key;
    std::string client;
    std::string type;         // integer, real, boolean, string, data, array, dictionary, other
    CFRef<CFTypeRef> value;   // the ticket's own, written out only when the report is
};

struct JobTicketReport
{
    std::string path;
    std::vector<InjectionEntry> entries;
    std::string error;  // why the file could not be read, or ""
};

// A pane's controls (dump PANEL) or the controls and list rows of a window (dump window).
struct ControlDump
{
    std::string text;  // a heading line, then one line a control (and a row)
    Json json;         // {panel, controls} or {window, controls, browsers}
};

struct PanelReport
{
    std::string name;
    std::string bundleID;
    OSType creator = 0;
    std::string title;
    UInt32 width = 0;
    UInt32 height = 0;
    OSStatus initialize = 0;
    bool declined = false;
    bool acceptsPPD = false;  // its PrinterList.plist lists the PPD's *PCFileName
    std::string leftOutReason;  // for a panel left out: what the host's own checks found
    std::optional<OSStatus> syncStatus;    // the last Sync to tickets; none when it never ran
    std::string syncProblem;  // what was wrong with the job-ticket folder when that Sync failed, or ""
    std::optional<OSStatus> reopenStatus;  // the last Sync from tickets (reopen)
    std::vector<std::pair<std::string, std::string>> summary;
    std::vector<TicketItemReport> items;  // its print-settings items (IsPanelItem)
    std::optional<JobTicketReport> jobTicket;
};

// A standard alert, or a modal window that the script (alert) or, without a script, the host
// answered, as the user met it.
struct AlertReport
{
    bool window = false;             // a modal window rather than a standard alert
    std::string message;             // a standard alert's message; a window's title
    std::string explanation;         // a standard alert's explanation
    std::vector<std::string> texts;  // a window's visible static texts, in order
    std::string answer;              // ok, cancel or other; "" when never answered
    std::string button;              // the title of the button that answered it
    bool shown = true;               // the user saw it (a window: when it was answered)
};

// The script line of a commit whose Print click a panel swallowed (the dialog stayed open and
// nothing was synced), or of the action that cancelled the dialog.
struct ScriptLine
{
    std::string script;
    int line = 0;  // 0: the final commit, which no script line asked for
};

struct Report
{
    std::optional<PPDCheck> ppd;
    std::vector<PanelReport> panels;
    std::vector<TicketItemReport> printSettings;  // every item; the text form lists the panels' under them
    std::vector<ControlDump> dumps;
    std::vector<ScriptLine> printRefused;
    std::optional<ScriptLine> cancelled;  // the dialog's Cancel ended it there
    int beeps = 0;
    std::vector<AlertReport> alerts;  // in the order they came
    std::vector<std::string> errors;  // in JSON only: the text form leaves them to standard error

    // Both forms are written as they are made: a long value is never held twice.
    void writeText(std::ostream& out) const;
    void writeJson(std::ostream& out) const;
};

// Whether a print-settings item is the panel's: its client identifier or its key starts with the
// panel's bundle identifier (presets are written with an empty client identifier).
bool IsPanelItem(const TicketItemReport& item, const std::string& bundleID);

// A four-character code as text, with bytes outside printable ASCII as \xHH.
std::string FourCharText(OSType code);

}  // namespace pdehost
