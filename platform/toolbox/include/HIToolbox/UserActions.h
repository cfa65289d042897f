// The user-action interface: what a user does to the headless toolbox (click, choose, type,
// press keys, paste, hold, focus, select a row, answer an alert), the pump of the main event
// loop, the driver of modal loops, and readable dumps of windows, controls and data browsers.
// Tests and the host (pdehost) share it. Main thread only.
//
// Every action first lets the main loop run until idle (posted events, due timers, window
// updates), then acts in the toolbox's order (docs/toolbox.md, "User actions"), then runs until
// idle again. An action that can't be done is refused before anything happens and answers a
// status with a message:
//   errUnknownControl           the control (or browser, window) reference is not valid
//   errControlHiddenOrDisabled  the control or an embedder is hidden, disabled or hilited 255,
//                               or the menu item or radio button is disabled or hidden (an
//                               inactive control is not refused: it gets the click event, but
//                               the toolbox does not track it)
//   eventTargetBusyErr          the window is busy: a modal loop runs for another window or a
//                               standard alert waits; a visible window of a modal class is in
//                               front of it; a sheet is open on it (CanActOn)
//   paramErr                    the action does not fit the control (an item out of range, a
//                               kind that can't take it, text that can't be converted)
//   eventLoopTimedOutErr        RunUntilCommand or RunUntilModal saw nothing come in time
//   eventLoopQuitErr            no modal loop or alert to answer
#pragma once

#include <HIToolbox/Controls.h>
#include <HIToolbox/DataBrowser.h>
#include <HIToolbox/Dialogs.h>
#include <HIToolbox/MacWindows.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace toolbox {

struct ActionResult
{
    OSStatus status = noErr;
    std::string message;
    bool ok() const { return status == noErr; }
    // The toolbox refused the user: a hidden or disabled control, menu item or radio button, or a
    // busy window. Other failures (an unknown control, an action that does not fit it) are not
    // refusals but mistakes of the caller.
    bool refused() const { return status == errControlHiddenOrDisabled || status == eventTargetBusyErr; }
};

// Which windows take user actions. The window of the innermost running modal loop always does,
// wherever it sits, and while a loop runs no other window does (none while a standard alert
// waits). Without a loop, a window refuses them while a visible window of a modal class (alert,
// movable alert, modal, movable modal) is in front of it, unless it is one of that window's
// attached sheets, and while a sheet is open on it.
// noErr when the user can act on the window now; eventTargetBusyErr with the reason when not;
// errUnknownControl for a window that is not valid.
ActionResult CanActOn(WindowRef window);
// The window the user acts on: the innermost modal loop's window; none while a standard alert
// waits; else the frontmost visible window that takes user actions (an open sheet comes before
// its parent), none when that is except.
WindowRef UserActionWindow(WindowRef except = nullptr);

struct ClickOptions
{
    // 0: the kind's own part (button 10, check box and radio 11, popup 2, edit text 5, little
    // arrows up 20, data browser 24).
    ControlPartCode part = kControlNoPart;
    // The mouse is released outside the control: tracking ends with no part hit.
    bool releaseOutside = false;
    // Seconds the mouse stays down (virtual time advanced, or real time waited); timers fire and
    // little arrows repeat their action meanwhile.
    double holdSeconds = 0;
    EventModifiers modifiers = 0;
    UInt32 clickCount = 1;
};

// Clicks a control: control-click event (a handler answering anything but eventNotHandledErr
// swallows it), tracking (the action procedure; focus for edit fields and browsers), the value
// change of a check box, radio button or radio group, the control-hit event, then the command
// event of the control's command id unless a handler took the hit. A radio button inside a radio
// group is clicked as its group (part 27, the group's value becomes the button's index).
ActionResult Click(ControlRef control, const ClickOptions& options = {});
// A popup's menu item (the command event names the menu and the item and carries
// kHICommandFromMenu; its id is the item's command id, else the popup's own), or a radio
// group's button; numbered from 1.
ActionResult Choose(ControlRef control, UInt32 item);
// Presses and holds a control (little arrows: part up unless given) for seconds.
ActionResult Hold(ControlRef control, double seconds, ControlPartCode part = kControlNoPart);
// Gives the control the keyboard focus as Tab would (an edit field's text gets selected).
ActionResult Focus(ControlRef control);

