// Gestalt: a process-wide map from a selector (OSType) to a pointer-sized value.
#pragma once

#include <MacTypes.h>

enum : OSErr {
    gestaltUndefSelectorErr = -5551,  // the selector is not registered
    gestaltDupSelectorErr = -5552,    // registered already
};

extern "C" {

// gestaltUndefSelectorErr (response untouched) for a selector that is not registered, so a
// registered 0 is told apart from none.
OSErr Gestalt(OSType selector, long* response);
OSErr NewGestaltValue(OSType selector, long newValue);
// gestaltUndefSelectorErr when not registered.
OSErr ReplaceGestaltValue(OSType selector, long replacementValue);
OSErr DeleteGestaltValue(OSType selector);
}
