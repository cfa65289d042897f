#include "HostNames.h"

#include <arpa/inet.h>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <netdb.h>
#include <sys/socket.h>

namespace {

bool SystemResolver(const char* name, in_addr* address)
{
    addrinfo hints{};
    hints.ai_family = AF_INET;
    addrinfo* answers = nullptr;
    if (getaddrinfo(name, nullptr, &hints, &answers) != 0 || !answers) return false;
    bool found = false;
    for (addrinfo* answer = answers; answer && !found; answer = answer->ai_next) {
        if (answer->ai_family == AF_INET && answer->ai_addr && answer->ai_addrlen >= sizeof(sockaddr_in)) {
            *address = reinterpret_cast<const sockaddr_in*>(answer->ai_addr)->sin_addr;
            found = true;
        }
    }
    freeaddrinfo(answers);
    return found;
}

std::atomic<HostNameResolver> gResolver{SystemResolver};

}  // namespace

HostNameResolver SetHostNameResolver(HostNameResolver resolver)
{
    return gResolver.exchange(resolver ? resolver : SystemResolver);
}

extern "C" {

int LookupHostAddress(const char* name, sockaddr_in* address)
{
    if (!name || !address) return kHostMissingArgument;
    std::memset(address, 0, sizeof *address);
    in_addr_t dotted = inet_addr(name);
    if (dotted != INADDR_NONE) {
        address->sin_family = AF_INET;
        address->sin_addr.s_addr = dotted;
        return 0;
    }
    in_addr found{};
    if (!gResolver.load()(name, &found)) return kHostNotFound;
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