struct Key
{
    UniChar character = 0;
    EventModifiers modifiers = 0;
};
// "tab", "shift-tab", "return", "enter", "escape", "backspace", "left", "right", "up", "down",
// "cmd-v", or one character (UTF-8); nothing for anything else.
std::optional<Key> KeyNamed(std::string_view name);
// Presses a key in the control's window with the control focused first (Focus, unless it has
// the focus already), or in the window as its focus stands. The key is offered to the text-input
// handlers (kEventTextInputUnicodeForKeyEvent to the focus, then its embedders, the window, the
// application); not swallowed, Tab and Shift-Tab move the focus, Return and Enter click the
// default button, Escape the cancel button, Command-V sends the paste command; other keys pass
// the field's key filter and then edit the field.
ActionResult PressKey(ControlRef control, Key key);
ActionResult PressKey(WindowRef window, Key key);
// Focuses the field, selects all its text and presses each character of text in turn.
ActionResult Type(ControlRef field, std::string_view utf8);
// Focuses the field (selecting its text), puts text on the scrap as 'TEXT' and sends the paste
// command (kHICommandPaste) to it; unhandled, the field replaces its selection with the text.
ActionResult Paste(ControlRef field, std::string_view utf8);
// Clicks the row (from 1, in display order) of a list-view data browser: control-click event,
// focus, the custom hit-test and tracking callbacks of the first column, the selection change
// with its notifications, and with doubleClick the double-click notification.
ActionResult SelectRow(ControlRef browser, UInt32 row, bool doubleClick = false);

enum class AlertAnswer { OK, Cancel, Other };
// Answers the innermost modal loop: a standard alert takes the button; a window's loop gets a
// click on its default button (OK) or cancel button (Cancel), else on its first visible push
// button with the command kHICommandOK or kHICommandCancel. The window is recorded first
// (Records.h, ModalWindows()). paramErr when there is no such button.
ActionResult AnswerAlert(AlertAnswer answer);

// The first control with that id inside root (root included), depth first in embedding order.
ControlRef FindControl(ControlRef root, OSType signature, SInt32 id);

// The main loop.
// Delivers posted events, fires due timers and updates windows until nothing is ready; answers
// how many events and timer fires it handled. Never blocks, never moves the clock.
int RunUntilIdle();
// Lets seconds pass while pumping: with virtual time the clock is advanced from one timer fire to
// the next; with real time the thread waits, woken by posts from other threads.
void RunFor(double seconds);
// Pumps until a handler has taken a command event with that id (answered anything but
// eventNotHandledErr), waiting for posts from other threads for at most timeoutSeconds of real
// time. Virtual time does not move.
ActionResult RunUntilCommand(UInt32 commandID, double timeoutSeconds);
// How many command events with that id handlers (or the standard behaviour) have taken in this
// process, so that a caller can tell a command that came before it started waiting.
UInt64 CommandsTaken(UInt32 commandID);
// Pumps as RunUntilCommand until a modal loop has started. The loop runs inside the pump, stepped
// by the modal driver, and has usually ended by the time this answers.
ActionResult RunUntilModal(double timeoutSeconds);

