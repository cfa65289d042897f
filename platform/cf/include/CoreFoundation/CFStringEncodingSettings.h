// Process settings of the platform (not of the original API): the system encoding
// (CFStringGetSystemEncoding) and the application text encoding that the Carbon call
// GetApplicationTextEncoding answers. Both are MacRoman until changed; tests change them.
#pragma once

#include <CoreFoundation/CFString.h>

namespace platform::cf {

void SetSystemEncoding(CFStringEncoding encoding);
void SetApplicationTextEncoding(CFStringEncoding encoding);
CFStringEncoding ApplicationTextEncoding();

}  // namespace platform::cf
