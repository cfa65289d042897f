// Windows as the rest of the toolbox uses them: creation, disposal and the order of visible
// windows with its activation events. Main thread only.
#pragma once

#include "Objects.h"

namespace toolbox::detail {

// A new hidden window with its root control; NULL for an unknown class.
Window* NewWindowObject(WindowClass windowClass, WindowAttributes attributes, const Rect& content);
void DisposeWindowObject(Id id);
// Global coordinates of a point in the window's content.
Point ToGlobal(const Window& window, Point local);
// Whether the user sees the window: it is visible and, for a sheet attached to a window, that
// window is seen.
bool ShownToUser(const Window& window);

}  // namespace toolbox::detail
