// How the primary network interface is chosen, apart from where the facts come from.
#pragma once

#include <MacTypes.h>

#include <array>
#include <string>
#include <vector>

namespace platform::managers {

struct NetworkInterface
{
    std::string name;
    bool loopback;
    std::array<UInt8, 6> address;  // all zero when it has no 6-byte hardware address
};

// The default route's interface when it has a hardware address, else the first interface that
// is not a loopback and has one; null when none does.
const NetworkInterface* ChoosePrimaryInterface(const std::vector<NetworkInterface>& interfaces,
                                               const std::string& defaultRouteInterface);

// The interface of the IPv4 default route in a /proc/net/route text, or "".
std::string DefaultRouteInterface(const std::string& routeTable);

}  // namespace platform::managers
