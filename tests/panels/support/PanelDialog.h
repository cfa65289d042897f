// The print dialog as a panel's pane sees it, on a fresh headless toolbox: the toolbox scope, the
// dialog window with its user pane and Print button, and an answerer for standard alerts.
#pragma once

#include <Carbon/Carbon.h>
#include <HIToolbox/UserActions.h>

namespace panel_test {

// A fresh toolbox on virtual time for the scope's life (declared before what uses the toolbox).
class ToolboxScope
{
public:
    ToolboxScope();
    ~ToolboxScope();
    ToolboxScope(const ToolboxScope&) = delete;
    ToolboxScope& operator=(const ToolboxScope&) = delete;
};

// A visible document window with a user pane at paneBounds (the size of the panel's pane) and the
// dialog's default Print button {'pdlg', 1} with the OK command.
struct Dialog
{
    static constexpr Rect kWindow{100, 100, 360, 660};
    static constexpr Rect kPrint{225, 460, 245, 540};

    explicit Dialog(const Rect& paneBounds, const Rect& windowBounds = kWindow,
                    const Rect& printBounds = kPrint);
    WindowRef window = nullptr;
    ControlRef pane = nullptr;
    ControlRef print = nullptr;
};

// Answers every standard alert with OK for the scope's life (toolbox::Alerts() keeps them).
class AlertAnswerer
{
public:
    AlertAnswerer();

private:
    toolbox::ScopedModalDriver mDriver;
};

} // namespace panel_test
