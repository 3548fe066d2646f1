#include "server/PageFiles.h"
#include "server/StandInServer.h"
#include "server/routes/Routes.h"

namespace vq::server {

// Plain web pages from server/fixtures/pages/ (what the page screens open) with their shared
// style sheet and script, the class circle's activity page, and the target of the pages' forms.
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
    // The template page's form says so in its field "form"; any other post is the discover search.
    server.route("POST", "/pages/form", [&server](const httplib::Request& request, httplib::Response& response) {
        const bool templateSaved = request.has_param("form") && request.get_param_value("form") == "template";
        servePageFile(server, templateSaved ? "template-saved.html" : "form-sent.html", response);
    }, StandInServer::Access::Open);
}

}
