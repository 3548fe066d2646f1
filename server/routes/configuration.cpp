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

}

// The signed-in parent's rights tree (the device list is in devices.cpp).
void addConfigurationRoutes(StandInServer& server)
{
    server.route("GET", "/vq/dynamic_config_info", [&server](const httplib::Request& request, httplib::Response& response) {
        answerFixture(server, "dynamic_config_info", request, response);
    });
}

}
