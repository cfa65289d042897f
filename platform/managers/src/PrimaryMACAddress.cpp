// The primary hardware address: the default route's interface (from /proc/net/route) and the
// interfaces' link-layer addresses (getifaddrs).
#include <Platform/PrimaryMACAddress.h>

#include "PrimaryInterface.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <sstream>
#include <sys/socket.h>

namespace platform::managers {

namespace {

bool HasAddress(const NetworkInterface& interface)
{
    // An all-zero address is how ListInterfaces marks an interface without a 6-byte hardware
    // address.
    return std::any_of(interface.address.begin(), interface.address.end(), [](UInt8 b) { return b != 0; });
}

std::vector<NetworkInterface> ListInterfaces()
{
    std::vector<NetworkInterface> result;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return result;
    for (ifaddrs* entry = list; entry; entry = entry->ifa_next) {
        // Only AF_PACKET entries carry link-layer addresses, so each interface is listed once from
        // its packet entry.
        if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_PACKET || !entry->ifa_name)
            continue;
        NetworkInterface interface{entry->ifa_name, (entry->ifa_flags & IFF_LOOPBACK) != 0, {}};
        const auto* link = reinterpret_cast<const sockaddr_ll*>(entry->ifa_addr);
        // Any other address length leaves the address zeroed, so HasAddress rejects that interface
        // later.
        if (link->sll_halen == 6)
            std::memcpy(interface.address.data(), link->sll_addr, 6);
        result.push_back(interface);
    }
    freeifaddrs(list);
    return result;
}

}  // namespace

const NetworkInterface* ChoosePrimaryInterface(const std::vector<NetworkInterface>& interfaces,
                                               const std::string& defaultRouteInterface)
{
    // First pass: the default route's interface is chosen only if it has a hardware address. An
    // empty route name skips this pass.
    for (const NetworkInterface& interface : interfaces)
        if (!defaultRouteInterface.empty() && interface.name == defaultRouteInterface && HasAddress(interface))
            return &interface;
    // Fallback: the first non-loopback interface with an address, in getifaddrs order.
    for (const NetworkInterface& interface : interfaces)
        if (!interface.loopback && HasAddress(interface))
            return &interface;
    return nullptr;
}

std::string DefaultRouteInterface(const std::string& routeTable)
{
    std::istringstream lines(routeTable);
    std::string line;
    std::getline(lines, line);  // the column titles
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string name, destination, gateway, flags;
        if (!(fields >> name >> destination >> gateway >> flags))
            continue;
        // The flags column is hexadecimal. For example, "eth0 00000000 0102A8C0 0003" has bits
        // 0x3, which includes RTF_UP, so "eth0" is the answer.
        const unsigned long bits = std::strtoul(flags.c_str(), nullptr, 16);
        if (destination == "00000000" && (bits & 0x1) != 0)  // RTF_UP
            return name;
    }
    return "";
}

}  // namespace platform::managers

extern "C" int GetPrimaryMACAddress(UInt8 address[6])
{
    using namespace platform::managers;
    // The output is zeroed first, so a failure leaves six zero bytes.
    std::memset(address, 0, 6);
    // An unreadable route file yields empty text, which gives an empty route name and falls
    // through to the non-loopback fallback.
    std::ifstream routes("/proc/net/route");
    std::ostringstream table;
    table << routes.rdbuf();
    const std::vector<NetworkInterface> interfaces = ListInterfaces();
    const NetworkInterface* primary = ChoosePrimaryInterface(interfaces, DefaultRouteInterface(table.str()));
    // When no interface qualifies, the result is nonzero and the address stays zeroed.
    if (!primary)
        return 5;
    std::memcpy(address, primary->address.data(), 6);
    return 0;
}
