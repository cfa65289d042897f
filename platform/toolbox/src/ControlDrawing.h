// Drawing of controls into their window's port (recorded), and the window updates the pump
// runs. Main thread only.
#pragma once

#include "Objects.h"

namespace toolbox::detail {

// Makes a port current for its lifetime and restores the previous one.
class PortScope
{
public:
    explicit PortScope(Id portId);
    ~PortScope();
    PortScope(const PortScope&) = delete;
    PortScope& operator=(const PortScope&) = delete;

private:
    Id mPrevious;
};

// Records the control and, inside it, its visible sub-controls (the window's port current).
void DrawControlTree(Control& control);
// Redraws every visible window that asked for it; answers whether it drew any.
bool UpdateWindows();

}  // namespace toolbox::detail
