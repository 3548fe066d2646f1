/*
 * Decides the network state from three inputs: the kernel's IPv4 route table, the set of running
 * interfaces and the server's host. probe gathers the first two from the machine and passes them
 * to statusFrom, which does no system access of its own and so can be run on made-up tables.
 */
#include "platform/net/ReachabilityProbe.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>

#include <fstream>
#include <sstream>

namespace platform {

namespace {

constexpr unsigned kRouteUp = 0x0001;  // RTF_UP

bool startsWith(const std::string& text, const char* prefix)
{
    return text.rfind(prefix, 0) == 0;
}

// Cellular modems show up as wwan/ppp/rmnet links; anything else is a fixed network.
ReachabilityStatus kindOf(const std::string& interface)
{
    if (startsWith(interface, "wwan") || startsWith(interface, "ppp") || startsWith(interface, "rmnet"))
        return ReachabilityStatus::ViaWWAN;
    return ReachabilityStatus::ViaWiFi;
}

// The system lists an interface once per address, and the set folds these into one name. On
// failure the set is empty, which leaves no route usable.
std::set<std::string> interfacesUp()
{
    std::set<std::string> names;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return names;
    for (ifaddrs* entry = list; entry; entry = entry->ifa_next) {
        if (entry->ifa_name && (entry->ifa_flags & IFF_UP) && (entry->ifa_flags & IFF_RUNNING)
            && !(entry->ifa_flags & IFF_LOOPBACK))
            names.insert(entry->ifa_name);
    }
    freeifaddrs(list);
    return names;
}

}

bool ReachabilityProbe::isLoopbackHost(const std::string& host)
{
    // The IPv6 forms are matched as text because the parse below reads only dotted IPv4 addresses.
    if (host == "localhost" || host == "::1" || host == "[::1]")
        return true;
    in_addr address{};
    if (inet_pton(AF_INET, host.c_str(), &address) != 1)
        return false;
    return (ntohl(address.s_addr) >> 24) == 127;
}

ReachabilityStatus ReachabilityProbe::statusFrom(const std::string& routeTable, const std::set<std::string>& upInterfaces,
                                                 const std::string& serverHost)
{
    // Comes before the table, as a loopback server needs no default route.
    if (isLoopbackHost(serverHost))
        return ReachabilityStatus::ViaWiFi;
    std::istringstream lines(routeTable);
    std::string line;
    std::getline(lines, line);  // column titles
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string interface, destination, gateway, flags;
        // Short or empty lines are skipped.
        if (!(fields >> interface >> destination >> gateway >> flags))
            continue;
        unsigned flagBits = 0;
        try {
            // stoul throws when the field has no hex digits or is too large; that row is passed
            // over.
            flagBits = static_cast<unsigned>(std::stoul(flags, nullptr, 16));
        } catch (const std::exception&) {
            continue;
        }
        if (destination != "00000000" || !(flagBits & kRouteUp) || interface == "lo")
            continue;
        // The first default route in table order with a running interface decides. For "eth0
        // 00000000 0102A8C0 0003" the flags include the up bit, and eth0 counts as ViaWiFi.
        if (upInterfaces.count(interface))
            return kindOf(interface);
    }
    return ReachabilityStatus::NotReachable;
}

ReachabilityStatus ReachabilityProbe::probe(const std::string& serverHost)
{
    // If the file cannot be opened the table stays empty, and the result is NotReachable unless
    // the host is loopback.
    std::ifstream file("/proc/net/route");
    std::stringstream table;
    table << file.rdbuf();
    return statusFrom(table.str(), interfacesUp(), serverHost);
}

}
