// The print-dialog stand-in: loads the panels, builds the dialog and the session, applies the
// script, commits, reports, and releases everything.
#pragma once

#include "Dialog.h"
#include "HostSession.h"
#include "Options.h"
#include "Panel.h"
#include "Report.h"
#include "Script.h"

#include <HIToolbox/UserActions.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace pdehost {

class Host
{
public:
    explicit Host(Options options) : mOptions(std::move(options)) {}

    // Runs everything, writes the report to standard output and the errors to standard error
    // (with --json, the errors of a run that started go into the report instead); a run that
    // could not start prints no report. Answers the exit status (0, or 1 when anything failed).
    int run();

private:
    bool prepare();
    // HOME for the run (--home) and the simulated server's fixture (--server).
    bool prepareEnvironment();
    bool loadPanels();
    // Reads the PPD as the panels will, for the report.
    void checkPPD();
    // Builds the dialog and initializes every panel.
    bool openDialog();
    void runScript();
    void applyNext();
    // A message for an action that can't be applied, or "".
    std::string apply(const Action& action);
    // Presses Print for the action (line 0: the final commit, which no script line asked for).
    std::string commit(const Action& action);
    // Sync to tickets for every panel not left out: what the dialog's Print command does.
    void print();
    // What the dialog's buttons sent during the action, however they were pressed (a click,
    // Return or Escape): Cancel ends the dialog there, Print prints as commit does.
    void takeButtonCommands(const Action& action);
    // A control action's outcome as a message; "" when it went through, or when the toolbox refused
    // an action the script expected to be refused.
    std::string outcome(const Action& action, const toolbox::ActionResult& result) const;
    // A control action on the control, as apply does it.
    std::string applyToControl(const Action& action, ControlRef control);
    // The texts of the static texts and placards the user sees, in the dialog and the window in
    // front of it.
    struct ShownText
    {
        WindowRef window;
        toolbox::ShownText shown;
    };
    std::vector<ShownText> shownTexts() const;
    // What the pane said while an action failed: the texts that changed, quoted; else a beep;
    // else "".
    std::string paneSays(const std::vector<ShownText>& before, int beepsBefore) const;
    // The window the user acts on: a modal loop's, else the front window that takes user actions
    // when it isn't the dialog; null when that is the dialog.
    WindowRef actionWindow() const;
    ControlRef findControl(OSType signature, SInt32 id) const;
    std::string await(const Action& action);
    void dump(const Action& action, Panel* panel);
    // Without a script: answers the modal loop's window or alert with Cancel, else OK.
    bool answerUnscripted();
    // The standard alerts and answered modal windows, in the order they came.
    void collectAlerts();
    Panel* findPanel(const std::string& name) const;
    void collect();
    void unload();
    void fail(const std::string& message);
    // A line on standard error that does not fail the run.
    void warn(const std::string& message);

    Options mOptions;
    Script mScript;
    HostSession mSession;
    std::unique_ptr<Dialog> mDialog;
    std::vector<std::unique_ptr<Panel>> mPanels;
    Report mReport;
    std::vector<PPDAcceptance> mAcceptance;  // per panel, in mPanels' order
    size_t mNext = 0;
    bool mFailed = false;
    bool mCommitted = false;  // the last action applied pressed Print
    UInt32 mPrintsTaken = 0;   // the dialog's Print commands acted on
    UInt32 mCancelsTaken = 0;  // and its Cancel commands
    std::map<UInt32, UInt64> mAwaits;  // per command, the awaits applied so far
    int mUnscriptedAnswers = 0;  // answers given since the last action began, without a script
    bool mEndedLoops = false;    // the script's driver left a modal loop running after an error
};

}  // namespace pdehost
