// The print dialog's window as the host builds it: a user pane per panel, the default Print
// button {'pdlg', 1} and a Cancel button {'pdlg', 2} (command 'not!'); a document window, or a
// sheet on a document window. It notes each command its two buttons send, so that the host can
// tell a press that went through from one a panel swallowed, however the button was pressed.
#pragma once

#include <Carbon/Carbon.h>

#include <vector>

namespace pdehost {

class Dialog
{
public:
    static constexpr ControlID kPrintButtonID = {'pdlg', 1};
    static constexpr ControlID kCancelButtonID = {'pdlg', 2};

    struct PaneSize
    {
        UInt32 width;
        UInt32 height;
    };

    Dialog() = default;
    ~Dialog();
    Dialog(const Dialog&) = delete;
    Dialog& operator=(const Dialog&) = delete;

    // Builds and shows the window; the panes start hidden. False when the toolbox refuses.
    bool build(const std::vector<PaneSize>& panes, bool sheet);

    WindowRef window() const { return mWindow; }
    ControlRef pane(size_t index) const { return mPanes.at(index); }
    ControlRef printButton() const { return mPrint; }
    // Print commands ('ok  ') the Print button has sent, and Cancel commands ('not!') the Cancel
    // button has sent: the toolbox sends one only when no handler swallowed the click or took the
    // hit.
    UInt32 printCommands() const { return mPrintCommands; }
    UInt32 cancelCommands() const { return mCancelCommands; }

private:
    static OSStatus ButtonCommand(EventHandlerCallRef call, EventRef event, void* self);

    WindowRef mParent = nullptr;  // the document window a sheet hangs on
    WindowRef mWindow = nullptr;
    std::vector<ControlRef> mPanes;
    ControlRef mPrint = nullptr;
    UInt32 mPrintCommands = 0;
    UInt32 mCancelCommands = 0;
};

}  // namespace pdehost
