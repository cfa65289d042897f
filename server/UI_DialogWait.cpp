/*
 * Gives the dialog subclasses their window life cycle. createWindow loads the window from the
 * panel bundle's NIB, installEventHandler routes OK and Cancel commands to HandleCommand, and
 * waitForUser runs the application-modal loop that onOK or onCancel quits after storing the
 * result. mBusy is true only while that loop runs, so it tells waitForUser whether a button ended
 * the loop. disposeWindow undoes the set-up handler first, and the destructor calls it.
 */
#include "UI_DialogWait.h"

#include "ControlUtils.h"
#include "PDE/PDEBundle.h"

UI_DialogWait::UI_DialogWait(WindowRef parent)
    : mWindow(nullptr), mResult(0), mParent(parent), mBusy(false), mHandler(nullptr), mHandlerProc(nullptr),
      mNib(nullptr)
{
}

UI_DialogWait::~UI_DialogWait()
{
    disposeWindow();
}

void UI_DialogWait::disposeWindow()
{
    // The handler is removed while its window still exists. The UPP is disposed of here too, so a
    // later installEventHandler makes a new one.
    removeEventHandler();
    if (mWindow) DisposeWindow(mWindow);
    mWindow = nullptr;
    if (mNib) DisposeNibReference(mNib);
    mNib = nullptr;
}

bool UI_DialogWait::createWindow(CFStringRef nibName, CFStringRef windowName)
{
    CFBundleRef bundle = PDEBundle::Bundle();
    // A second window is refused while one exists; a subclass calls disposeWindow before it builds
    // another.
    if (!bundle || mWindow) return false;
    if (CreateNibReferenceWithCFBundle(bundle, nibName, &mNib) != noErr) {
        mNib = nullptr;
        return false;
    }
    // A failed window leaves mNib open; disposeWindow or the destructor releases it.
    if (CreateWindowFromNib(mNib, windowName, &mWindow) != noErr) mWindow = nullptr;
    return mWindow != nullptr;
}

int UI_DialogWait::validateInput()
{
    return 1;
}

void UI_DialogWait::enableOK(bool enable)
{
    if (ControlRef button = getControlByID('ok  ', 0))
        enable ? EnableControl(button) : DisableControl(button);
}

void UI_DialogWait::enableCancel(bool enable)
{
    if (ControlRef button = getControlByID('canc', 0))
        enable ? EnableControl(button) : DisableControl(button);
}

void UI_DialogWait::onCancel()
{
    hide();
    mResult = kDialogResultCancel;
    // Clearing mBusy before the loop ends is what tells waitForUser that a button answered.
    mBusy = false;
    QuitAppModalLoopForWindow(mWindow);
}

void UI_DialogWait::onOK()
{
    hide();
    mResult = kDialogResultOK;
    mBusy = false;
    QuitAppModalLoopForWindow(mWindow);
}

bool UI_DialogWait::IsSheet(WindowRef window)
{
    WindowClass windowClass = 0;
    return window && GetWindowClass(window, &windowClass) == noErr &&
           (windowClass == kSheetWindowClass || windowClass == kSheetAlertWindowClass);
}

void UI_DialogWait::show()
{
    if (!mWindow) return;
    if (IsSheet(mWindow)) {
        ShowSheetWindow(mWindow, mParent);
    } else {
        SelectWindow(mWindow);
        ShowWindow(mWindow);
    }
}

void UI_DialogWait::hide()
{
    if (!mWindow) return;
    if (IsSheet(mWindow))
        HideSheetWindow(mWindow);
    else
        HideWindow(mWindow);
}

OSStatus UI_DialogWait::installEventHandler(WindowRef window)
{
    // The UPP is made at most once and is kept even when the install fails, until
    // removeEventHandler disposes of it.
    if (!mHandlerProc) mHandlerProc = NewEventHandlerUPP(HandleCommand);
    if (mHandler) return noErr;
    // Only command-process events are requested; HandleCommand still checks the kind.
    static const EventTypeSpec kCommands[] = {{kEventClassCommand, kEventCommandProcess}};
    OSStatus status = InstallWindowEventHandler(window, mHandlerProc, 1, kCommands, this, &mHandler);
    if (status != noErr) mHandler = nullptr;
    return status;
}

void UI_DialogWait::removeEventHandler()
{
    if (mHandler) RemoveEventHandler(mHandler);
    mHandler = nullptr;
    if (mHandlerProc) DisposeEventHandlerUPP(mHandlerProc);
    mHandlerProc = nullptr;
}

void UI_DialogWait::waitForUser()
{
    if (!mWindow) return;
    if (!IsWindowVisible(mWindow)) {
        // Nobody can answer a window that is not on the screen.
        mResult = kDialogResultNotReady;
        mBusy = false;
        return;
    }
    mBusy = true;
    RunAppModalLoopForWindow(mWindow);
    // Example: if anything but OK or Cancel quits the loop, mBusy is still true, so the dialog is
    // hidden and the result becomes kDialogResultCancel, as if Cancel had been clicked.
    if (mBusy) {
        // Nobody answered: never leave the dialog on the screen or the caller without an answer.
        hide();
        mResult = kDialogResultCancel;
        mBusy = false;
    }
}

ControlRef UI_DialogWait::getControlByID(OSType signature, int id) const
{
    ControlRef control = nullptr;
    const ControlID controlID{signature, SInt32(id)};
    // A missing window and a missing control both give null, so callers only test the returned
    // value.
    if (!mWindow || GetControlByID(mWindow, &controlID, &control) != noErr) return nullptr;
    return control;
}

OSStatus UI_DialogWait::setFontInfo(ControlRef control, short font, short size, short style)
{
    return ControlUtils::setControlFontInfo(control, font, size, style, -1);
}

CFStringRef UI_DialogWait::CopyDialogsString(CFStringRef key)
{
    return PDEBundle::GetLocalizedCFStringFromFile(key, CFSTR("Dialogs"));
}

void UI_DialogWait::setStandardButtonTitles()
{
    struct Button
    {
        OSType signature;
        CFStringRef key;
        bool growRight;
    };
    const Button buttons[] = {{'ok  ', CFSTR("OK"), true}, {'canc', CFSTR("Cancel"), false}};
    for (const Button& button : buttons) {
        ControlRef control = getControlByID(button.signature, 0);
        // A button missing from the window, or a key missing from "Dialogs", leaves that button's
        // title and size as they were.
        CFStringRef title = control ? CopyDialogsString(button.key) : nullptr;
        if (!title) continue;
        SetControlTitleWithCFString(control, title);
        CFRelease(title);
        ControlUtils::SizeControl(control, mWindow, button.growRight);
    }
}

OSStatus UI_DialogWait::HandleCommand(EventHandlerCallRef, EventRef event, void* userData)
{
    auto* dialog = static_cast<UI_DialogWait*>(userData);
    HICommand command{};
    if (GetEventKind(event) != kEventCommandProcess ||
        GetEventParameter(event, kEventParamDirectObject, typeHICommand, nullptr, sizeof command, nullptr,
                          &command) != noErr)
        return eventNotHandledErr;
    switch (command.commandID) {
    case kHICommandCancel:
        dialog->onCancel();
        return noErr;
    case kHICommandOK:
        // When validateInput answers 0 the dialog stays open, yet the command still counts as
        // handled, so it goes no further.
        switch (dialog->validateInput()) {
        case 1:
            dialog->onOK();
            break;
        case -1:
            dialog->onCancel();
            break;
        default:
            break;
        }
        return noErr;
    // Other commands answer eventNotHandledErr, so the standard handling still sees them.
    default:
        return eventNotHandledErr;
    }
}
