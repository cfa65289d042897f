/*
 * Runs print-dialog panel bundles under a script and reports what they did. run() follows a fixed
 * order: prepare (environment, ticket destination, script, session), loadPanels, checkPPD,
 * openDialog, runScript and collect, then unload and collectAlerts, then the report is written as
 * JSON or text. Script lines go through applyNext and apply; control actions reach the toolbox,
 * and a failure quotes what the pane showed or whether it beeped. A press of Print or Cancel is
 * detected from the dialog's command counters, compared with mPrintsTaken and mCancelsTaken. fail
 * records an error and sets mFailed, which stops the script.
 */
#include "Host.h"

#include "HostFile.h"
#include "TicketItems.h"

#include "PPDObjects/PPDXSettingsItems.h"
#include "QalJobTicket.h"

#include <HIToolbox/CarbonEvents.h>
#include <HIToolbox/Records.h>
#include <HIToolbox/UserActions.h>
#include <Platform/BundleRegistry.h>
#include <Platform/HostResolver.h>
#include <lyr10/LyricaSimulation.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <iostream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace pdehost {

namespace {

bool IsDirectory(const std::string& path)
{
    struct stat status;
    return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// The *.plugin folders of a directory, sorted by name; false (errno set) when it can't be read.
bool ListBundles(const std::string& folder, std::vector<std::string>& names)
{
    DIR* dir = opendir(folder.c_str());
    if (!dir) return false;
    while (dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        const std::string suffix = ".plugin";
        // A name that is only ".plugin", or a plain file with that suffix, is skipped. The suffix
        // is cut off, so each listed name is in the form that loadPanels adds ".plugin" to again.
        if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0 &&
            IsDirectory(folder + "/" + name))
            names.push_back(name.substr(0, name.size() - suffix.size()));
    }
    closedir(dir);
    // readdir gives no fixed order; sorting fixes the panel order, and with it the pane indices,
    // across runs.
    std::sort(names.begin(), names.end());
    return true;
}

// Why a panel that answered Initialize with non-zero was left out, as far as the host can tell;
// missing: what the panel's own checks miss in the PPD, or "". A reason that lies in the PPD
// points to the guide of what each panel needs.
std::string LeftOutReason(const PPDCheck& ppd, PPDAcceptance acceptance, const std::string& missing)
{
    const std::string guide = " (docs/ppd.md says what each panel needs)";
    // The causes are checked in order: the bundle's acceptance first, then a fatal parse error,
    // and only then the panel's own checks.
    switch (acceptance) {
    case PPDAcceptance::NoPrinterList:
        return "the bundle has no readable PrinterList.plist";
    case PPDAcceptance::NotListed:
        return (ppd.pcFileName ? "its PrinterList.plist does not list the PPD's *PCFileName \"" +
                                     EscapedText(*ppd.pcFileName) + "\""
                               : "the PPD has no *PCFileName") +
               guide;
    case PPDAcceptance::Accepted:
        break;
    }
    // Only the first fatal error is quoted. A line of 0 or less drops the "line n: " prefix.
    for (const PPDParseError& error : ppd.errors)
        if (error.fatal)
            return "the PPD did not parse: " + (error.line > 0 ? "line " + std::to_string(error.line) + ": " : "") +
                   error.text + guide;
    return "its PrinterList.plist accepts the PPD and the PPD parsed; the panel's own checks declined" +
           (missing.empty() ? "" : ": " + missing) + guide;
}

// While it lives, what anything else writes to standard output (a panel's diagnostics) goes to
// standard error, so that standard output carries the report alone.
class ReportOutput
{
public:
    // dup keeps the real standard output, then fd 1 is pointed at standard error. If dup fails,
    // mReport is negative, nothing is redirected, and restore does nothing.
    ReportOutput() : mReport(dup(STDOUT_FILENO))
    {
        if (mReport >= 0) dup2(STDERR_FILENO, STDOUT_FILENO);
    }
    ~ReportOutput() { restore(); }
    ReportOutput(const ReportOutput&) = delete;
    ReportOutput& operator=(const ReportOutput&) = delete;

