#include "server/PageFiles.h"

#include "platform/foundation/FileUtil.h"
#include "server/StandInServer.h"

#include <filesystem>

namespace vq::server {

void servePageFile(const StandInServer& server, const std::string& name, httplib::Response& response)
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
