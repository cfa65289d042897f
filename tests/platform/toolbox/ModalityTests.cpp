// Modality without a loop (modal windows in front, open sheets), the window of a running loop,
// the window the user acts on, refusals told apart from mistakes, generic answers to modal
// windows and their record, and waiting for a modal loop.
#include "ToolboxTestSupport.h"

#include <functional>
#include <map>
#include <sstream>

namespace {

using namespace toolboxtest;

// Fixture for the modality tests: it adds hidden sheets, windows whose loop any command ends, and
// a one-line summary of which windows take user actions.
class ModalityTest : public ToolboxTest
{
protected:
    // The window is created but not shown. The scenes and tests show it with ShowSheetWindow onto
    // a parent, or leave it hidden on purpose.
    WindowRef Sheet(WindowClass windowClass = kSheetWindowClass)
    {
        // Rect is top, left, bottom, right, so this is 200 wide and 100 tall.
        Rect bounds{0, 0, 100, 200};
        WindowRef sheet = nullptr;
        // EXPECT rather than ASSERT, because a helper that returns a value can't use ASSERT; on
        // failure the test goes on with a null window.
        EXPECT_EQ(noErr, CreateNewWindow(windowClass, 0, &bounds, &sheet));
        return sheet;
    }

    // A window whose modal loop ends with any command, with an OK button to send one.
    void QuitsOnCommand(WindowRef window, Rect okBounds)
    {
        // The OK button carries kHICommandOK, so AnswerAlert(OK) has a button to press on a window
        // that has no default button.
        Button(window, okBounds, kHICommandOK);
        EventTypeSpec command{kEventClassCommand, kEventCommandProcess};
        // The window itself is passed as user data, because a captureless lambda can't capture it.
        // Whatever command arrives, the handler quits that window's modal loop and returns noErr
        // so the command counts as handled.
        InstallWindowEventHandler(
            window,
            [](EventHandlerCallRef, EventRef, void* loop) {
                QuitAppModalLoopForWindow(static_cast<WindowRef>(loop));
                return OSStatus(noErr);
            },
            1, &command, window, nullptr);
    }