    void restore()
    {
        if (mReport < 0) return;
        // Both the stdio and the iostream buffers are flushed while fd 1 still points at standard
        // error, so panel output buffered during the run lands there and not in the report.
        std::fflush(stdout);
        std::cout.flush();
        dup2(mReport, STDOUT_FILENO);
        // Once mReport is -1, the destructor's later call to restore returns at once, so the
        // streams are swapped back only once.
        close(mReport);
        mReport = -1;
    }

private:
    int mReport;
};

std::string ActionName(const Action& action)
{
    // A verb is prefixed with "refused " when the script line expects the toolbox to refuse it.
    return (action.refused ? "refused " : "") + action.verb;
}

Json ControlsJson(const std::vector<toolbox::ControlSnapshot>& controls)
{
    Json list = Json::Array();
    for (const toolbox::ControlSnapshot& control : controls) {
        Json& entry = list.push(Json::Object());
        entry.set("signature", FourCharText(control.id.signature));
        entry.set("id", static_cast<long long>(control.id.id));
        entry.set("kind", FourCharText(control.kind));
        entry.set("depth", control.depth);
        entry.set("value", static_cast<long long>(control.value));
        entry.set("text", control.text);
        entry.set("visible", control.visible);
        entry.set("enabled", control.enabled);
        Json& bounds = entry.set("bounds", Json::Array());
        // Bounds are written as top, left, bottom, right, which is the order of the Rect fields.
        for (SInt16 side : {control.bounds.top, control.bounds.left, control.bounds.bottom, control.bounds.right})
            bounds.push(int(side));
        // Only popup buttons get a "menu" entry; every other kind ends here.
        if (control.kind != kControlKindPopupButton) continue;
        Json& menu = entry.set("menu", Json::Array());
        for (const toolbox::ControlSnapshot::MenuItem& item : control.menu) {
            Json& line = menu.push(Json::Object());
            line.set("text", item.text);
            line.set("enabled", item.enabled);
        }
    }
    return list;
}

Json BrowsersJson(const std::vector<toolbox::WindowDump::Browser>& browsers)
{
    Json list = Json::Array();
    for (const toolbox::WindowDump::Browser& browser : browsers) {
        Json& entry = list.push(Json::Object());
        entry.set("signature", FourCharText(browser.id.signature));
        entry.set("id", static_cast<long long>(browser.id.id));
        Json& columns = entry.set("columns", Json::Array());
        for (const std::string& title : browser.table.titles) columns.push(title);
        Json& rows = entry.set("rows", Json::Array());
        for (const std::vector<std::string>& cells : browser.table.cells) {
            Json& row = rows.push(Json::Array());
            for (const std::string& cell : cells) row.push(cell);
        }
    }
    return list;
}

// Any other answer, including 0 (which ModalName treats as an alert not yet answered), gives an
// empty name.
std::string AnswerName(DialogItemIndex answer)
{
    switch (answer) {
    case kAlertStdAlertOKButton:
        return "ok";
    case kAlertStdAlertCancelButton:
        return "cancel";
    case kAlertStdAlertOtherButton:
        return "other";
    default:
        return "";
    }
}

// Whether the data browser's row (from 1, in display order) is selected.
bool RowSelected(ControlRef browser, UInt32 row)
{
    DataBrowserItemID item = kDataBrowserNoItem;
    // The browser counts rows from 0, so script row 1 is index 0. A row the lookup can't find
    // counts as not selected.
    return GetDataBrowserTableViewItemID(browser, row - 1, &item) == noErr && IsDataBrowserItemSelected(browser, item);
}

std::string SecondsText(double seconds)
{
    std::ostringstream text;
    // Exactly 1 takes the singular: 1 gives "1 second", and 0.5 gives "0.5 seconds".
    text << seconds << (seconds == 1 ? " second" : " seconds");
    return text.str();
}

// How the toolbox ends the failure of a loop whose driver stopped answering.
const std::string kDriverRanOut = "the modal driver ran out";

bool EndsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The running loop as a user sees it: window "title", or the alert "message".
std::string ModalName(const toolbox::ModalContext& modal)
{
    // For an alert, the records are searched from the end for the latest one with no answer yet;
    // if there is none, the name is the generic "an alert".
    if (modal.alert) {
        std::vector<toolbox::AlertRecord> alerts = toolbox::Alerts();
        for (auto alert = alerts.rbegin(); alert != alerts.rend(); ++alert)
            if (alert->answer == 0) return "the alert \"" + alert->message + "\"";
        return "an alert";
    }
    CFStringRef titleRef = nullptr;
    // If the title can't be copied, titleRef stays null, Utf8 gives "", and the name reads window
    // "". CFRef releases a copied title.
    CopyWindowTitleAsCFString(modal.window, &titleRef);
    CFRef<CFStringRef> title(titleRef);
    return "window \"" + Utf8(title.get()) + "\"";
}

// Answers a modal window without a script may give in one action before the loop counts as one
// that does not end: a window that stays open after each answer.
const int kMaxUnscriptedAnswers = 10;

}  // namespace

