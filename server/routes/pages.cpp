#include "server/PageFiles.h"
#include "server/StandInServer.h"
#include "server/routes/Routes.h"

namespace vq::server {

// Plain web pages from server/fixtures/pages/ (what the page screens open), and the target of the
// pages' one form.
void addPageRoutes(StandInServer& server)
{
    // The name pattern keeps requests inside the pages folder.
    server.route("GET", R"(/pages/([A-Za-z0-9_-]+\.(?:html|jhtml)))", [&server](const httplib::Request& request, httplib::Response& response) {
        servePageFile(server, request.matches[1].str(), response);
    }, StandInServer::Access::Open);
    server.route("POST", "/pages/form", [&server](const httplib::Request&, httplib::Response& response) {
        servePageFile(server, "form-sent.html", response);
    }, StandInServer::Access::Open);
}

}
