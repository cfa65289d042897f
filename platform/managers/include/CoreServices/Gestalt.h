// Gestalt: a process-wide map from a selector (OSType) to a pointer-sized value.
#pragma once

#include <MacTypes.h>

enum : OSErr {
    gestaltUndefSelectorErr = -5551,  // the selector is not registered
    gestaltDupSelectorErr = -5552,    // registered already
};

enum : OSType {
    gestaltSystemVersion = 'sysv',  // the system version, BCD: 0x1039 is 10.3.9
};

// What the registry answers for gestaltSystemVersion from the start: 10.3.9, above 0x102F (10.3
// and later) with the bits 0x1000 and 0x20 set, so the callers take their newer-system branches.
// Tests reach the other branches with ReplaceGestaltValue(gestaltSystemVersion, ...) and put this
// value back afterwards.
enum : long { kPlatformSystemVersion = 0x1039 };

extern "C" {

// gestaltUndefSelectorErr (response untouched) for a selector that is not registered, so a
// registered 0 is told apart from none.
OSErr Gestalt(OSType selector, long* response);
OSErr NewGestaltValue(OSType selector, long newValue);
// gestaltUndefSelectorErr when not registered.
OSErr ReplaceGestaltValue(OSType selector, long replacementValue);
OSErr DeleteGestaltValue(OSType selector);
}
