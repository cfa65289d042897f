// Immutable copies of arrays and dictionaries, for the calls that freeze what they built.
#pragma once

#include <CoreFoundation/CFArray.h>
#include <CoreFoundation/CFDictionary.h>

namespace platform::cf {

// +1, with the source's callbacks and values; NULL when the source is not of the type.
CFArrayRef CreateArrayCopy(CFArrayRef array);
CFDictionaryRef CreateDictionaryCopy(CFDictionaryRef dictionary);

}  // namespace platform::cf
