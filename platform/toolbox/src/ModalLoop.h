// Modality: the stack of running app-modal loops and the driver that steps them, and which
// windows take user actions (a running loop, modal windows in front, open sheets). Main thread
// only.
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
// Why a user action on the window is refused ("" when it is not): a standard alert waits; a modal
// loop runs for another window; a visible window of a modal class is in front of it (its own
// attached sheets excepted); a sheet is open on it. The innermost loop's window is never refused.
std::string BlockedBy(Id window);
// How many modal loops have started since the toolbox started.
UInt64 ModalLoopsStarted();
void ResetModalLoops();

}  // namespace toolbox::detail