void Host::fail(const std::string& message)
{
    // Errors are kept in the order they arose for the report, and mFailed stops the script loop
    // and the ticket save.
    mReport.errors.push_back(message);
    mFailed = true;
}

void Host::warn(const std::string& message)
{
    // Warnings go straight to standard error and are not part of the report. TerminalText keeps a
    // name taken from the command line or a script from sending control characters to the
    // terminal.
    std::cerr << "pdehost: warning: " << TerminalText(message) << "\n";
}

int Host::run()
{
    // Created first, so that anything written to standard output from loading to unloading goes to
    // standard error.
    ReportOutput output;
    // checkPPD and openDialog run only once prepare and loadPanels have succeeded, and
    // openDialog's result decides whether the script runs.
    bool started = prepare() && loadPanels();
    if (started) {
        checkPPD();
        started = openDialog();
    }
    if (started) {
        runScript();
        // Once the host has ended a loop, a toolbox failure ending in kDriverRanOut is dropped,
        // because runScript has already said why. Every other failure is reported with the script
        // path.
        for (const std::string& failure : toolbox::Failures())
            if (!mEndedLoops || !EndsWith(failure, kDriverRanOut)) fail(mScript.path + ": " + failure);
        collect();
    }
    // These steps run even when starting failed, so panels loaded before a failure are still
    // unloaded and any leaked instances are reported.
    unload();
    mReport.beeps = toolbox::BeepCount();
    collectAlerts();
    // Tickets are saved only after a run without failure; prepare has already checked that the
    // destination can take them.
    if (started && !mFailed && !mOptions.ticketsOut.empty()) {
        std::string error;
        if (!mSession.saveTickets(mOptions.ticketsOut, error)) fail(error);
    }
    // Standard output goes back to the report before anything is written to it.
    output.restore();
    if (started) {
        if (mOptions.json)
            mReport.writeJson(std::cout);
        else
            mReport.writeText(std::cout);
        std::cout << std::flush;
    }
    // With JSON the errors are inside the report. Otherwise, or when nothing started and no report
    // was written, they go to standard error.
    if (!started || !mOptions.json)
        for (const std::string& error : mReport.errors) std::cerr << "pdehost: " << TerminalText(error) << "\n";
    return mFailed ? 1 : 0;
}

bool Host::prepareEnvironment()
{
    // The home folder is resolved to an absolute path and checked to be a folder before HOME is
    // set, and ENOENT gets its own wording.
    if (!mOptions.home.empty()) {
        char resolved[PATH_MAX];
        std::string problem;
        if (!realpath(mOptions.home.c_str(), resolved))
            problem = errno == ENOENT ? "no such folder" : std::strerror(errno);
        else if (!IsDirectory(resolved))
            problem = "is not a folder";
        if (!problem.empty()) {
            fail(mOptions.home + ": can't be the home folder: " + problem);
            return false;
        }
        setenv("HOME", resolved, 1);
    }
    // The fixture the frameworks would load at the first connect is checked now, as --server's is.
    const char* variable = std::getenv("PDE_LYR_FIXTURE");
    // --server wins over PDE_LYR_FIXTURE. With neither, no fixture is loaded and the environment
    // is ready.
    const std::string fixture = !mOptions.server.empty() ? mOptions.server : variable ? variable : "";
    if (fixture.empty()) return true;
    const char* what = mOptions.server.empty() ? "the server fixture (PDE_LYR_FIXTURE)" : "the server fixture";
    std::string bytes, error;
    if (!ReadHostFile(fixture, what, bytes, error)) {
        fail(error);
        return false;
    }
    // A fixture that reads but doesn't load fails with the loader's error.
    if (!lyrica::sim::LoadFixtureData(std::move(bytes), &error)) {
        fail(fixture + ": not a server fixture: " + error);
        return false;
    }
    // With a simulated server, names resolve from its fixture only: no look-up leaves the machine.
    platform::SetHostResolver(lyrica::sim::ResolveFixtureHost);
    return true;
}

bool Host::prepare()
{
    // The localization is set first, before the session and panels exist; "en" is used when
    // --language is absent.
    CFRef<CFStringRef> language = MakeString(mOptions.language.value_or("en"));
    platform::cf::SetPreferredLocalization(language.get());
    if (!prepareEnvironment()) return false;
    std::string error;
    // Found out before the run, not after it: the run writes job tickets that would be lost.
    if (!mOptions.ticketsOut.empty() && !CanSaveTicketsAt(mOptions.ticketsOut, error)) {
        fail(error);
        return false;
    }
    // The script is read and parsed here, so a broken script fails the run before any panel is
    // loaded.
    if (!mOptions.script.empty()) {
        std::string text;
        if (!ReadHostFile(mOptions.script, "the script", text, error) ||
            !ParseScript(mOptions.script, text, mScript, error)) {
            fail(error);
            return false;
        }
    }
    // The session is built last, after the script has been checked.
    if (!mSession.build(mOptions, error)) {
        fail(error);
        return false;
    }
    return true;
}

