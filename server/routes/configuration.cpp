#include "server/StandInServer.h"
#include "server/routes/Routes.h"

namespace vq::server {

namespace {

void answerFixture(const StandInServer& server, const std::string& name, const httplib::Request& request,
                   httplib::Response& response)
{
    const auto envelope = server.fixture(name);
    if (!envelope) {
        response.status = 500;
        response.set_content("fixture " + name + " is missing or not JSON", "text/plain");
        return;
    }
    server.cipher().write(request, response, *envelope);
}

// The rights fixture of the parent the token was handed to: the one their account names under
// "rights", else the common one.
std::string rightsFixtureOf(StandInServer& server, const httplib::Request& request)
{
    constexpr const char* kCommon = "dynamic_config_info";
    const auto parent = server.accessTokens().holder(request);
    const auto book = server.fixture("accounts");
    if (!parent || !book || !book->is_object() || !book->contains("accounts") || !(*book)["accounts"].is_array())
        return kCommon;
    for (const auto& account : (*book)["accounts"]) {
        if (!account.is_object() || !account.contains("parent") || !account["parent"].is_object())
            continue;
        const auto& record = account["parent"];
        if (record.value("parent_id", Json()) != Json(parent->id))
            continue;
        const auto rights = account.value("rights", Json());
        return rights.is_string() ? rights.get<std::string>() : kCommon;
    }
    return kCommon;
}

}

// The signed-in parent's rights tree (the device list is in devices.cpp).
void addConfigurationRoutes(StandInServer& server)
{
    server.route("GET", "/vq/dynamic_config_info", [&server](const httplib::Request& request, httplib::Response& response) {
        answerFixture(server, rightsFixtureOf(server, request), request, response);
    });
}

}
