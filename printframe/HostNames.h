// Host-name resolution: a printer address typed by the user, or a server name, to an IPv4 address.
// Dotted addresses are taken as they are; names go to the process-wide resolver
// (Platform/HostResolver.h: getaddrinfo unless the host or a test put another in place).
#pragma once

#include <MacTypes.h>
#include <netinet/in.h>

// Statuses of LookupHostAddress.
enum : int {
    kHostMissingArgument = 22,
    kHostNotFound = 65,
};

extern "C" {

// Fills the 16-byte record (family AF_INET and the address): 0, 22 for a null argument, 65 for a
// name that does not resolve.
int LookupHostAddress(const char* name, sockaddr_in* address);
// The address as "%u.%u.%u.%u" into out (at least 16 bytes); false (out untouched) on failure.
bool ResolveHostToAddrString(const char* name, char* out);
// The address in network byte order; false on failure.
bool ResolveHostToAddr(const char* name, unsigned long* address);
// inet_addr: the dotted address in network byte order, or INADDR_NONE (0xFFFFFFFF).
UInt32 InetToAddr(const char* text);
}