bool Host::loadPanels()
{
    std::vector<std::string> names = mOptions.panels;
    // With no --panels list, every bundle in the folder is loaded. An unreadable or empty folder
    // only warns, and the run goes on with no panels.
    if (names.empty()) {
        if (!ListBundles(mOptions.bundles, names))
            warn(mOptions.bundles + ": can't read the bundles folder (" + std::strerror(errno) + "); no panel is loaded");
        else if (names.empty())
            warn(mOptions.bundles + ": no *.plugin bundle in the bundles folder; no panel is loaded");
    }
    for (const std::string& name : names) {
        std::string path = mOptions.bundles + "/" + name + ".plugin";
        // A named panel without its bundle folder fails the whole run.
        if (!IsDirectory(path)) {
            fail("unknown panel " + Quoted(name) + ": no " + path);
            return false;
        }
        auto panel = std::make_unique<Panel>();
        std::string error;
        bool loaded = panel->load(path, error) && panel->prologue(error);
        // The panel is kept even when loading fails, so unload still reaches it and counts its
        // live instances.
        mPanels.push_back(std::move(panel));
        if (!loaded) {
            fail(error);
            return false;
        }
    }
    // Strings of a localization no bundle carries would come in another language without a word.
    if (mOptions.language && std::none_of(mPanels.begin(), mPanels.end(), [&](const auto& panel) {
            return panel->hasLocalization(*mOptions.language);
        }))
        warn("--language " + Quoted(*mOptions.language) +
             ": no loaded bundle carries that localization; the panels' strings come in their own language");
    return true;
}

void Host::checkPPD()
{
    std::vector<CFBundleRef> bundles;
    for (const auto& panel : mPanels) bundles.push_back(panel->bundle());
    // mAcceptance gets one entry per panel in mPanels order; collect indexes it, and the PPD
    // check's missing list, by each panel's position.
    mReport.ppd = CheckPPD(mSession.ppdPath(), bundles);
    CFRef<CFURLRef> url(CFURLCreateFromFileSystemRepresentation(
        kCFAllocatorDefault, reinterpret_cast<const UInt8*>(mSession.ppdPath().data()),
        CFIndex(mSession.ppdPath().size()), false));
    for (const auto& panel : mPanels) mAcceptance.push_back(CheckAcceptance(panel->bundle(), url.get()));
}

bool Host::openDialog()
{
    std::vector<Dialog::PaneSize> sizes;
    // Pane i belongs to panel i: sizes are pushed in mPanels order, and initialize hands each
    // panel mDialog->pane(i).
    for (const auto& panel : mPanels) sizes.push_back({panel->width(), panel->height()});
    mDialog = std::make_unique<Dialog>();
    if (!mDialog->build(sizes, mOptions.sheet)) {
        fail("the toolbox could not build the print dialog");
        return false;
    }
    for (size_t i = 0; i < mPanels.size(); ++i) mPanels[i]->initialize(mDialog->pane(i), mSession.session());
    // Events posted during Initialize are handled before each panel's declined state is read.
    toolbox::RunUntilIdle();
    // Starts false when there are no panels, so an empty panel list gives no warning.
    bool allLeftOut = !mPanels.empty();
    for (const auto& panel : mPanels) allLeftOut = allLeftOut && panel->declined();
    if (allLeftOut) warn("every panel was left out; the report says why (its PPD section and each panel's reason)");
    return true;
}

