#include "server/Envelope.h"
#include "server/StandInServer.h"
#include "server/routes/Routes.h"

namespace vq::server {

namespace {

// A fixture that is missing or broken is the server's fault: say so plainly.
void answerFixture(const StandInServer& server, const std::string& name, httplib::Response& response)
{
    const auto envelope = server.fixture(name);
    if (!envelope) {
        response.status = 500;
        response.set_content("fixture " + name + " is missing or not JSON", "text/plain");
        return;
    }
    Envelope::write(response, *envelope);
}

}

void addCommonRoutes(StandInServer& server)
{
    // The launch screen asks for the configuration before anyone has signed in.
    server.route("GET", "/vq/common/config_info",
        [&server](const httplib::Request&, httplib::Response& response) { answerFixture(server, "config_info", response); },
        StandInServer::Access::Open);
}

}
