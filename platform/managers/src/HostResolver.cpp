/*
 * Resolves a host name to one IPv4 address, either through a resolver installed at run time or,
 * when none is installed, through getaddrinfo. The installed function lives in one atomic slot
 * that SetHostResolver swaps and ResolveHostName reads once per call.
 */
#include "Platform/HostResolver.h"

#include <atomic>
#include <netdb.h>
#include <sys/socket.h>

namespace platform {

namespace {

std::atomic<HostResolver> gResolver{nullptr};

// getaddrinfo is safe on the worker threads that resolve names.
bool SystemResolver(const char* name, in_addr* address)
{
    addrinfo hints{};
    hints.ai_family = AF_INET;
    addrinfo* answers = nullptr;
    if (getaddrinfo(name, nullptr, &hints, &answers) != 0 || !answers) return false;
    bool found = false;
    // The first AF_INET answer with a full sockaddr_in wins, and later answers are ignored.
    for (addrinfo* answer = answers; answer && !found; answer = answer->ai_next) {
        if (answer->ai_family == AF_INET && answer->ai_addr && answer->ai_addrlen >= sizeof(sockaddr_in)) {
            *address = reinterpret_cast<const sockaddr_in*>(answer->ai_addr)->sin_addr;
            found = true;
        }
    }
    freeaddrinfo(answers);
    return found;
}

} // namespace

HostResolver SetHostResolver(HostResolver resolver)
{
    // The previous resolver is returned so a caller can put it back; passing null restores the
    // system lookup.
    return gResolver.exchange(resolver);
}

bool ResolveHostName(const char* name, in_addr* address)
{
    if (!name || !address) return false;
    // Loaded once, so a concurrent swap cannot change the resolver between the test and the call.
    HostResolver resolver = gResolver.load();
    return resolver ? resolver(name, address) : SystemResolver(name, address);
}

} // namespace platform