void Host::runScript()
{
    // Without a script, a default one is built from the panels that were not declined.
    if (mOptions.script.empty()) {
        std::vector<std::string> shown;
        for (const auto& panel : mPanels)
            if (!panel->declined()) shown.push_back(panel->name());
        mScript = DefaultScript(shown);
    }
    // A modal loop that a panel starts takes its steps from the following lines; without a script
    // nobody is there, and the host answers it.
    const bool scripted = !mOptions.script.empty();
    // Each time a modal loop needs a step, the driver either answers unscripted or runs the next
    // script line inside that loop. Returning false stops supplying steps.
    toolbox::ScopedModalDriver driver([this, scripted](const toolbox::ModalContext& modal) {
        if (!scripted) return answerUnscripted();
        // A script that has run out while a loop is open is a failure, naming the window or alert
        // to answer.
        if (!mFailed && mNext >= mScript.actions.size())
            fail(mScript.path + ": the script ended with " + ModalName(modal) +
                 " open: answer it with alert ok|cancel");
        if (!mFailed) applyNext();
        // The loop is left running; the host has said why, and the toolbox's word for it is not
        // reported again.
        mEndedLoops = mEndedLoops || mFailed;
        return !mFailed;
    });
    while (!mFailed && mNext < mScript.actions.size()) applyNext();
    if (!mFailed && !mCommitted && !mReport.cancelled) {
        // The counter is reset so that a modal loop during the final commit gets the full quota of
        // unscripted answers.
        mUnscriptedAnswers = 0;
        std::string problem = commit(Action{});  // line 0: no script line asked for it
        if (!problem.empty()) fail("final commit: " + problem);
    }
}

bool Host::answerUnscripted()
{
    // Ten answers are allowed within one action; the eleventh returns false. Cancel is tried
    // first, and OK only if Cancel can't be given.
    if (++mUnscriptedAnswers > kMaxUnscriptedAnswers) return false;
    return toolbox::AnswerAlert(toolbox::AlertAnswer::Cancel).ok() || toolbox::AnswerAlert(toolbox::AlertAnswer::OK).ok();
}

void Host::applyNext()
{
    // mNext moves forward before the action runs, so a modal loop that the action opens takes the
    // following line through the driver.
    const Action& action = mScript.actions[mNext++];
    mUnscriptedAnswers = 0;
    // After a cancel, every later line fails and names the line where the cancel was seen.
    if (mReport.cancelled) {
        fail(Where(mScript, action) + ActionName(action) + ": the dialog was cancelled at line " +
             std::to_string(mReport.cancelled->line));
        return;
    }
    std::string problem = apply(action);
    // Only a Commit line sets mCommitted; any other line clears it unless takeButtonCommands then
    // sees a Print command. This is how runScript knows whether the script ended on a commit.
    mCommitted = action.kind == ActionKind::Commit;
    takeButtonCommands(action);
    if (!problem.empty()) fail(Where(mScript, action) + ActionName(action) + ": " + problem);
}

void Host::takeButtonCommands(const Action& action)
{
    // Cancel is checked first, and only the first cancel's line is kept. If both counters moved in
    // one action, the Print command is taken at a later call.
    if (mDialog->cancelCommands() != mCancelsTaken) {
        mCancelsTaken = mDialog->cancelCommands();
        if (!mReport.cancelled) mReport.cancelled = ScriptLine{mScript.path, action.line};
    } else if (mDialog->printCommands() != mPrintsTaken) {
        mPrintsTaken = mDialog->printCommands();
        // A Print command from outside commit, such as a key press, syncs the panels just as a
        // commit does.
        print();
        mCommitted = true;
    }
}

Panel* Host::findPanel(const std::string& name) const
{
    for (const auto& panel : mPanels)
        if (panel->name() == name) return panel.get();
    return nullptr;
}

WindowRef Host::actionWindow() const
{
    // This is the front window that user actions go to, which can be other than the dialog while a
    // modal window is open.
    return toolbox::UserActionWindow(mDialog->window());
}

ControlRef Host::findControl(OSType signature, SInt32 id) const
{
    // A control the window in front does not have is looked up in the dialog, where the toolbox
    // refuses it while that window keeps the user off the dialog.
    ControlRef root = nullptr;
    if (WindowRef front = actionWindow(); front && GetRootControl(front, &root) == noErr)
        if (ControlRef control = toolbox::FindControl(root, signature, id)) return control;
    // Next come the panes of open panels, before the dialog's own root control is searched.
    for (const auto& panel : mPanels)
        if (panel->isOpen())
            if (ControlRef control = toolbox::FindControl(panel->userPane(), signature, id)) return control;
    if (GetRootControl(mDialog->window(), &root) != noErr) return nullptr;
    return toolbox::FindControl(root, signature, id);
}

std::string Host::outcome(const Action& action, const toolbox::ActionResult& result) const
{
    // For a normal action the result is empty on success, else the toolbox's message. For an
    // action meant to be refused, it is empty when the toolbox refused, a complaint when it
    // accepted, and the message for any other failure.
    if (!action.refused) return result.ok() ? std::string() : result.message;
    if (result.refused()) return {};
    return result.ok() ? "the toolbox took the action; it was to be refused" : result.message;
}

