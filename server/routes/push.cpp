#include "server/Envelope.h"
#include "server/Json.h"
#include "server/PushChannel.h"
#include "server/StandInServer.h"
#include "server/routes/Routes.h"

#include <algorithm>
#include <charconv>

namespace vq::server {

namespace {

constexpr const char* kChannelPath = "/push/channel";
// A poll waits at most this long; the device polls again.
constexpr int kMaxWaitSeconds = 30;

bool readAlias(const httplib::Request& request, httplib::Response& response, std::string& alias)
{
    alias = request.get_param_value("alias");
    if (alias.empty() || alias.size() > PushChannel::kMaxAliasLength) {
        response.status = 400;
        response.set_content("alias missing or too long", "text/plain");
        return false;
    }
    return true;
}

int waitSeconds(const httplib::Request& request)
{
    const std::string text = request.get_param_value("wait");
    int seconds = kMaxWaitSeconds;
    if (!text.empty()) {
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
        if (error != std::errc() || end != text.data() + text.size())
            seconds = kMaxWaitSeconds;
    }
    return std::clamp(seconds, 0, kMaxWaitSeconds);
}

}

void addPushRoutes(StandInServer& server)
{
    auto* channel = &server.pushChannel();

    // A device's long poll: 200 with {"payloads": [text, ...]} as soon as something is queued for
    // its alias, 204 when the wait ends empty (or made room for another family's), 503 at once when
    // the family has too many polls waiting. Taking a payload removes it, so only a signed-in caller
    // whose `access_token` may act as the alias polls it (403 otherwise).
    server.route("GET", kChannelPath, [&server, channel](const httplib::Request& request, httplib::Response& response) {
        std::string alias;
        if (!readAlias(request, response, alias))
            return;
        if (!server.accessTokens().actingAs(request, alias)) {
            response.status = 403;
            response.set_content("this channel serves only the alias of the signed-in caller", "text/plain");
            return;
        }
        // The family is the token's: one family's crowd of polls turns away only its own.
        const auto holder = server.accessTokens().holder(request);
        auto waited = channel->wait(alias, holder ? holder->id : alias, std::chrono::seconds(waitSeconds(request)),
            [&server] { return server.isStopping(); });
        if (!waited) {
            // The family's devices wait already: this one retries later, as after any failed poll.
            response.status = 503;
            response.set_content("too many waiting polls for this family", "text/plain");
            return;
        }
        auto& payloads = *waited;
        if (payloads.empty()) {
            response.status = 204;
            return;
        }
        Json body = Json::object();
        body["payloads"] = Json::array();
        for (auto& payload : payloads)
            body["payloads"].push_back(std::move(payload));
        response.status = 200;
        response.set_content(platform::json::dump(body), Envelope::kJsonContentType);
    }, StandInServer::Access::Open);

    // Sends the request body, as is, to an alias (tests and a developer with curl, with the hook key).
    server.route("POST", kChannelPath, [channel](const httplib::Request& request, httplib::Response& response) {
        std::string alias;
        if (!readAlias(request, response, alias))
            return;
        if (request.body.size() > PushChannel::kMaxPayloadBytes) {
            response.status = 413;
            response.set_content("payload too large", "text/plain");
            return;
        }
        if (!channel->send(alias, request.body)) {
            response.status = 429;
            response.set_content("queue full", "text/plain");
            return;
        }
        response.status = 202;
    }, StandInServer::Access::Hook);
}

}
