// CFData made of bytes already read into a string, which it takes without a copy (a whole file
// read, a document written), and a CFData's bytes as C text for the readers that need a
// terminator after them (libplist's XML parser).
#pragma once

#include <CoreFoundation/CFData.h>

#include <string>
#include <string_view>

namespace platform::cf {

CFDataRef CreateDataTaking(std::string bytes);

// The bytes of a CFData (none for NULL), followed by a NUL that is not counted: a CFData keeps
// its bytes in a string, so they can be read as C text without a copy.
std::string_view TerminatedBytes(CFDataRef data);

} // namespace platform::cf