std::string Host::await(const Action& action)
{
    if (action.kind == ActionKind::AwaitModal) {
        // A loop that started before this line runs it: the loop is what was awaited.
        if (toolbox::CurrentModal().depth > 0) return {};
        toolbox::ActionResult result = toolbox::RunUntilModal(action.seconds);
        // If the run has already failed, no second message is added.
        return result.ok() || mFailed ? std::string() : "no modal loop ran within " + SecondsText(action.seconds);
    }
    // The n-th await of a command waits until handlers have taken it n times, however early it came.
    const UInt64 wanted = ++mAwaits[action.command];
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(action.seconds);
    // The time left is measured again each round, so all rounds together stay within one deadline.
    while (toolbox::CommandsTaken(action.command) < wanted && !mFailed) {
        double left = std::chrono::duration<double>(end - std::chrono::steady_clock::now()).count();
        if (left <= 0 || toolbox::RunUntilCommand(action.command, left).status == eventLoopTimedOutErr)
            return "no handler took the command '" + FourCharText(action.command) + "' within " +
                   SecondsText(action.seconds);
    }
    return {};
}

void Host::dump(const Action& action, Panel* panel)
{
    ControlDump dump;
    dump.json = Json::Object();
    if (!panel) {
        // Without a panel, the front action window is dumped, or the dialog if there is none.
        WindowRef window = actionWindow();
        toolbox::WindowDump contents = toolbox::DumpWindow(window ? window : mDialog->window());
        dump.text = toolbox::FormatWindowDump(contents);
        dump.json.set("window", contents.title);
        dump.json.set("visible", contents.visible);
        dump.json.set("controls", ControlsJson(contents.controls));
        dump.json.set("browsers", BrowsersJson(contents.browsers));
    } else {
        std::vector<toolbox::ControlSnapshot> controls = toolbox::Snapshot(panel->userPane());
        if (!controls.empty()) controls.erase(controls.begin());  // the pane itself
        // Depths drop by one, so the pane's direct children take the level the pane had.
        for (toolbox::ControlSnapshot& control : controls) --control.depth;
        dump.text = "Controls of " + action.panel + ":\n" + toolbox::FormatSnapshot(controls);
        dump.json.set("panel", action.panel);
        dump.json.set("controls", ControlsJson(controls));
    }
    mReport.dumps.push_back(std::move(dump));
}

std::string Host::commit(const Action& action)
{
    // The toolbox answers the same for a click that went through and one a handler swallowed
    // (a pane whose fields fail their checks refuses to print); only the Print command tells.
    UInt32 commands = mDialog->printCommands();
    toolbox::ActionResult hit = toolbox::Click(mDialog->printButton());
    // mPrintsTaken is updated right after the click, so takeButtonCommands won't call print a
    // second time for this press.
    mPrintsTaken = mDialog->printCommands();
    std::string problem = outcome(action, hit);
    if (!hit.ok()) return problem.empty() ? problem : "the Print button: " + problem;
    // If an accepted click leaves the counter unchanged, a handler swallowed the press: the line
    // goes to printRefused, and no sync happens.
    if (mDialog->printCommands() == commands) {
        mReport.printRefused.push_back(ScriptLine{mScript.path, action.line});
        return problem;
    }
    print();
    return problem;
}

void Host::print()
{
    // Each panel that was not declined syncs with false, while Reopen passes true; posted events
    // are then handled before returning.
    for (const auto& panel : mPanels)
        if (!panel->declined()) panel->sync(mSession.session(), false);
    toolbox::RunUntilIdle();
}

