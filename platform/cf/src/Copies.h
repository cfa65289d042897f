// Immutable arrays and dictionaries: a copy of one, or one its maker filled and now freezes.
#pragma once

#include <CoreFoundation/CFArray.h>
#include <CoreFoundation/CFDictionary.h>

namespace platform::cf {

// +1, with the source's callbacks and values; NULL when the source is not of the type.
CFDictionaryRef CreateDictionaryCopy(CFDictionaryRef dictionary);

// The container itself, immutable from now on (without a copy of a long one); for a maker that
// has handed out no other reference to it.
CFArrayRef FreezeArray(CFMutableArrayRef array);
CFDictionaryRef FreezeDictionary(CFMutableDictionaryRef dictionary);

}  // namespace platform::cf
