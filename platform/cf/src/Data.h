// CFData made of bytes already read into a string, which it takes without a copy (a whole file
// read, a document written).
#pragma once

#include <CoreFoundation/CFData.h>

#include <string>

namespace platform::cf {

CFDataRef CreateDataTaking(std::string bytes);

} // namespace platform::cf
