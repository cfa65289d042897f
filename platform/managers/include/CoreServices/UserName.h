// The current user's name.
#pragma once

#include <CoreFoundation/CFBase.h>

extern "C" {

// A new string (the caller releases it): the login name with useShortName, else the full name
// of the user's passwd entry, or the login name when it has none.
CFStringRef CSCopyUserName(Boolean useShortName);
}
