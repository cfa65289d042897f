// The process-wide host-name resolver: every name look-up of the panels goes through it, so that the
// host (or a test) can answer names without a look-up that leaves the machine.
#pragma once

#include <netinet/in.h>

namespace platform {

// Looks a name up: true with its first IPv4 address (network byte order), else false.
using HostResolver = bool (*)(const char* name, in_addr* address);

// Puts a resolver in place for the whole process (null: getaddrinfo) and answers the one it replaces
// (null for getaddrinfo), so that a caller can put it back.
HostResolver SetHostResolver(HostResolver resolver);

// Looks the name up with the resolver in place.
bool ResolveHostName(const char* name, in_addr* address);

} // namespace platform
