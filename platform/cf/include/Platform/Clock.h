// The one clock of the process: the run loop, the toolbox's timers and events, and the server
// frameworks' requests all read it. Real (monotonic) by default; tests switch it to virtual time,
// which moves only when Advance is called. Readable and waitable from any thread.
#pragma once

#include <functional>

namespace platform::clock {

// Seconds since the clock started (a CFAbsoluteTime-like double).
double Now();

// Switches between virtual and real time. Switching resets nothing: virtual time starts at the
// current reading rounded up to a whole second (so that steps of 0.5 or 0.25 add up exactly) and
// real time continues from the virtual reading.
void UseVirtualTime(bool on);
bool IsVirtual();

// Virtual time: moves the clock forward by seconds (>= 0) and wakes every waiter.
// Real time: sleeps for that long.
void Advance(double seconds);

// Blocks until ready() answers true or the clock reaches deadline, whichever comes first.
// ready is checked at the start and again whenever Notify or Advance wakes the waiters; it is
// called with no lock of the clock's held. Answers true when ready() answered true.
bool WaitUntil(double deadline, const std::function<bool()>& ready);

// Wakes every WaitUntil so that it checks its condition again (call after changing what a
// waiter's condition reads).
void Notify();

}  // namespace platform::clock
