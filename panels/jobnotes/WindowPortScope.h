// WindowPortScope: makes a window's port the current one while the job-notes pane draws, and puts
// the caller's port back on every way out.
#pragma once

#include <Carbon/Carbon.h>

class WindowPortScope
{
public:
    explicit WindowPortScope(WindowRef window)
    {
        GetPort(&mSaved);
        SetPortWindowPort(window);
    }
    ~WindowPortScope() { SetPort(mSaved); }
    WindowPortScope(const WindowPortScope&) = delete;
    WindowPortScope& operator=(const WindowPortScope&) = delete;

private:
    GrafPtr mSaved;
};
