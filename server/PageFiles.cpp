/*
 * Answers a request with one file from the "pages" folder under the fixtures directory, its
 * content type picked from the name's ending, or with a built-in 404 page when the file cannot be
 * read.
 */
#include "server/PageFiles.h"

#include "platform/foundation/FileUtil.h"
#include "server/StandInServer.h"

#include <filesystem>

namespace vq::server {

namespace {

// The pages' own kinds of file; anything else is HTML.
const char* contentTypeOf(const std::string& name)
{
    // Endings are matched by case, so "a.CSS" goes out as HTML.
    if (name.ends_with(".css"))
        return "text/css; charset=utf-8";
    if (name.ends_with(".js"))
        return "text/javascript; charset=utf-8";
    return "text/html; charset=utf-8";
}

}

void servePageFile(const StandInServer& server, const std::string& name, httplib::Response& response)
{
    const auto page = platform::files::read(std::filesystem::path(server.fixtures().directory()) / "pages" / name);
    if (!page) {
        response.status = 404;
        response.set_content("<html><head><title>404</title></head><body>not found</body></html>", "text/html; charset=utf-8");
        return;
    }
    response.status = 200;
    response.set_content(*page, contentTypeOf(name));
}

}
