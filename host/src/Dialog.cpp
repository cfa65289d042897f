/*
 * Builds the print dialog window from the panels' pane sizes. The content area is sized for the
 * largest pane. Each pane becomes a hidden user pane at the top-left margin, and the Print and
 * Cancel buttons sit at the bottom right. ButtonCommand counts the OK and Cancel commands that
 * reach those buttons. The destructor disposes the window and, for a sheet, its parent window.
 */
#include "Dialog.h"

#include <algorithm>

namespace pdehost {

namespace {

const SInt16 kMargin = 20;
const SInt16 kButtonWidth = 90;
const SInt16 kButtonHeight = 20;
const SInt16 kTop = 200;  // content top on the screen; a panel may slide the dialog upward

Rect MakeRect(int top, int left, int bottom, int right)
{
    return Rect{SInt16(top), SInt16(left), SInt16(bottom), SInt16(right)};
}

}  // namespace

bool Dialog::build(const std::vector<PaneSize>& panes, bool sheet)
{
    // The width is at least 400 and the height is the tallest pane. Both are capped at 4000, so a
    // pane reporting a huge size still fits SInt16 coordinates. Example: panes of 300x200 and
    // 500x150 give 500x200.
    UInt32 width = 400, height = 0;
    for (const PaneSize& size : panes) {
        width = std::max(width, size.width);
        height = std::max(height, size.height);
    }
    width = std::min<UInt32>(width, 4000);
    height = std::min<UInt32>(height, 4000);
    // Margins go left and right; vertically there are a top margin, a margin between pane and
    // buttons, a bottom margin, and the button row. For 500x200 the content is 540x280.
    const int contentWidth = int(width) + 2 * kMargin;
    const int contentHeight = int(height) + 3 * kMargin + kButtonHeight;
    const int left = 100;
    Rect bounds = MakeRect(kTop, left, kTop + contentHeight, left + contentWidth);
    if (sheet) {
        // The sheet's parent is 20 wider on each side and 40 taller above and below, so the sheet
        // lies inside it.
        Rect parentBounds = MakeRect(kTop - 40, left - 20, kTop + contentHeight + 40, left + contentWidth + 20);
        if (CreateNewWindow(kDocumentWindowClass, kWindowStandardHandlerAttribute, &parentBounds, &mParent) != noErr)
            return false;
        ShowWindow(mParent);
    }
    if (CreateNewWindow(sheet ? kSheetWindowClass : kDocumentWindowClass, kWindowStandardHandlerAttribute, &bounds,
                        &mWindow) != noErr)
        return false;
    SetWindowTitleWithCFString(mWindow, CFSTR("Print"));

    for (const PaneSize& size : panes) {
        // Pane bounds are relative to the window content and use the same 4000 cap as the window
        // size.
        Rect paneBounds = MakeRect(kMargin, kMargin, kMargin + int(std::min<UInt32>(size.height, 4000)),
                                   kMargin + int(std::min<UInt32>(size.width, 4000)));
        ControlRef pane = nullptr;
        if (CreateUserPaneControl(mWindow, &paneBounds, kControlSupportsEmbedding, &pane) != noErr) return false;
        // Panes start hidden; this code never shows any of them.
        SetControlVisibility(pane, false, false);
        mPanes.push_back(pane);
    }

    // Example with content 540x280: buttonTop is 240, Print spans 430 to 520, and Cancel spans 328
    // to 418, 12 to its left.
    const int buttonTop = contentHeight - kMargin - kButtonHeight;
    Rect printBounds = MakeRect(buttonTop, contentWidth - kMargin - kButtonWidth, buttonTop + kButtonHeight,
                                contentWidth - kMargin);
    Rect cancelBounds = MakeRect(buttonTop, printBounds.left - 12 - kButtonWidth, buttonTop + kButtonHeight,
                                 printBounds.left - 12);
    ControlRef cancel = nullptr;
    if (CreatePushButtonControl(mWindow, &printBounds, CFSTR("Print"), &mPrint) != noErr ||
        CreatePushButtonControl(mWindow, &cancelBounds, CFSTR("Cancel"), &cancel) != noErr)
        return false;
    SetControlID(mPrint, &kPrintButtonID);
    SetControlCommandID(mPrint, kHICommandOK);
    SetWindowDefaultButton(mWindow, mPrint);
    SetControlID(cancel, &kCancelButtonID);
    SetControlCommandID(cancel, kHICommandCancel);
    SetWindowCancelButton(mWindow, cancel);
    // Installed before any panel's handlers; they only watch, the command goes on as before.
    const EventTypeSpec command = {kEventClassCommand, kEventCommandProcess};
    // The Dialog itself is the handlers' data, which is why copying is deleted; the destructor
    // disposes the window, and the handlers go with it.
    for (ControlRef button : {mPrint, cancel})
        if (InstallControlEventHandler(button, ButtonCommand, 1, &command, this, nullptr) != noErr) return false;

    if (sheet)
        ShowSheetWindow(mWindow, mParent);
    else
        ShowWindow(mWindow);
    return true;
}

OSStatus Dialog::ButtonCommand(EventHandlerCallRef, EventRef event, void* self)
{
    HICommand command{};
    // An event without an HICommand parameter is passed on and counts nothing.
    if (GetEventParameter(event, kEventParamDirectObject, typeHICommand, nullptr, sizeof command, nullptr, &command) !=
        noErr)
        return eventNotHandledErr;
    auto dialog = static_cast<Dialog*>(self);
    // Only these two command IDs are counted; any other command leaves both counters unchanged.
    if (command.commandID == kHICommandOK) ++dialog->mPrintCommands;
    if (command.commandID == kHICommandCancel) ++dialog->mCancelCommands;
    return eventNotHandledErr;
}

Dialog::~Dialog()
{
    // The sheet window is disposed before the document window it hangs on.
    if (mWindow) DisposeWindow(mWindow);
    if (mParent) DisposeWindow(mParent);
}

}  // namespace pdehost