std::string Host::apply(const Action& action)
{
    switch (action.kind) {
    case ActionKind::Open:
    case ActionKind::Close:
    case ActionKind::Dump: {
        Panel* panel = findPanel(action.panel);
        if (!panel) return "unknown panel " + Quoted(action.panel);
        if (panel->declined()) return action.panel + " was left out";
        if (action.kind == ActionKind::Dump) {
            dump(action, panel);
        } else if (action.kind == ActionKind::Close) {
            if (!panel->isOpen()) return action.panel + " is not open";
            panel->close();
        } else if (!panel->isOpen()) {
            for (const auto& other : mPanels)  // the dialog shows one pane at a time
                if (other->isOpen()) other->close();
            panel->open();
        }
        // Events posted by opening, closing or dumping are handled before the next line runs.
        toolbox::RunUntilIdle();
        return {};
    }
    case ActionKind::DumpWindow:
        toolbox::RunUntilIdle();
        dump(action, nullptr);
        return {};
    case ActionKind::Commit:
        return commit(action);
    case ActionKind::Await:
    case ActionKind::AwaitModal:
        return await(action);
    case ActionKind::Reopen:
        // Sync from tickets rebuilds what the running loop's window may be showing.
        if (toolbox::CurrentModal().depth > 0) return "not while a modal loop runs; answer it first";
        for (const auto& panel : mPanels)
            if (!panel->declined()) panel->sync(mSession.session(), true);
        toolbox::RunUntilIdle();
        return {};
    case ActionKind::Ticket:
        // A non-zero status from setItem means the ticket refused the item.
        if (OSStatus status = mSession.setItem(action.ticket, action.key, action.text))
            return "the ticket refused the item (" + std::to_string(status) + ")";
        return {};
    case ActionKind::Wait:
        toolbox::RunFor(action.seconds);
        return {};
    case ActionKind::Alert: {
        toolbox::ActionResult result =
            toolbox::AnswerAlert(action.text == "ok" ? toolbox::AlertAnswer::OK : toolbox::AlertAnswer::Cancel);
        return outcome(action, result);
    }
    default:
        break;
    }

    // Every remaining kind acts on one control, found by signature and ID.
    ControlRef control = findControl(action.signature, action.id);
    if (!control) return "no control '" + FourCharText(action.signature) + "' " + std::to_string(action.id);
    // A pane that refuses an action says why in a message line, or beeps: the error quotes it.
    const std::vector<ShownText> textsBefore = shownTexts();
    const int beepsBefore = toolbox::BeepCount();
    std::string problem = applyToControl(action, control);
    return problem.empty() ? problem : problem + paneSays(textsBefore, beepsBefore);
}

std::vector<Host::ShownText> Host::shownTexts() const
{
    // Only what the windows show is read: a pane may hide many controls (a long table's fields).
    std::vector<ShownText> texts;
    // Each text is tagged with its window, so paneSays compares a control only with the same
    // control in the same window.
    for (WindowRef window : {mDialog->window(), actionWindow()}) {
        if (!window) continue;
        for (toolbox::ShownText& text : toolbox::ShownTexts(window)) texts.push_back({window, std::move(text)});
    }
    return texts;
}

std::string Host::paneSays(const std::vector<ShownText>& before, int beepsBefore) const
{
    std::string quoted;
    // A non-empty text is quoted when its control showed nothing before or its text differs; the
    // last matching old entry decides. A beep is mentioned only when no text changed.
    for (const ShownText& text : shownTexts()) {
        if (text.shown.text.empty()) continue;
        bool changed = true;
        for (const ShownText& old : before)
            if (old.window == text.window && old.shown.control == text.shown.control)
                changed = old.shown.text != text.shown.text;
        if (changed) quoted += (quoted.empty() ? "" : ", ") + ("\"" + text.shown.text + "\"");
    }
    if (!quoted.empty()) return "; the pane says " + quoted;
    return toolbox::BeepCount() > beepsBefore ? "; the pane beeped" : "";
}

std::string Host::applyToControl(const Action& action, ControlRef control)
{
    toolbox::ActionResult result;
    switch (action.kind) {
    case ActionKind::Click: {
        toolbox::ClickOptions options;
        // For a click, the action's option becomes the release-outside choice.
        options.releaseOutside = action.option;
        result = toolbox::Click(control, options);
        break;
    }
    case ActionKind::Choose:
        result = toolbox::Choose(control, UInt32(action.number));
        break;
    case ActionKind::Type:
        result = toolbox::Type(control, action.text);
        break;
    case ActionKind::Key:
        result = toolbox::PressKey(control, *toolbox::KeyNamed(action.text));
        break;
    case ActionKind::Paste:
        result = toolbox::Paste(control, action.text);
        break;
    case ActionKind::Hold:
        result = toolbox::Hold(control, action.seconds);
        break;
    case ActionKind::Focus:
        result = toolbox::Focus(control);
        break;
    case ActionKind::Select:
        result = toolbox::SelectRow(control, UInt32(action.number), action.option);
        break;
    case ActionKind::Cell: {
        result = toolbox::SelectRow(control, UInt32(action.number));
        if (!result.ok()) break;
        // The pane may keep the row it had (its field fails its checks): the text would go there.
        if (!RowSelected(control, UInt32(action.number)))
            return "row " + std::to_string(action.number) + " was not selected";
        ControlRef field = nullptr;
        ControlKind kind{};
        // After the selection, the keyboard focus in the browser's window must be a text edit
        // field, or there is nowhere to type the cell's text.
        if (GetKeyboardFocus(GetControlOwner(control), &field) != noErr || !field ||
            GetControlKind(field, &kind) != noErr ||
            (kind.kind != kControlKindEditUnicodeText && kind.kind != kControlKindEditText))
            return "row " + std::to_string(action.number) + " shows no edit field";
        result = toolbox::Type(field, action.text);
        break;
    }
    default:
        break;
    }
    return outcome(action, result);
}

