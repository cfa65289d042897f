// BidiStrings: the server layer's texts in the panel bundle's strings table "BidiStrings".
#pragma once

#include <CoreFoundation/CoreFoundation.h>

// The key's text from the stored panel bundle's "BidiStrings" table; null without a bundle. The
// caller releases it.
CFStringRef CopyBidiString(CFStringRef key);
