// App-modal loops: the stack of running loops, the driver that steps them, and which windows a
// running loop blocks. Main thread only.
#pragma once

#include "Objects.h"

#include <HIToolbox/UserActions.h>

#include <functional>
#include <string>

namespace toolbox::detail {

// Runs a modal loop for a window (alert 0) or a standard alert (window 0) until done() answers
// true; a disposed window ends it with errInvalidWindowRef, a driver that runs out with
// eventLoopQuitErr and a recorded failure naming what.
OSStatus RunModalLoop(Id window, Id alert, const std::function<bool()>& done, const std::string& what);
// Marks the innermost running loop of the window to quit; false when none runs.
bool QuitModalLoop(Id window);
// Why an action on the window is refused while a modal loop runs ("" when it is not).
std::string BlockedBy(Id window);
void ResetModalLoops();

}  // namespace toolbox::detail
