// App-modal loops driven by a registered driver: quitting, nesting, a driver that runs out,
// standard alerts, and the windows a running loop blocks.
#include "ToolboxTestSupport.h"

namespace {

using namespace toolboxtest;

class ModalLoopTest : public ToolboxTest
{
protected:
    // A modal window with OK (the default button, command 'ok  ') and Cancel ('not!').
    WindowRef Dialog(ControlRef* ok = nullptr, ControlRef* cancel = nullptr)
    {
        // The dialog is movable-modal, so running a loop for it blocks other windows. Its buttons
        // use the standard OK and Cancel command IDs.
        WindowRef dialog = NewWindow(kMovableModalWindowClass);
        ControlRef okButton = Button(dialog, Rect{10, 10, 30, 80}, kHICommandOK);
        ControlRef cancelButton = Button(dialog, Rect{10, 90, 30, 160}, kHICommandCancel);
        SetWindowDefaultButton(dialog, okButton);
        SetWindowCancelButton(dialog, cancelButton);
        if (ok) *ok = okButton;
        if (cancel) *cancel = cancelButton;
        return dialog;
    }

    // Quits the window's loop on 'ok  ' and 'not!', remembering which.
    static OSStatus QuitOnCommand(EventHandlerCallRef, EventRef event, void* data)
    {
        // Handler data is a UInt32 pointer that receives the command which ended the loop.
        HICommand command{};
        GetEventParameter(event, kEventParamDirectObject, typeHICommand, nullptr, sizeof(command), nullptr, &command);
        if (command.commandID != kHICommandOK && command.commandID != kHICommandCancel) return eventNotHandledErr;
        auto* result = static_cast<UInt32*>(data);
        *result = command.commandID;
        // The loop quit is the one for the front window, not a stored window. In the nested test
        // this ends the inner dialog's loop while it is in front.
        QuitAppModalLoopForWindow(FrontWindow());
        return noErr;
    }

