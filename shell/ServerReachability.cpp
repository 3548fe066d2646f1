#include "shell/ServerReachability.h"

#include "core/net/NetWorkManagerReachability.h"
#include "core/net/RequestEnvironment.h"
#include "platform/net/Reachability.h"
#include "platform/net/Url.h"

#include <string>

namespace vq {

void watchServerReachability()
{
    // A server on this machine is reachable whatever the machine's own network does.
    const auto endpoint = platform::Url::parse(RequestEnvironment::apiEndpoint().value_or(""));
    platform::Reachability::shared().setServerHost(endpoint ? endpoint->host : std::string());
    installReachabilityCallback();
}

}
