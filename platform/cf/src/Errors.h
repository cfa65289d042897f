// Making the CFErrors that the property-list and bundle calls hand out.
#pragma once

#include <CoreFoundation/CFError.h>

#include <string>

namespace platform::cf {

// A new error whose description (kCFErrorDescriptionKey) is the UTF-8 text.
CFErrorRef CreateError(CFErrorDomain domain, CFIndex code, const std::string& description);

}  // namespace platform::cf