void Host::collect()
{
    // The print-settings ticket is read once and serves both the item list and each panel's
    // job-ticket path.
    PMTicketRef settings = mSession.ticket("print-settings");
    mReport.printSettings = ReadTicketItems(settings);
    for (const auto& panel : mPanels) {
        PanelReport report;
        report.name = panel->name();
        report.bundleID = panel->bundleID();
        report.creator = panel->creator();
        report.title = panel->title();
        report.width = panel->width();
        report.height = panel->height();
        report.initialize = panel->initializeStatus();
        report.declined = panel->declined();
        size_t index = mReport.panels.size();
        // The index is this panel's position, since reports are pushed in mPanels order, matching
        // mAcceptance.
        report.acceptsPPD = mAcceptance[index] == PPDAcceptance::Accepted;
        if (report.declined)
            report.leftOutReason = LeftOutReason(*mReport.ppd, mAcceptance[index], mReport.ppd->missing[index]);
        report.syncStatus = panel->syncStatus();
        // The statuses of a job-ticket folder the panel would not write in: the host says why.
        if (report.syncStatus == dupFNErr || report.syncStatus == dirNFErr)
            report.syncProblem = JobTicketFolderProblem();
        else if (report.syncStatus == PPDXItem::kModelTooLargeErr)
            report.syncProblem = PPDXItem::ModelTooLargeText();
        report.reopenStatus = panel->reopenStatus();
        if (!report.declined) {
            // A cancelled dialog asks its panels for no summary.
            if (!mReport.cancelled) report.summary = panel->summary();
            for (const TicketItemReport& item : mReport.printSettings)
                if (IsPanelItem(item, report.bundleID)) report.items.push_back(item);
            CFStringRef path = nullptr;
            // The job-ticket file's path is looked up under "Qal.PSData." plus the bundle ID; a
            // panel without that key gets no jobTicket.
            CFRef<CFStringRef> pathKey = MakeString("Qal.PSData." + report.bundleID);
            if (PMTicketGetCFString(settings, kPMTopLevel, kPMTopLevel, pathKey.get(), &path) == noErr) {
                JobTicketReport ticket;
                ticket.path = Utf8(path);
                ReadJobTicketFile(ticket.path, ticket.entries, ticket.error);
                report.jobTicket = ticket;
            }
        }
        mReport.panels.push_back(std::move(report));
    }
}

void Host::collectAlerts()
{
    std::vector<std::pair<UInt64, AlertReport>> alerts;
    for (const toolbox::AlertRecord& alert : toolbox::Alerts()) {
        AlertReport report;
        report.message = alert.message;
        report.explanation = alert.explanation;
        report.answer = AnswerName(alert.answer);
        // answer counts buttons from 1, and an answer out of range leaves button empty.
        if (alert.answer >= 1 && size_t(alert.answer) <= alert.buttons.size())
            report.button = alert.buttons[size_t(alert.answer) - 1];
        alerts.emplace_back(alert.sequence, std::move(report));
    }
    for (const toolbox::ModalWindowRecord& window : toolbox::ModalWindows()) {
        AlertReport report;
        report.window = true;
        report.message = window.title;
        report.texts = window.texts;
        report.answer = AnswerName(window.answer);
        report.button = window.button;
        report.shown = window.shown;
        alerts.emplace_back(window.sequence, std::move(report));
    }
    // Alerts and modal windows are merged into the order they appeared in, by sequence number.
    std::sort(alerts.begin(), alerts.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [sequence, report] : alerts) mReport.alerts.push_back(std::move(report));
}

void Host::unload()
{
    // Every panel is unloaded before live instances are counted, so instances released by a later
    // panel's unload are not blamed on an earlier one.
    for (const auto& panel : mPanels) panel->unload();
    for (const auto& panel : mPanels)
        if (CFIndex live = panel->liveInstances())
            fail(panel->name() + ": " + std::to_string(live) + " plug-in instance(s) not released");
    // The dialog is disposed only after all panels have unloaded.
    mDialog.reset();
    // What a worker posted as its panel ended has nobody left to take it.
    FlushEventQueue(GetMainEventQueue());
}

}  // namespace pdehost
