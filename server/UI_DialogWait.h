// UI_DialogWait: base of the layer's small modal dialogs: a window from the panel bundle's NIB,
// shown as a sheet on its parent or as an application-modal window, run in a modal loop until OK
// or Cancel ends it, remembering which.
#pragma once

#include <Carbon/Carbon.h>

enum DialogResult : OSType
{
    kDialogResultOK = 'ok  ',
    kDialogResultCancel = 'not!',
    kDialogResultNotReady = 'canc', // the dialog could not be built or shown
};

class UI_DialogWait
{
public:
    explicit UI_DialogWait(WindowRef parent);
    // Removes the handler, disposes of the window and the NIB reference.
    virtual ~UI_DialogWait();
    UI_DialogWait(const UI_DialogWait&) = delete;
    UI_DialogWait& operator=(const UI_DialogWait&) = delete;

    // 1 accept (OK ends the dialog), 0 stay open, -1 cancel. The base accepts.
    virtual int validateInput();
    virtual void enableOK(bool enable);
    virtual void enableCancel(bool enable);
    // Hide, result 'not!' (or 'ok  '), end the modal loop.
    virtual void onCancel();
    virtual void onOK();
    // A sheet (window class 11 or 15) on the parent; any other window selected and shown.
    virtual void show();
    virtual void hide();

    // Installs, once, the command handler on the window; 0 when one is installed already.
    OSStatus installEventHandler(WindowRef window);
    // Removes the handler once.
    void removeEventHandler();
    // Runs the modal loop until OK or Cancel ends it. A loop that ends otherwise (no user to
    // answer it) closes the dialog as cancelled. A window that is not on the screen (a sheet its
    // parent refused) gets no loop: 'canc' at once.
    void waitForUser();

    ControlRef getControlByID(OSType signature, int id) const;
    // Each of font, size and style that is 0 or more goes into the control's font style; -50
    // for a null control.
    static OSStatus setFontInfo(ControlRef control, short font, short size, short style);
    // The key's text from the panel bundle's "Dialogs" table; the caller releases it.
    static CFStringRef CopyDialogsString(CFStringRef key);
    // "OK" and "Cancel" from "Dialogs" on the buttons {'ok  ', 0} and {'canc', 0}, each sized to
    // its title.
    void setStandardButtonTitles();

    static bool IsSheet(WindowRef window);

    WindowRef window() const { return mWindow; }
    WindowRef parent() const { return mParent; }
    OSType result() const { return mResult; }
    bool isBusy() const { return mBusy; }

protected:
    // Opens the NIB of the stored panel bundle and makes the window; false (nothing made)
    // without a bundle, NIB or window.
    bool createWindow(CFStringRef nibName, CFStringRef windowName);
    // Lets go of the window (and its handler and NIB reference), so that another can be made.
    void disposeWindow();
    void setResult(OSType result) { mResult = result; }

private:
    static OSStatus HandleCommand(EventHandlerCallRef call, EventRef event, void* dialog);

    WindowRef mWindow;
    OSType mResult;
    WindowRef mParent;
    bool mBusy;
    EventHandlerRef mHandler;
    EventHandlerUPP mHandlerProc;
    IBNibRef mNib;
};
