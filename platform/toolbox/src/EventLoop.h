// The main event loop: the thread-safe queue, its delivery, the timers and the pump that runs
// them on the main thread, waiting on the main CFRunLoop.
#pragma once

#include "Objects.h"

namespace toolbox::detail {

// Delivers at most one queued event; answers whether it did.
bool DeliverOneEvent();
// Fires at most one due timer; answers whether it did.
bool FireOneTimer();
// The earliest time a timer will fire (infinity when none).
double NextTimerTime();
// Waits on the main run loop for at most seconds (on the process clock), returning early when
// another thread posts or wakes the loop.
void WaitForWork(double seconds);

// Reset.
void ClearQueue();
void RemoveAllTimers();

}  // namespace toolbox::detail
