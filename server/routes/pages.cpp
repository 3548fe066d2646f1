#include "server/PageFiles.h"
#include "server/StandInServer.h"
#include "server/routes/Routes.h"

namespace vq::server {

// Plain web pages from server/fixtures/pages/ (what the page screens open) with their shared
// style sheet and script, the class circle's activity page, and the target of the discover
// search's form.
void addPageRoutes(StandInServer& server)
{
    // The name pattern keeps requests inside the pages folder.
    server.route("GET", R"(/pages/([A-Za-z0-9_-]+\.(?:html|jhtml|css|js)))", [&server](const httplib::Request& request, httplib::Response& response) {
        servePageFile(server, request.matches[1].str(), response);
    }, StandInServer::Access::Open);
    // The configuration's `parent_activity_endpoint`.
    server.route("GET", "/pages/parent_activity", [&server](const httplib::Request&, httplib::Response& response) {
        servePageFile(server, "parent_activity.html", response);
    }, StandInServer::Access::Open);
    // The discover search.
    server.route("POST", "/pages/form", [&server](const httplib::Request&, httplib::Response& response) {
        servePageFile(server, "form-sent.html", response);
    }, StandInServer::Access::Open);
}

}