    void QuitOnButtons(WindowRef dialog, UInt32* result)
    {
        EventTypeSpec type{kEventClassCommand, kEventCommandProcess};
        InstallWindowEventHandler(dialog, QuitOnCommand, 1, &type, result, nullptr);
    }
};

TEST_F(ModalLoopTest, TheDriverAnswersTheLoopWhichEndsWhenQuit)
{
    WindowRef dialog = Dialog();
    UInt32 result = 0;
    QuitOnButtons(dialog, &result);
    int steps = 0;
    // The driver is called once per loop step with the window and the nesting depth. Returning
    // true means it made progress, and false means it has run out.
    toolbox::ScopedModalDriver driver([&](const toolbox::ModalContext& context) {
        EXPECT_EQ(dialog, context.window);
        EXPECT_EQ(1, context.depth);
        ++steps;
        // Return presses the default OK button. Its command reaches QuitOnCommand, so a single
        // step ends the loop.
        return toolbox::PressKey(dialog, *toolbox::KeyNamed("return")).ok();
    });
    EXPECT_EQ(noErr, RunAppModalLoopForWindow(dialog));
    EXPECT_EQ(UInt32(kHICommandOK), result);
    EXPECT_EQ(1, steps);
    // No step ran out, so no failure was recorded.
    EXPECT_TRUE(toolbox::Failures().empty());
}

TEST_F(ModalLoopTest, NestedLoopsAskTheSameDriverAndEndInnermostFirst)
{
    WindowRef outer = Dialog();
    UInt32 outerResult = 0, innerResult = 0;
    QuitOnButtons(outer, &outerResult);
    WindowRef inner = nullptr;
    std::vector<std::string> trace;
    // The outer dialog's OK first opens a nested dialog, then quits.
    static WindowRef* innerSlot;
    // Statics are needed because the captureless hit handler below can't capture locals.
    static UInt32* innerResultSlot;
    static std::vector<std::string>* traceSlot;
    innerSlot = &inner;
    innerResultSlot = &innerResult;
    traceSlot = &trace;
    EventTypeSpec hit{kEventClassControl, kEventControlHit};
    // The outer OK button's hit runs a whole nested modal loop inside this handler before the
    // button's command is sent.
    InstallWindowEventHandler(
        outer,
        [](EventHandlerCallRef, EventRef, void*) {
            traceSlot->push_back("outer hit");
            Rect bounds{200, 200, 300, 300};
            CreateNewWindow(kMovableModalWindowClass, 0, &bounds, innerSlot);
            ControlRef ok = nullptr;
            Rect b{10, 10, 30, 80};
            CreatePushButtonControl(*innerSlot, &b, CFSTR("OK"), &ok);
            SetControlCommandID(ok, kHICommandOK);
            SetWindowDefaultButton(*innerSlot, ok);
            EventTypeSpec type{kEventClassCommand, kEventCommandProcess};
            InstallWindowEventHandler(*innerSlot, QuitOnCommand, 1, &type, innerResultSlot, nullptr);
            ShowWindow(*innerSlot);
            // This blocks in a second loop, which calls the same driver with depth 2. Its OK
            // answer quits the inner loop with status 0.
            OSStatus status = RunAppModalLoopForWindow(*innerSlot);
            traceSlot->push_back("inner ended " + std::to_string(status));
            // Disposing the inner dialog before returning makes the outer dialog the front window
            // again when its OK command reaches QuitOnCommand.
            DisposeWindow(*innerSlot);
            // Passing the hit on lets the button go on to send its OK command, which quits the
            // outer loop.
            return OSStatus(eventNotHandledErr);
        },
        1, &hit, nullptr, nullptr);

    toolbox::ScopedModalDriver driver([&](const toolbox::ModalContext& context) {
        trace.push_back("step depth " + std::to_string(context.depth));
        return toolbox::AnswerAlert(toolbox::AlertAnswer::OK).ok();
    });
    EXPECT_EQ(noErr, RunAppModalLoopForWindow(outer));
    EXPECT_EQ((std::vector<std::string>{"step depth 1", "outer hit", "step depth 2", "inner ended 0"}), trace);
    EXPECT_EQ(UInt32(kHICommandOK), innerResult);
    EXPECT_EQ(UInt32(kHICommandOK), outerResult);
}

TEST_F(ModalLoopTest, ADriverThatRunsOutEndsTheLoopWithAFailureNeverAHang)
{
    WindowRef dialog = Dialog();
    // The title is set so that the recorded failure can be checked for the window's name.
    SetWindowTitleWithCFString(dialog, CFSTR("Two Way Communications"));
    int steps = 0;
    {
        // The driver returns true, true, then false on the third step, which ends the loop.
        toolbox::ScopedModalDriver driver([&](const toolbox::ModalContext&) { return ++steps < 3; });
        // A driver that runs out ends the loop with eventLoopQuitErr instead of leaving it
        // waiting.
        EXPECT_EQ(eventLoopQuitErr, RunAppModalLoopForWindow(dialog));
    }
    EXPECT_EQ(3, steps);
    ASSERT_EQ(1u, toolbox::Failures().size());
    EXPECT_NE(std::string::npos, toolbox::Failures()[0].find("Two Way Communications"));

    // No driver at all.
    EXPECT_EQ(eventLoopQuitErr, RunAppModalLoopForWindow(dialog));
    // With no driver, the loop ends at once with eventLoopQuitErr and adds a second failure.
    EXPECT_EQ(2u, toolbox::Failures().size());
}

TEST_F(ModalLoopTest, ARunningLoopRefusesClicksOnOtherWindows)
{
    WindowRef document = NewWindow();
    ControlRef behind = Button(document, Rect{10, 10, 30, 80}, 'behi');
    WindowRef dialog = Dialog();
    UInt32 result = 0;
    QuitOnButtons(dialog, &result);
    toolbox::ActionResult refused;
    toolbox::ScopedModalDriver driver([&](const toolbox::ModalContext&) {
        // A click on a document window behind a running modal loop is refused with
        // eventTargetBusyErr.
        refused = toolbox::Click(behind);
        // Answering Cancel presses the dialog's cancel button, whose command quits the loop.
        return toolbox::AnswerAlert(toolbox::AlertAnswer::Cancel).ok();
    });
    RunAppModalLoopForWindow(dialog);
    EXPECT_EQ(eventTargetBusyErr, refused.status);
    EXPECT_EQ(UInt32(kHICommandCancel), result);
    // No loop any more, but the modal window still stands in front until it goes.
    EXPECT_EQ(eventTargetBusyErr, toolbox::Click(behind).status);
    // Only hiding the modal window lifts the block on the window behind it.
    HideWindow(dialog);
    EXPECT_TRUE(toolbox::Click(behind).ok());
}

TEST_F(ModalLoopTest, StandardAlertsAreRecordedAndAnsweredByTheDriver)
{
    AlertStdCFStringAlertParamRec param;
    GetStandardAlertDefaultParams(&param, kStdCFStringAlertVersionOne);
    // Casting the kAlertDefaultCancelText constant to a CFStringRef asks for the default Cancel
    // button, which is why the alert records both "OK" and "Cancel".
    param.cancelText = reinterpret_cast<CFStringRef>(intptr_t(kAlertDefaultCancelText));

    struct Case
    {
        toolbox::AlertAnswer answer;
        OSStatus status;
        DialogItemIndex item;
    };
    for (const Case& c : {Case{toolbox::AlertAnswer::OK, noErr, kAlertStdAlertOKButton},
                          Case{toolbox::AlertAnswer::Cancel, noErr, kAlertStdAlertCancelButton}}) {
        DialogRef alert = nullptr;
        ASSERT_EQ(noErr, CreateStandardAlert(kAlertCautionAlert, CFSTR("PDE Panel Title:Value is out of range."),
                                             nullptr, &param, &alert));
        toolbox::ScopedModalDriver driver([&](const toolbox::ModalContext& context) {
            EXPECT_EQ(alert, context.alert);
            // An answer with no matching button fails and does not end the alert, so the driver
            // then gives the real answer.
            EXPECT_FALSE(toolbox::AnswerAlert(toolbox::AlertAnswer::Other).ok());  // no such button
            return toolbox::AnswerAlert(c.answer).ok();
        });
        DialogItemIndex item = 0;
        // The pressed button's index comes back through item: OK in the first case, Cancel in the
        // second.
        EXPECT_EQ(c.status, RunStandardAlert(alert, nullptr, &item));
        EXPECT_EQ(c.item, item);
    }
    // Every alert that was run is recorded with its type, message, buttons and answer.
    auto alerts = toolbox::Alerts();
    ASSERT_EQ(2u, alerts.size());
    EXPECT_EQ(kAlertCautionAlert, alerts[0].type);
    EXPECT_EQ("PDE Panel Title:Value is out of range.", alerts[0].message);
    EXPECT_EQ((std::vector<std::string>{"OK", "Cancel"}), alerts[0].buttons);
    EXPECT_EQ(kAlertStdAlertCancelButton, alerts[1].answer);

    DialogRef unanswered = nullptr;
    // With nullptr params the alert gets defaults. No driver is installed, so the alert ends with
    // eventLoopQuitErr, item stays 0, and this is the only failure so far.
    CreateStandardAlert(kAlertNoteAlert, CFSTR("Nobody answers"), nullptr, nullptr, &unanswered);
    DialogItemIndex item = 0;
    EXPECT_EQ(eventLoopQuitErr, RunStandardAlert(unanswered, nullptr, &item));
    EXPECT_EQ(0, item);
    EXPECT_EQ(1u, toolbox::Failures().size());
}

TEST_F(ModalLoopTest, SheetsAttachToTheirParent)
{
    WindowRef parent = NewWindow();
    Rect bounds{0, 0, 100, 200};
    WindowRef sheet = nullptr;
    ASSERT_EQ(noErr, CreateNewWindow(kSheetWindowClass, 0, &bounds, &sheet));
    WindowRef found = nullptr;
    // A sheet that has not been shown has no parent, and a document window is never a sheet, so
    // both lookups give paramErr.
    EXPECT_EQ(paramErr, GetSheetWindowParent(sheet, &found));
    EXPECT_EQ(paramErr, GetSheetWindowParent(parent, &found));
    ASSERT_EQ(noErr, ShowSheetWindow(sheet, parent));
    EXPECT_EQ(noErr, GetSheetWindowParent(sheet, &found));
    EXPECT_EQ(parent, found);
    EXPECT_TRUE(IsWindowVisible(sheet));
    EXPECT_EQ(noErr, HideSheetWindow(sheet));
    // Hiding the sheet detaches it, so the parent lookup fails again.
    EXPECT_EQ(paramErr, GetSheetWindowParent(sheet, &found));
    EXPECT_EQ(paramErr, ShowSheetWindow(parent, sheet));  // a document window is no sheet
}

}  // namespace
