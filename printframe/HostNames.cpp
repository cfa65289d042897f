/*
 * Turns a host name or dotted IPv4 text into an IPv4 address. LookupHostAddress fills a
 * sockaddr_in, taking dotted text as it is and passing anything else to the platform resolver. The
 * other entry points wrap it to hand back text or a raw network-order value.
 */
#include "HostNames.h"

#include <Platform/HostResolver.h>

#include <arpa/inet.h>
#include <cstdio>
#include <cstring>

extern "C" {

int LookupHostAddress(const char* name, sockaddr_in* address)
{
    if (!name || !address) return kHostMissingArgument;
    std::memset(address, 0, sizeof *address);
    // Text that inet_addr rejects comes back as INADDR_NONE and goes to the resolver instead.
    in_addr_t dotted = inet_addr(name);
    if (dotted != INADDR_NONE) {
        address->sin_family = AF_INET;
        address->sin_addr.s_addr = dotted;
        return 0;
    }
    in_addr found{};
    if (!platform::ResolveHostName(name, &found)) return kHostNotFound;
    address->sin_family = AF_INET;
    address->sin_addr = found;
    return 0;
}

bool ResolveHostToAddrString(const char* name, char* out)
{
    sockaddr_in address{};
    if (!out || LookupHostAddress(name, &address) != 0) return false;
    const auto* bytes = reinterpret_cast<const unsigned char*>(&address.sin_addr.s_addr);
    std::snprintf(out, 16, "%u.%u.%u.%u", bytes[0], bytes[1], bytes[2], bytes[3]);
    return true;
}

bool ResolveHostToAddr(const char* name, unsigned long* address)
{
    sockaddr_in record{};
    if (!address || LookupHostAddress(name, &record) != 0) return false;
    *address = record.sin_addr.s_addr;
    return true;
}

UInt32 InetToAddr(const char* text)
{
    return text ? UInt32(inet_addr(text)) : UInt32(INADDR_NONE);
}
}
