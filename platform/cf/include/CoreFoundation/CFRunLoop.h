// CFRunLoop: one loop per thread (the main thread's is the main loop) that performs signalled
// version-0 sources and waits on the process clock (Platform/Clock.h) for a signal, a wake-up or a
// deadline. The toolbox's event pump runs on the main loop.
//
// How a run behaves (CFRunLoopRunInMode):
// - Each pass performs every signalled source scheduled in the mode, lowest order first; the
//   signal is cleared before the source's perform routine runs.
// - returnAfterSourceHandled: the call returns kCFRunLoopRunHandledSource after the first pass
//   that performed a source.
// - Otherwise it waits, on the process clock, until a source is signalled, the loop is woken, or
//   the clock reaches now + seconds (kCFRunLoopRunTimedOut). With virtual time only
//   platform::clock::Advance moves toward the deadline. seconds <= 0 makes exactly one pass.
// - A wake-up (CFRunLoopWakeUp) ends the current or the next wait: the call returns (with
//   kCFRunLoopRunHandledSource when it performed a source, else kCFRunLoopRunTimedOut) so that its
//   caller can look at its own queue. A wake-up given while the loop is not waiting is kept for
//   the next run, so none is lost.
// - Unlike the original, a loop without sources still waits: the toolbox's event queue is no
//   source and wakes the loop with CFRunLoopWakeUp. kCFRunLoopRunFinished and
//   kCFRunLoopRunStopped are never answered.
// - A source added to kCFRunLoopCommonModes runs in kCFRunLoopDefaultMode.
#pragma once

#include <CoreFoundation/CFBase.h>
#include <CoreFoundation/CFDate.h>

typedef struct __CFRunLoop* CFRunLoopRef;
typedef struct __CFRunLoopSource* CFRunLoopSourceRef;
typedef CFStringRef CFRunLoopMode;

typedef SInt32 CFRunLoopRunResult;
enum : SInt32 {
    kCFRunLoopRunFinished = 1,
    kCFRunLoopRunStopped = 2,
    kCFRunLoopRunTimedOut = 3,
    kCFRunLoopRunHandledSource = 4,
};

struct CFRunLoopSourceContext
{
    CFIndex version;  // 0
    void* info;
    const void* (*retain)(const void* info);
    void (*release)(const void* info);
    CFStringRef (*copyDescription)(const void* info);
    Boolean (*equal)(const void* info1, const void* info2);
    CFHashCode (*hash)(const void* info);
    void (*schedule)(void* info, CFRunLoopRef rl, CFRunLoopMode mode);
    void (*cancel)(void* info, CFRunLoopRef rl, CFRunLoopMode mode);
    void (*perform)(void* info);
};

extern "C" {

extern const CFRunLoopMode kCFRunLoopDefaultMode;
extern const CFRunLoopMode kCFRunLoopCommonModes;

CFTypeID CFRunLoopGetTypeID(void);
// Borrowed; the loop lives as long as its thread (the main loop as long as the process).
CFRunLoopRef CFRunLoopGetCurrent(void);
CFRunLoopRef CFRunLoopGetMain(void);

// Must be called on the loop's own thread (the loop of the calling thread is run).
CFRunLoopRunResult CFRunLoopRunInMode(CFRunLoopMode mode, CFTimeInterval seconds, Boolean returnAfterSourceHandled);
// Any thread; see above.
void CFRunLoopWakeUp(CFRunLoopRef rl);
// True while the loop's thread is blocked in a run.
Boolean CFRunLoopIsWaiting(CFRunLoopRef rl);

// The loop retains the source while it is scheduled.
void CFRunLoopAddSource(CFRunLoopRef rl, CFRunLoopSourceRef source, CFRunLoopMode mode);
void CFRunLoopRemoveSource(CFRunLoopRef rl, CFRunLoopSourceRef source, CFRunLoopMode mode);

CFTypeID CFRunLoopSourceGetTypeID(void);
// Version-0 contexts only (NULL otherwise); the context is copied and its info retained.
CFRunLoopSourceRef CFRunLoopSourceCreate(CFAllocatorRef allocator, CFIndex order, CFRunLoopSourceContext* context);
// Any thread: marks the source for the next pass of the loops it is scheduled on and wakes
// their waits.
void CFRunLoopSourceSignal(CFRunLoopSourceRef source);
// Removes the source from every loop; it is never performed again.
void CFRunLoopSourceInvalidate(CFRunLoopSourceRef source);
Boolean CFRunLoopSourceIsValid(CFRunLoopSourceRef source);
}
