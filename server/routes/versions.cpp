/*
 * Answers the HTTP requests by which a client learns of a newer build, and lets a hook change what
 * those answers say. Fixtures supply the base records; one AdvertisedBuild, shared by the routes
 * that need it, holds the override. A POST to the hook stores the override, and each later GET of
 * the latest build or of the lookup copies its fixture and writes the override over the copy. The
 * fixtures themselves stay as they are, and the override lasts as long as the routes do.
 */
#include "server/Envelope.h"
#include "server/StandInServer.h"
#include "server/routes/Routes.h"

#include <memory>
#include <mutex>

namespace vq::server {

namespace {

// The build the services advertise: the fixtures' (the client's own) until a test or the tour
// asks for a newer one through the hook.
struct AdvertisedBuild {
    // Guards `newer`: requests may be handled on several threads, so the hook can write while a
    // lookup reads.
    std::mutex mutex;
    std::optional<Json> newer;  // {"build", "versionShort"}

    // The fixture's record with the asked-for build over it.
    Json latest(const std::optional<Json>& fixture)
    {
        Json record = fixture.value_or(Json::object());
        std::lock_guard lock(mutex);
        // After the hook took build "330" and versionShort "3.3.0", the record carries "330" under
        // both "build" and "version", and "3.3.0" under "versionShort". Its other keys keep the
        // fixture's values.
        if (newer) {
            record["build"] = record["version"] = (*newer)["build"];
            record["versionShort"] = (*newer)["versionShort"];
        }
        return record;
    }

    Json lookup(const std::optional<Json>& fixture)
    {
        Json record = fixture.value_or(Json::object());
        std::lock_guard lock(mutex);
        // The store's shape differs: "version" inside each result takes the short version
        // ("3.3.0"), not the build number. A record without a "results" array goes out unchanged.
        if (newer && record.contains("results") && record["results"].is_array())
            for (auto& result : record["results"])
                if (result.is_object())
                    result["version"] = (*newer)["versionShort"];
        return record;
    }
};

bool isBuildRecord(const std::optional<Json>& body)
{
    return body && body->is_object() && body->contains("build") && (*body)["build"].is_string() && body->contains("versionShort")
        && (*body)["versionShort"].is_string();
}

void writeJson(httplib::Response& response, int status, const Json& body)
{
    response.status = status;
    response.set_content(body.dump(), Envelope::kJsonContentType);
}

// Empty when the configuration fixture, its FIR record or the key is absent.
std::string firRecordText(const StandInServer& server, const char* key)
{
    const auto config = server.fixture("config_info");
    if (!config)
        return {};
    const Json record = config->value("/data/thirdparty_configs/FIR"_json_pointer, Json::object());
    return record.value(key, "");
}

}

// The beta-distribution service (latest build, install token) and the application store's lookup,
// and the hook by which tests and the tour have them advertise a newer build.
void addVersionRoutes(StandInServer& server)
{
    // Shared ownership, because the handlers outlive this function.
    auto advertised = std::make_shared<AdvertisedBuild>();
    server.route("GET", R"(/apps/latest/([^/]+))", [&server, advertised](const httplib::Request& request, httplib::Response& response) {
        if (request.get_param_value("apiToken") != firRecordText(server, "apiToken") || request.get_param_value("type") != "ios")
            return writeJson(response, 401, Json{{"code", 100020}, {"errors", {{"exception", {"api_token not found"}}}}});
        const auto latest = server.fixture("fir_latest");
        writeJson(response, latest ? 200 : 500, advertised->latest(latest));
    }, StandInServer::Access::Open);
    server.route("POST", R"(/apps/([^/]+)/install)", [&server](const httplib::Request& request, httplib::Response& response) {
        const auto body = platform::json::parse(request.body);
        // The order matters: the body is read for its token after it is known to have parsed and
        // to be an object.
        if (request.matches[1].str() != firRecordText(server, "appID") || !body || !body->is_object() || !body->value("download_token", "").size())
            return writeJson(response, 403, Json{{"code", 100020}, {"errors", {{"exception", {"bad download token"}}}}});
        const auto install = server.fixture("fir_install");
        writeJson(response, install ? 200 : 500, install.value_or(Json::object()));
    }, StandInServer::Access::Open);
    server.route("GET", "/lookup", [&server, advertised](const httplib::Request&, httplib::Response& response) {
        const auto lookup = server.fixture("store_lookup");
        writeJson(response, lookup ? 200 : 500, advertised->lookup(lookup));
    }, StandInServer::Access::Open);
    // {"build": "330", "versionShort": "3.3.0"}: both services advertise it from now on.
    server.route("POST", "/stand-in/versions", [advertised](const httplib::Request& request, httplib::Response& response) {
        const auto body = platform::json::parseOrdered(request.body);
        if (!isBuildRecord(body))
            return writeJson(response, 400, Json{{"error", "expected {\"build\": text, \"versionShort\": text}"}});
        {
            // Both values are replaced under one lock, so no reader pairs the build of one request
            // with the short version of another.
            std::lock_guard lock(advertised->mutex);
            advertised->newer = Json{{"build", (*body)["build"]}, {"versionShort", (*body)["versionShort"]}};
        }
        writeJson(response, 200, *body);
    }, StandInServer::Access::Hook);
}

}
