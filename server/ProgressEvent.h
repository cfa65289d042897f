// ProgressEvent: the custom event a worker's progress handler posts to its panel window (kind
// 'QvTy', HICommand 'tApp' whose attributes say start, end, update or error, the progress code in
// 'kcod' and an error's code in 'kerc'), and the reading of it in the window's handler.
#pragma once

#include <Carbon/Carbon.h>

struct ProgressEvent
{
    enum : UInt32
    {
        kKind = 'QvTy',
        kCommand = 'tApp',
        kStart = 100,
        kEnd = 101,
        kUpdate = 102,
        kError = 103,
    };
    enum : EventParamName
    {
        kParamCode = 'kcod',
        kParamError = 'kerc',
    };

    UInt32 what = 0;  // kStart, kEnd, kUpdate or kError
    UInt32 code = 0;  // the progress code (an error event: the code given with the error)
    UInt32 error = 0; // an error event's error

    // Posts the event of that panel's class to the window at priority 2 and wakes the main loop,
    // from any thread; nothing without a window.
    static void Post(WindowRef window, UInt32 eventClass, const ProgressEvent& event);
    // Reads a posted event: false (-9874 for the caller) when its command is not 'tApp' or it
    // lacks its code.
    static bool Read(EventRef event, ProgressEvent& out);
};
