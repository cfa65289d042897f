// Steps of the suites that end a run while it waits for a server that never answers: waiting until
// the run waits in the connect, handing a pane a command at once, and timing the step that ends the
// run against the abort bound with the clock standing still.
#pragma once

#include <Carbon/Carbon.h>
#include <lyr10/LyricaSimulation.h>

#include <functional>
#include <string>

namespace servertest {

// Real seconds within which ending a run that waits for the server returns. With the clock standing
// still a wait for the server never ends by itself, so the bound only has to tell "at once" from
// "never": it is loose enough that a busy machine under ThreadSanitizer can't miss it.
constexpr double kAbortBound = 2.0;

// A fault rule: connects to the server that host names are held (Hang in process, Silence over
// loopback).
void HoldConnects(const std::string& host, lyrica::sim::FaultAction action);

// Waits (real time, at most 10 seconds) until a worker waits in the connect: the connect was issued,
// a call waits, and no connect has ended (the journal records a call when it returns). Then the
// rules go: the connect already sent stays unanswered, a new one is answered.
bool AwaitHeldConnect();

// Sends a command event to the window at once, from sender, as the main loop hands a posted panel
// command over: what the pane does with it, and nothing else the loop has to do.
void SendPanelCommand(WindowRef window, UInt32 command, const void* sender);

// Runs the step that ends a run whose connect is held (after AwaitHeldConnect) and answers the real
// seconds from its start until the held wait ended. The clock must not have moved (the wait ended
// by the abort, not by a time cap), and the whole step returns within the abort bound: the rest of
// what it does waits for no server either.
double TimedAbort(const std::function<void()>& step);

} // namespace servertest
