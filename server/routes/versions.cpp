#include "server/Envelope.h"
#include "server/StandInServer.h"
#include "server/routes/Routes.h"

namespace vq::server {

namespace {

void writeJson(httplib::Response& response, int status, const Json& body)
{
    response.status = status;
    response.set_content(body.dump(), Envelope::kJsonContentType);
}

std::string firRecordText(const StandInServer& server, const char* key)
{
    const auto config = server.fixture("config_info");
    if (!config)
        return {};
    const Json record = config->value("/data/thirdparty_configs/FIR"_json_pointer, Json::object());
    return record.value(key, "");
}

}

// The beta-distribution service (latest build, install token) and the application store's lookup.
void addVersionRoutes(StandInServer& server)
{
    server.route("GET", R"(/apps/latest/([^/]+))", [&server](const httplib::Request& request, httplib::Response& response) {
        if (request.get_param_value("apiToken") != firRecordText(server, "apiToken") || request.get_param_value("type") != "ios")
            return writeJson(response, 401, Json{{"code", 100020}, {"errors", {{"exception", {"api_token not found"}}}}});
        const auto latest = server.fixture("fir_latest");
        writeJson(response, latest ? 200 : 500, latest.value_or(Json::object()));
    }, StandInServer::Access::Open);
    server.route("POST", R"(/apps/([^/]+)/install)", [&server](const httplib::Request& request, httplib::Response& response) {
        const auto body = platform::json::parse(request.body);
        if (request.matches[1].str() != firRecordText(server, "appID") || !body || !body->is_object() || !body->value("download_token", "").size())
            return writeJson(response, 403, Json{{"code", 100020}, {"errors", {{"exception", {"bad download token"}}}}});
        const auto install = server.fixture("fir_install");
        writeJson(response, install ? 200 : 500, install.value_or(Json::object()));
    }, StandInServer::Access::Open);
    server.route("GET", "/lookup", [&server](const httplib::Request&, httplib::Response& response) {
        const auto lookup = server.fixture("store_lookup");
        writeJson(response, lookup ? 200 : 500, lookup.value_or(Json::object()));
    }, StandInServer::Access::Open);
}

}
