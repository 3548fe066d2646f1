#pragma once

#include "platform/net/ReachabilityStatus.h"

#include <set>
#include <string>

namespace platform {

// How this machine reaches the network: through a non-loopback interface that is up and carries
// the default route, or not at all. A server on the loopback host is always reachable.
class ReachabilityProbe {
public:
    // routeTable: the text of /proc/net/route; upInterfaces: names of the interfaces that are up.
    static ReachabilityStatus statusFrom(const std::string& routeTable, const std::set<std::string>& upInterfaces,
                                         const std::string& serverHost);
    // Reads the machine's route table and interfaces now.
    static ReachabilityStatus probe(const std::string& serverHost);

    static bool isLoopbackHost(const std::string& host);
};

}
