// The print dialog's window as the host builds it: a user pane per panel, the default Print
// button {'pdlg', 1} and a Cancel button {'pdlg', 2} (command 'not!'); a document window, or a
// sheet on a document window.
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

    // Builds and shows the window; the panes start hidden. False when the toolbox refuses.
    bool build(const std::vector<PaneSize>& panes, bool sheet);
    ~Dialog();

    WindowRef window() const { return mWindow; }
    ControlRef pane(size_t index) const { return mPanes.at(index); }
    ControlRef printButton() const { return mPrint; }

private:
    WindowRef mParent = nullptr;  // the document window a sheet hangs on
    WindowRef mWindow = nullptr;
    std::vector<ControlRef> mPanes;
    ControlRef mPrint = nullptr;
};

}  // namespace pdehost
