#include "platform/foundation/FileUtil.h"
#include "server/StandInServer.h"
#include "server/routes/Routes.h"

#include <filesystem>

namespace vq::server {

namespace {

void servePage(const StandInServer& server, const std::string& name, httplib::Response& response)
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

// Plain web pages from server/fixtures/pages/ (what the page screens open), and the target of the
// pages' one form.
void addPageRoutes(StandInServer& server)
{
    // The name pattern keeps requests inside the pages folder.
    server.route("GET", R"(/pages/([A-Za-z0-9_-]+\.(?:html|jhtml)))", [&server](const httplib::Request& request, httplib::Response& response) {
        servePage(server, request.matches[1].str(), response);
    }, StandInServer::Access::Open);
    server.route("POST", "/pages/form", [&server](const httplib::Request&, httplib::Response& response) {
        servePage(server, "form-sent.html", response);
    }, StandInServer::Access::Open);
}

}
