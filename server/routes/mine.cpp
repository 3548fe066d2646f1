#include "platform/foundation/FileUtil.h"
#include "server/StandInServer.h"
#include "server/routes/Routes.h"

#include <filesystem>

namespace vq::server {

namespace {

void serveMinePage(const StandInServer& server, const char* name, httplib::Response& response)
{
    const auto page = platform::files::read(std::filesystem::path(server.fixtures().directory()) / "pages" / name);
    if (!page) {
        response.status = 404;
        response.set_content("<html><head><title>404</title></head><body>not found</body></html>", "text/html; charset=utf-8");
        return;
    }
    response.status = 200;
    response.set_content(*page, "text/html; charset=utf-8");
}

}

// The pages the mine tab opens at the configuration's addresses: the growth archive
// (`parent_czda_endpoint`) and the member business (`package_payment_endpoint`). Their query
// carries the session; the stand-in pages do not read it.
void addMineRoutes(StandInServer& server)
{
    server.route("GET", "/pages/growth_archive", [&server](const httplib::Request&, httplib::Response& response) {
        serveMinePage(server, "growth_archive.html", response);
    }, StandInServer::Access::Open);
    server.route("GET", "/pages/package_payment", [&server](const httplib::Request&, httplib::Response& response) {
        serveMinePage(server, "package_payment.html", response);
    }, StandInServer::Access::Open);
}

}