// Modal loops. The driver is asked for one step at a time while a loop (RunAppModalLoopForWindow,
// RunStandardAlert) waits; it acts (an action of this interface, RunFor ...) and answers true, or
// answers false when it has nothing more to do, which ends the loop with a failure. Nested loops
// ask the same driver.
struct ModalContext
{
    WindowRef window = nullptr;  // the loop's window; NULL for a standard alert
    DialogRef alert = nullptr;   // the standard alert, or NULL
    int depth = 1;               // 1 for the outermost loop
};
using ModalDriver = std::function<bool(const ModalContext&)>;
// Answers the driver it replaces.
ModalDriver SetModalDriver(ModalDriver driver);
class ScopedModalDriver
{
public:
    explicit ScopedModalDriver(ModalDriver driver) : mPrevious(SetModalDriver(std::move(driver))) {}
    ~ScopedModalDriver() { SetModalDriver(std::move(mPrevious)); }
    ScopedModalDriver(const ScopedModalDriver&) = delete;
    ScopedModalDriver& operator=(const ScopedModalDriver&) = delete;

private:
    ModalDriver mPrevious;
};
// The innermost modal loop's context; depth 0 when none runs.
ModalContext CurrentModal();

// Dumps.
struct ControlSnapshot
{
    int depth = 0;  // 0 for the dumped root
    ControlID id{};
    OSType kind = 0;
    SInt32 value = 0;
    SInt32 minimum = 0;
    SInt32 maximum = 0;
    // Title; an edit field's or static text's text (a password masked); a popup's chosen item;
    // a radio group's chosen button.
    std::string text;
    bool visible = false;  // IsControlVisible
    bool enabled = false;  // enabled and not hilited 255, with its embedders
    UInt32 command = 0;
    Rect bounds{};
    // A popup's menu items (none for other kinds): text, and whether the user can choose it
    // (the item and the menu enabled).
    struct MenuItem
    {
        std::string text;
        bool enabled = false;
    };
    std::vector<MenuItem> menu;
};
std::vector<ControlSnapshot> Snapshot(ControlRef root);
// The window's root control's sub-controls, at depth 0.
std::vector<ControlSnapshot> Snapshot(WindowRef window);
// One line per control: indentation by depth, 'SIGN' id, kind, value, "text", the words hidden
// and disabled when so, and a popup's items: menu=["One", "Two" disabled].
std::string FormatSnapshot(const std::vector<ControlSnapshot>& controls);

// A text a window shows in a static text or placard control.
struct ShownText
{
    ControlRef control = nullptr;
    ControlID id{};
    std::string text;  // UTF-8
};
// The texts the user sees in the window, in embedding order. Hidden controls cost nothing, so a
// window that hides many (the edit fields of a long table) is read at the cost of what it shows.
std::vector<ShownText> ShownTexts(WindowRef window);

struct BrowserTable
{
    std::vector<DataBrowserPropertyID> properties;  // the columns, in order
    std::vector<std::string> titles;
    std::vector<DataBrowserItemID> items;  // the rows, in display order
    std::vector<std::vector<std::string>> cells;  // [row][column]
};
// Text columns ask the item-data callback; check-box columns answer "0", "1" or "2"; custom
// columns run the draw callback on a scratch record and answer the texts it drew, joined.
BrowserTable ReadBrowser(ControlRef browser);
// A line of column titles ("columns:" and each title quoted), then one line a row: its number
// (from 1, display order), a colon and each cell quoted.
std::string FormatBrowser(const BrowserTable& table);

// Everything a user sees of a window: its title, its controls (Snapshot(window)) and every data
// browser among them, in embedding order.
struct WindowDump
{
    std::string title;
    bool visible = false;  // the user sees it (a sheet: on a window the user sees)
    std::vector<ControlSnapshot> controls;
    struct Browser
    {
        ControlID id{};
        BrowserTable table;
    };
    std::vector<Browser> browsers;
};
WindowDump DumpWindow(WindowRef window);
// "Window "title":" ("Window "title" (hidden):" for a window the user does not see), the
// controls as FormatSnapshot has them, then for each browser
// "Browser 'SIGN' id:" and its rows as FormatBrowser has them, indented.
std::string FormatWindowDump(const WindowDump& dump);

// Puts the toolbox back to its starting state (tests): disposes of every window, menu, timer,
// handler and queued event, empties the scrap, forgets the modal driver and every record.
void ResetToolbox();

}  // namespace toolbox
