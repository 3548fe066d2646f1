/*
 * Prepares network watching at launch: the error overlay hook and the server host are set before
 * the reachability callback is installed, so both are in place when it starts.
 */
#include "shell/StartupHooks.h"

#include "core/net/NetWorkManagerReachability.h"
#include "core/net/RequestEnvironment.h"
#include "platform/net/Reachability.h"
#include "ui/Hub.h"

#include <string>

namespace vq {

namespace {

// "http://127.0.0.1:8480/vq" -> "127.0.0.1"; "http://[::1]:80" -> "[::1]"; nothing without a scheme.
std::string hostOf(const std::string& address)
{
    const auto scheme = address.find("://");
    if (scheme == std::string::npos)
        return {};
    const auto start = scheme + 3;
    if (address.compare(start, 1, "[") == 0) {
        const auto close = address.find(']', start);
        return close == std::string::npos ? std::string() : address.substr(start, close - start + 1);
    }
    const auto end = address.find_first_of(":/?#", start);
    return address.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

}

void installStartupHooks()
{
    Hub::installErrorOverlayHook();
    // A server on this machine is reachable whatever the machine's own network does.
    platform::Reachability::shared().setServerHost(hostOf(RequestEnvironment::apiEndpoint().value_or("")));
    installReachabilityCallback();
}

}
