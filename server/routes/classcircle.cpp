/*
 * Registers the POST route for saving a photo from the class circle: it checks that the request
 * names an image path, then answers with the fixture "moments_img" through the server's cipher,
 * without storing a photo here.
 */
#include "server/Envelope.h"
#include "server/ServerCipher.h"
#include "server/StandInServer.h"
#include "server/routes/Routes.h"

namespace vq::server {

namespace {

constexpr const char* kMissingImage = "图片不存在";

bool hasImagePath(const std::optional<Json>& parameters)
{
    if (!parameters || !parameters->is_object())
        return false;
    const auto found = parameters->find("img_path");
    // Each test guards the next: a missing key stops before the iterator is read, and a number or
    // null fails is_string before get could throw. An empty string counts as no path.
    return found != parameters->end() && found->is_string() && !found->get<std::string>().empty();
}

}

// The class circle's requests.
void addClassCircleRoutes(StandInServer& server)
{
    // A photo saved from the photo browser: the server only counts it.
    server.route("POST", "/vq/moments/img", [&server](const httplib::Request& request, httplib::Response& response) {
        if (!hasImagePath(server.cipher().parameters(request))) {
            server.cipher().write(request, response, Envelope::failure("40001", kMissingImage));
            return;
        }
        const auto envelope = server.fixture("moments_img");
        if (!envelope) {
            response.status = 500;
            response.set_content("fixture moments_img is missing or not JSON", "text/plain");
            return;
        }
        server.cipher().write(request, response, *envelope);
    });
}

}
