// Panel identity: the bundle identifier, creator code, NIB name and ticket keys of the panel this
// code is linked into. Every panel compiles PDEIdentity.cpp with its own constants
// (pde_panel_identity), so the frame's shared code asks these functions instead of knowing a panel.
#pragma once

#include <CoreFoundation/CoreFoundation.h>

// The bundle identifier, a constant string not to be released.
CFStringRef GetBundleID();
// The panel's bundle (CFBundleGetBundleWithIdentifier), not retained; null when it is not known.
CFBundleRef GetBundleRef();
void GetCreatorID(unsigned long& creator);
// A new copy of the NIB name; the caller releases it.
CFStringRef CreateNIBFileName();
// A new copy of "Qal.PSData." followed by the bundle identifier: the key of the job-ticket path
// in the print-settings ticket. The caller releases it.
CFStringRef CreatePostscriptDataFileKey();
// A new mutable copy of the bundle identifier with the suffix (when given) appended; the caller
// releases it.
CFMutableStringRef CreateClientIdentifier(CFStringRef suffix);