    // "ok" or "busy" for each named window, in name order.
    static std::string Who(const std::map<std::string, WindowRef>& windows)
    {
        // The map iterates in name order, not show order, so "M", "D" shown in that order still
        // reads "D … M …".
        std::string out;
        for (const auto& [name, window] : windows) {
            toolbox::ActionResult result = toolbox::CanActOn(window);
            if (!result.ok()) {
                // Any refusal other than busy fails the test, but that window is still written as
                // "busy".
                EXPECT_EQ(eventTargetBusyErr, result.status) << name << ": " << result.message;
            }
            // A space goes before every entry but the first, e.g. "D busy M ok".
            out += (out.empty() ? "" : " ") + name + (result.ok() ? " ok" : " busy");
        }
        return out;
    }
};

// Windows are shown in the order given; a sheet goes on the window named after it.
struct Scene
{
    const char* name;
    // Pairs of name and class, in show order: each later window is shown in front of the earlier
    // ones.
    std::vector<std::pair<std::string, WindowClass>> windows;
    // Keys are sheet names, values are parent names. A parent must come earlier in windows, or
    // windows.at throws when the sheet is shown.
    std::map<std::string, std::string> sheetOn;
    std::vector<std::string> hidden;  // hidden again after everything was shown
    // Compared with Who's output, so it lists names in alphabetical order.
    const char* expected;
};

// Runs WhichWindowsTakeUserActions once for each Scene below.
class ModalitySceneTest : public ModalityTest, public ::testing::WithParamInterface<Scene>
{
};

TEST_P(ModalitySceneTest, WhichWindowsTakeUserActions)
{
    const Scene& scene = GetParam();
    std::map<std::string, WindowRef> windows;
    for (const auto& [name, windowClass] : scene.windows) {
        // Windows that are sheets get Sheet(), which creates them hidden, and are then shown onto
        // their parent. All other windows come from NewWindow, which shows them at once.
        auto on = scene.sheetOn.find(name);
        if (on == scene.sheetOn.end()) {
            windows[name] = NewWindow(windowClass);
        } else {
            windows[name] = Sheet(windowClass);
            // ASSERT, because a sheet that failed to show would make the rest of the scene
            // meaningless.
            ASSERT_EQ(noErr, ShowSheetWindow(windows[name], windows.at(on->second))) << name;
        }
    }
    // Hiding comes after all showing, so a hidden window still took its place in the order before
    // it went away.
    for (const std::string& name : scene.hidden) HideWindow(windows.at(name));
    EXPECT_EQ(scene.expected, Who(windows));
}

// The last scene shows the order effect: S sits in front of D but behind M, so M alone takes
// actions and both D and S are busy. The name generator uses each scene's name, which must
// therefore be a valid test name.
INSTANTIATE_TEST_SUITE_P(
    Scenes, ModalitySceneTest,
    ::testing::Values(
        Scene{"DocumentAlone", {{"D", kDocumentWindowClass}}, {}, {}, "D ok"},
        Scene{"MovableModalInFront", {{"D", kDocumentWindowClass}, {"M", kMovableModalWindowClass}}, {}, {}, "D busy M ok"},
        Scene{"ModalInFront", {{"D", kDocumentWindowClass}, {"M", kModalWindowClass}}, {}, {}, "D busy M ok"},
        Scene{"AlertInFront", {{"D", kDocumentWindowClass}, {"M", kMovableAlertWindowClass}}, {}, {}, "D busy M ok"},
        Scene{"UtilityInFrontBlocksNothing", {{"D", kDocumentWindowClass}, {"U", kUtilityWindowClass}}, {}, {}, "D ok U ok"},
        Scene{"DocumentInFrontOfAModalWindow",
              {{"M", kMovableModalWindowClass}, {"D", kDocumentWindowClass}}, {}, {}, "D ok M ok"},
        Scene{"TwoModalWindows",
              {{"D", kDocumentWindowClass}, {"M", kMovableModalWindowClass}, {"N", kMovableModalWindowClass}}, {}, {},
              "D busy M busy N ok"},
        Scene{"HiddenModalWindowBlocksNothing",
              {{"D", kDocumentWindowClass}, {"M", kMovableModalWindowClass}}, {}, {"M"}, "D ok M ok"},
        Scene{"SheetOnTheDialog", {{"D", kDocumentWindowClass}, {"S", kSheetWindowClass}}, {{"S", "D"}}, {}, "D busy S ok"},
        Scene{"AlertSheetOnTheDialog",
              {{"D", kDocumentWindowClass}, {"S", kSheetAlertWindowClass}}, {{"S", "D"}}, {}, "D busy S ok"},
        Scene{"HiddenSheetBlocksNothing", {{"D", kDocumentWindowClass}, {"S", kSheetWindowClass}}, {{"S", "D"}}, {"S"},
              "D ok S ok"},
        Scene{"SheetOnTheModalWindow",
              {{"D", kDocumentWindowClass}, {"M", kMovableModalWindowClass}, {"S", kSheetWindowClass}}, {{"S", "M"}}, {},
              "D busy M busy S ok"},
        Scene{"SheetOnTheDialogBehindAModalWindow",
              {{"D", kDocumentWindowClass}, {"M", kMovableModalWindowClass}, {"S", kSheetWindowClass}}, {{"S", "D"}}, {},
              "D busy M ok S busy"}),
    [](const ::testing::TestParamInfo<Scene>& info) { return std::string(info.param.name); });

// The window of a running loop takes user actions wherever it sits: an alert shown as a sheet on
// the dialog, behind an open movable-modal window, can be answered.
TEST_F(ModalityTest, TheWindowOfARunningLoopTakesUserActionsWhereverItSits)
{
    WindowRef dialog = NewWindow();
    // 'prnt' is only a command to tell this button apart; clicking it later checks that the dialog
    // stays busy while the loop runs.
    ControlRef print = Button(dialog, Rect{10, 10, 30, 80}, 'prnt');
    WindowRef expert = NewWindow(kMovableModalWindowClass);
    WindowRef alert = Sheet(kSheetAlertWindowClass);
    ControlRef ok = Button(alert, Rect{60, 10, 80, 80}, kHICommandOK);
    // The default button gives AnswerAlert(OK) the button to press.
    SetWindowDefaultButton(alert, ok);
    ASSERT_EQ(noErr, ShowSheetWindow(alert, dialog));
    // Showing the sheet did not bring the dialog forward, so the modal window stays in front.
    EXPECT_EQ(expert, FrontWindow());  // the sheet sits on the dialog, behind the modal window
    // Before its loop runs, the sheet is busy like everything else behind the modal window.
    EXPECT_EQ(eventTargetBusyErr, toolbox::CanActOn(alert).status);

    // A static, because the handler lambda must stay captureless to convert to a function pointer.
    // It is reassigned on every run, so it never points at a window from an earlier test.
    static WindowRef sAlert;
    sAlert = alert;
    EventTypeSpec command{kEventClassCommand, kEventCommandProcess};
    InstallWindowEventHandler(
        alert,
        [](EventHandlerCallRef, EventRef, void*) {
            QuitAppModalLoopForWindow(sAlert);
            return OSStatus(noErr);
        },
        1, &command, nullptr, nullptr);

    std::string seen;
    // The callback runs inside the modal loop, so the checks see the state while the alert's loop
    // is active. Its result says whether the answer went through.
    toolbox::ScopedModalDriver driver([&](const toolbox::ModalContext& context) {
        EXPECT_EQ(alert, context.window);
        // For the dialog, the window that takes its user actions is its sheet, even though the
        // sheet sits behind the modal window.
        EXPECT_EQ(alert, toolbox::UserActionWindow(dialog));
        seen = Who({{"alert", alert}, {"dialog", dialog}, {"expert", expert}});
        // The print button's window is busy, so the click is refused rather than failing as a
        // mistake.
        EXPECT_TRUE(toolbox::Click(print).refused());
        return toolbox::AnswerAlert(toolbox::AlertAnswer::OK).ok();
    });
    // The pressed OK button sends its command to the alert, and the handler above ends this loop.
    EXPECT_EQ(noErr, RunAppModalLoopForWindow(alert));
    EXPECT_EQ("alert ok dialog busy expert busy", seen);
    // Answering through the driver must leave no toolbox failure on record.
    EXPECT_TRUE(toolbox::Failures().empty());
}

TEST_F(ModalityTest, OneSheetAWindowAndNoneOnASheet)
{
    WindowRef parent = NewWindow();
    WindowRef first = Sheet();
    WindowRef second = Sheet(kSheetAlertWindowClass);
    ASSERT_EQ(noErr, ShowSheetWindow(first, parent));
    // A window takes only one sheet at a time.
    EXPECT_EQ(paramErr, ShowSheetWindow(second, parent));
    // A sheet can't carry a sheet of its own.
    EXPECT_EQ(paramErr, ShowSheetWindow(second, first));
    // A refused sheet stays hidden.
    EXPECT_FALSE(IsWindowVisible(second));
    // Showing a sheet again on the parent it already belongs to is accepted, not refused as a
    // second sheet.
    EXPECT_EQ(noErr, ShowSheetWindow(first, parent));  // again: it is that window's sheet already
    ASSERT_EQ(noErr, HideSheetWindow(first));
    // Once the first sheet is hidden, the parent is free for another.
    EXPECT_EQ(noErr, ShowSheetWindow(second, parent));
}

// A sheet sits right in front of its parent, and comes to the front with it.
TEST_F(ModalityTest, ASheetMovesWithItsParent)
{
    WindowRef parent = NewWindow();
    WindowRef other = NewWindow();
    WindowRef sheet = Sheet();
    ASSERT_EQ(noErr, ShowSheetWindow(sheet, parent));
    // Showing a sheet does not bring its parent to the front.
    EXPECT_EQ(other, FrontWindow());
    // Selecting the parent brings its sheet in front of it, so the sheet becomes the front window.
    SelectWindow(parent);
    EXPECT_EQ(sheet, FrontWindow());
    // Without an argument, the result is the window the user currently acts on.
    EXPECT_EQ(sheet, toolbox::UserActionWindow());
    EXPECT_EQ(sheet, toolbox::UserActionWindow(parent));
    SelectWindow(other);
    EXPECT_EQ(other, toolbox::UserActionWindow());
}

TEST_F(ModalityTest, TheWindowTheUserActsOn)
{
    // With no windows at all, nobody takes user actions.
    EXPECT_EQ(nullptr, toolbox::UserActionWindow());
    WindowRef dialog = NewWindow();
    EXPECT_EQ(dialog, toolbox::UserActionWindow());
    // The dialog takes its own actions, so no other window stands in for it.
    EXPECT_EQ(nullptr, toolbox::UserActionWindow(dialog));
    WindowRef expert = NewWindow(kMovableModalWindowClass);
    // An open movable-modal window takes the actions meant for the dialog.
    EXPECT_EQ(expert, toolbox::UserActionWindow(dialog));
    HideWindow(expert);
    // Once hidden, the modal window no longer blocks the dialog.
    EXPECT_EQ(nullptr, toolbox::UserActionWindow(dialog));

    // While a standard alert waits, no window takes user actions.
    DialogRef alert = nullptr;
    ASSERT_EQ(noErr, CreateStandardAlert(kAlertStopAlert, CFSTR("Stop"), nullptr, nullptr, &alert));
    // Starting from the dialog, not null, proves the callback ran and set the value.
    WindowRef during = dialog;
    toolbox::ScopedModalDriver driver([&](const toolbox::ModalContext&) {
        during = toolbox::UserActionWindow();
        return toolbox::AnswerAlert(toolbox::AlertAnswer::OK).ok();
    });
    // The standard alert has no window that counts as taking user actions while it waits.
    EXPECT_EQ(noErr, RunStandardAlert(alert, nullptr, nullptr));
    EXPECT_EQ(nullptr, during);
    // A null target is an unknown control, not a busy one.
    EXPECT_EQ(errUnknownControl, toolbox::CanActOn(nullptr).status);
}

// A script's "refused" passes only for what the toolbox refuses the user; a mistake of the
// script (no such row, an unknown control) is no refusal.
TEST_F(ModalityTest, RefusalsAreToldApartFromMistakesAndFromActionsThatWentThrough)
{
    WindowRef dialog = NewWindow();
    ControlRef hidden = Button(dialog, Rect{10, 10, 30, 80});
    HideControl(hidden);
    ControlRef disabled = Button(dialog, Rect{40, 10, 60, 80});
    DisableControl(disabled);
    ControlRef button = Button(dialog, Rect{70, 10, 90, 80});
    // The field is used only by the last case, once a modal window makes its dialog busy.
    ControlRef field = EditField(dialog, Rect{100, 10, 120, 80});

    // Item 2, "Two", is disabled; item 3 does not exist.
    ControlRef popup = PopupWithItems(dialog, Rect{130, 10, 150, 120}, {CFSTR("One"), CFSTR("Two")}, {2});

    struct Case
    {
        const char* what;
        std::function<toolbox::ActionResult()> act;
        // Each case checks refused and status separately, so a refusal is told apart both from a
        // mistake (paramErr, errUnknownControl) and from success (noErr).
        bool refused;
        OSStatus status;
    };
    const Case cases[] = {
        {"a hidden button", [&] { return toolbox::Click(hidden); }, true, errControlHiddenOrDisabled},
        {"a disabled button", [&] { return toolbox::Click(disabled); }, true, errControlHiddenOrDisabled},
        {"a disabled menu item", [&] { return toolbox::Choose(popup, 2); }, true, errControlHiddenOrDisabled},
        {"an enabled menu item", [&] { return toolbox::Choose(popup, 1); }, false, noErr},
        {"a click that goes through", [&] { return toolbox::Click(button); }, false, noErr},
        {"no such menu item", [&] { return toolbox::Choose(popup, 3); }, false, paramErr},
        {"typing into a button", [&] { return toolbox::Type(button, "x"); }, false, paramErr},
        {"an unknown control", [&] { return toolbox::Click(nullptr); }, false, errUnknownControl},
        {"a key in a busy window",
         [&] {
             // This opens a modal window in front of the dialog and leaves it open. The case must
             // stay last, or every later case would meet a busy window.
             NewWindow(kMovableModalWindowClass);
             return toolbox::PressKey(field, *toolbox::KeyNamed("a"));
         },
         true, eventTargetBusyErr},
    };
    for (const Case& c : cases) {
        toolbox::ActionResult result = c.act();
        // The result's message is printed with any failure, to show why the action came out as it
        // did.
        EXPECT_EQ(c.status, result.status) << c.what << ": " << result.message;
        EXPECT_EQ(c.refused, result.refused()) << c.what;
    }
}

// A modal window without default and cancel buttons is answered through its buttons' standard
// commands, and recorded with its title, visible static texts and the answer.
TEST_F(ModalityTest, ModalWindowsAreAnsweredGenericallyAndRecorded)
{
    WindowRef dialog = NewWindow(kMovableModalWindowClass);
    SetWindowTitleWithCFString(dialog, CFSTR("Two Way Communication"));
    // Three texts are made; the hidden one must not appear in the record.
    ControlRef message = nullptr, detail = nullptr, hiddenText = nullptr;
    Rect r1{10, 10, 30, 300}, r2{40, 10, 60, 300}, r3{70, 10, 90, 300};
    CreateStaticTextControl(dialog, &r1, CFSTR("No printer address is stored."), nullptr, &message);
    CreateStaticTextControl(dialog, &r3, CFSTR("never shown"), nullptr, &hiddenText);
    HideControl(hiddenText);
    CreateStaticTextControl(dialog, &r2, CFSTR("Enter one below."), nullptr, &detail);
    // The OK button is not pressed in the first loop but answers the second one, after Cancel is
    // gone.
    ControlRef ok = Button(dialog, Rect{100, 10, 120, 80}, kHICommandOK);
    ControlRef cancel = Button(dialog, Rect{100, 90, 120, 160}, kHICommandCancel);
    // This title is what the record reports as the pressed button.
    SetControlTitleWithCFString(cancel, CFSTR("Cancel"));
    (void)ok;

    std::vector<UInt32> commands;
    // A static pointer, because the handler lambda can't capture commands.
    static std::vector<UInt32>* sCommands;
    sCommands = &commands;
    EventTypeSpec command{kEventClassCommand, kEventCommandProcess};
    InstallWindowEventHandler(
        dialog,
        [](EventHandlerCallRef, EventRef event, void*) {
            HICommand hi{};
            // Reads which command the pressed button sent, so the test can check that Cancel's
            // command arrived.
            GetEventParameter(event, kEventParamDirectObject, typeHICommand, nullptr, sizeof hi, nullptr, &hi);
            sCommands->push_back(hi.commandID);
            // The dialog is the front window here, so this ends its loop.
            QuitAppModalLoopForWindow(FrontWindow());
            return OSStatus(noErr);
        },
        1, &command, nullptr, nullptr);

    toolbox::ScopedModalDriver driver(
        [](const toolbox::ModalContext&) { return toolbox::AnswerAlert(toolbox::AlertAnswer::Cancel).ok(); });
    EXPECT_EQ(noErr, RunAppModalLoopForWindow(dialog));
    EXPECT_EQ(std::vector<UInt32>{kHICommandCancel}, commands);
    std::vector<toolbox::ModalWindowRecord> records = toolbox::ModalWindows();
    ASSERT_EQ(1u, records.size());
    EXPECT_EQ("Two Way Communication", records[0].title);
    EXPECT_EQ((std::vector<std::string>{"No printer address is stored.", "Enter one below."}), records[0].texts);
    // The answer is recorded as the standard alert's cancel-button value, even for a window that
    // is not a standard alert.
    EXPECT_EQ(kAlertStdAlertCancelButton, records[0].answer);
    EXPECT_EQ("Cancel", records[0].button);

    // Without the button asked for, nothing is pressed and nothing recorded.
    DisposeControl(cancel);
    toolbox::ActionResult missing;
    toolbox::ScopedModalDriver second([&](const toolbox::ModalContext&) {
        missing = toolbox::AnswerAlert(toolbox::AlertAnswer::Cancel);
        // The failed Cancel did not end the loop, so OK is pressed to finish it.
        return toolbox::AnswerAlert(toolbox::AlertAnswer::OK).ok();
    });
    EXPECT_EQ(noErr, RunAppModalLoopForWindow(dialog));
    // paramErr marks a mistake of the script, not something the toolbox refuses the user.
    EXPECT_EQ(paramErr, missing.status);
    EXPECT_FALSE(missing.refused());
    records = toolbox::ModalWindows();
    // Only the OK answer added a record; the failed Cancel left none.
    ASSERT_EQ(2u, records.size());
    EXPECT_EQ(kAlertStdAlertOKButton, records[1].answer);
    // Clearing empties the record of answered windows.
    toolbox::ClearRecords();
    EXPECT_TRUE(toolbox::ModalWindows().empty());
}

// A loop may run on a window nobody sees (a sheet its parent refused, a window never shown): the
// record of its answer and a dump of it say so, so that a script can tell what a user could see.
TEST_F(ModalityTest, AnAnsweredWindowAndItsDumpSayWhetherTheUserSawIt)
{
    struct Case
    {
        const char* name;
        // Builds the window the loop will run on, in the state the case names.
        std::function<WindowRef()> make;  // the loop's window
        bool shown;
    };
    const Case cases[] = {
        {"a modal window shown", [this] { return NewWindow(kMovableModalWindowClass); }, true},
        {"a modal window never shown",
         [] {
             Rect bounds{0, 0, 100, 200};
             WindowRef window = nullptr;
             // Created without ShowWindow, so it is never visible.
             CreateNewWindow(kMovableModalWindowClass, 0, &bounds, &window);
             return window;
         },
         false},
        {"a sheet on a window shown",
         [this] {
             WindowRef sheet = Sheet();
             EXPECT_EQ(noErr, ShowSheetWindow(sheet, NewWindow()));
             return sheet;
         },
         true},
        {"a sheet refused: another is open on its window",
         [this] {
             WindowRef parent = NewWindow();
             // The first sheet takes the parent, so the second one below is refused and stays
             // hidden.
             EXPECT_EQ(noErr, ShowSheetWindow(Sheet(), parent));
             WindowRef second = Sheet();
             EXPECT_EQ(paramErr, ShowSheetWindow(second, parent));
             return second;
         },
         false},
        {"a sheet on a hidden window",
         [this] {
             WindowRef parent = NewWindow();
             WindowRef sheet = Sheet();
             EXPECT_EQ(noErr, ShowSheetWindow(sheet, parent));
             // Hiding the parent also takes away its sheet, so this case expects the sheet not to
             // be shown.
             HideWindow(parent);
             return sheet;
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty toolbox, so the record below holds only this case's
        // window.
        toolbox::ResetToolbox();
        WindowRef window = c.make();
        SetWindowTitleWithCFString(window, CFSTR("Server Error"));
        // The OK button gives AnswerAlert(OK) something to press, and its command ends the loop.
        QuitsOnCommand(window, Rect{60, 10, 80, 80});
        std::string dump;
        toolbox::ScopedModalDriver driver([&](const toolbox::ModalContext& modal) {
            toolbox::WindowDump contents = toolbox::DumpWindow(modal.window);
            // The dump's visibility flag must match whether a user could see the window.
            EXPECT_EQ(c.shown, contents.visible);
            dump = toolbox::FormatWindowDump(contents);
            return toolbox::AnswerAlert(toolbox::AlertAnswer::OK).ok();
        });
        EXPECT_EQ(noErr, RunAppModalLoopForWindow(window));
        // Only the dump's first line is compared. If the dump has no newline, find gives npos and
        // the whole dump is compared.
        EXPECT_EQ(dump.substr(0, dump.find('\n')),
                  c.shown ? "Window \"Server Error\":" : "Window \"Server Error\" (hidden):");
        ASSERT_EQ(1u, toolbox::ModalWindows().size());
        // The record of the answer carries the same shown flag as the dump.
        EXPECT_EQ(c.shown, toolbox::ModalWindows()[0].shown);
    }
}

// Standard alerts and answered modal windows are kept apart but numbered in one order, so that a
// report can list them as the user met them.
TEST_F(ModalityTest, AlertsAndAnsweredWindowsShareOneOrder)
{
    WindowRef dialog = NewWindow(kMovableModalWindowClass);
    SetWindowTitleWithCFString(dialog, CFSTR("Address"));
    // The dialog's OK button ends its loop when the driver answers OK.
    QuitsOnCommand(dialog, Rect{100, 10, 120, 80});
    auto alert = [](CFStringRef message) {
        DialogRef ref = nullptr;
        CreateStandardAlert(kAlertNoteAlert, message, nullptr, nullptr, &ref);
        RunStandardAlert(ref, nullptr, nullptr);
    };
    // One driver answers both standard alerts and the dialog.
    toolbox::ScopedModalDriver driver(
        [](const toolbox::ModalContext&) { return toolbox::AnswerAlert(toolbox::AlertAnswer::OK).ok(); });
    // The sequence runs alert 1, window 2, alert 3, in the order the user met them, even though
    // alerts and windows are kept in two lists.
    alert(CFSTR("first"));
    EXPECT_EQ(noErr, RunAppModalLoopForWindow(dialog));
    alert(CFSTR("third"));

    std::vector<toolbox::AlertRecord> alerts = toolbox::Alerts();
    std::vector<toolbox::ModalWindowRecord> windows = toolbox::ModalWindows();
    ASSERT_EQ(2u, alerts.size());
    ASSERT_EQ(1u, windows.size());
    EXPECT_EQ(1u, alerts[0].sequence);
    EXPECT_EQ(2u, windows[0].sequence);
    EXPECT_EQ(3u, alerts[1].sequence);
    toolbox::ClearRecords();
    alert(CFSTR("after the records were cleared"));
    // Clearing the records also restarts the numbering at 1.
    EXPECT_EQ(1u, toolbox::Alerts().at(0).sequence);
}

// A script waits for the modal loop that a posted event starts; the loop runs inside the wait.
TEST_F(ModalityTest, WaitingForAModalLoop)
{
    WindowRef panel = NewWindow();
    EventTypeSpec command{kEventClassCommand, kEventCommandProcess};
    // The handler runs a standard alert from inside command handling, so the modal loop starts
    // only when the posted event is dispatched.
    InstallWindowEventHandler(
        panel,
        [](EventHandlerCallRef, EventRef, void*) {
            DialogRef alert = nullptr;
            CreateStandardAlert(kAlertStopAlert, CFSTR("The server did not answer."), nullptr, nullptr, &alert);
            RunStandardAlert(alert, nullptr, nullptr);
            return OSStatus(noErr);
        },
        1, &command, nullptr, nullptr);

    // Nothing is posted yet, so no modal loop starts and the wait times out.
    EXPECT_EQ(eventLoopTimedOutErr, toolbox::RunUntilModal(0.01).status);

    EventRef event = nullptr;
    CreateEvent(nullptr, kEventClassCommand, kEventCommandProcess, GetCurrentEventTime(), 0, &event);
    // 'QvFe' is only an arbitrary command id; the handler above answers every command.
    HICommand hi{0, 'QvFe', {nullptr, 0}};
    SetEventParameter(event, kEventParamDirectObject, typeHICommand, sizeof hi, &hi);
    EventTargetRef target = GetWindowEventTarget(panel);
    // The post target sends the event to the panel's handler, not to the application.
    SetEventParameter(event, kEventParamPostTarget, typeEventTargetRef, sizeof target, &target);
    PostEventToQueue(GetMainEventQueue(), event, kEventPriorityStandard);
    // PostEventToQueue retains the event, so this reference can be dropped.
    ReleaseEvent(event);

    int steps = 0;
    // steps counts how often the driver was called, to prove the loop ran exactly once inside the
    // wait.
    toolbox::ScopedModalDriver driver([&](const toolbox::ModalContext& context) {
        ++steps;
        // A standard alert reaches the driver through context.alert.
        EXPECT_NE(nullptr, context.alert);
        return toolbox::AnswerAlert(toolbox::AlertAnswer::OK).ok();
    });
    toolbox::ActionResult result = toolbox::RunUntilModal(10);
    EXPECT_TRUE(result.ok()) << result.message;
    EXPECT_EQ(1, steps);
    // Depth 0 shows the alert's loop ended before the wait returned.
    EXPECT_EQ(0, toolbox::CurrentModal().depth);
    ASSERT_EQ(1u, toolbox::Alerts().size());
    EXPECT_EQ(kAlertStdAlertOKButton, toolbox::Alerts()[0].answer);
}

}  // namespace
