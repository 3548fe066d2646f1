/*
 * Sends one JSON POST and turns its reply into a plain bool: the request starts on the shared HTTP
 * client, then the main loop runs until the completion handler has set its flag or the wait gives
 * up.
 */
#include "app/StandInHooks.h"

#include "app/Tour.h"
#include "core/net/RequestEnvironment.h"
#include "platform/net/HttpClient.h"

#include <cstdlib>

namespace vq {

namespace {

// Where the stand-in server's hook key comes from, and the header that carries it.
constexpr const char* kHookKeyVariable = "VQ_STAND_IN_KEY";
constexpr const char* kHookKeyHeader = "X-Stand-In-Key";

}

bool postToStandIn(const std::string& path, const std::string& body)
{
    platform::HttpRequest request;
    request.method = "POST";
    request.url = RequestEnvironment::apiEndpoint().value_or("") + path;
    request.setHeader("Content-Type", "application/json");
    if (const char* key = std::getenv(kHookKeyVariable))
        request.setHeader(kHookKeyHeader, key);
    request.body = body;
    bool done = false;
    bool ok = false;
    platform::HttpClient::shared().start(request, [&](const platform::HttpResponse& response, const std::optional<platform::HttpError>& error) {
        ok = !error && response.status == 200;
        done = true;
    });
    // The wait's result is tested first, so a wait that times out gives false whatever `ok` holds.
    return Tour::waitFor([&] { return done; }) && ok;
}

}
