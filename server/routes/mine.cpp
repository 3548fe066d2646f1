#include "server/PageFiles.h"
#include "server/StandInServer.h"
#include "server/routes/Routes.h"

namespace vq::server {

// The pages the mine tab opens at the configuration's addresses: the growth archive
// (`parent_czda_endpoint`) and the member business (`package_payment_endpoint`). Their query
// carries the session; the stand-in pages do not read it.
void addMineRoutes(StandInServer& server)
{
    server.route("GET", "/pages/growth_archive", [&server](const httplib::Request&, httplib::Response& response) {
        servePageFile(server, "growth_archive.html", response);
    }, StandInServer::Access::Open);
    server.route("GET", "/pages/package_payment", [&server](const httplib::Request&, httplib::Response& response) {
        servePageFile(server, "package_payment.html", response);
    }, StandInServer::Access::Open);
}

}
