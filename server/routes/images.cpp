#include "platform/crypto/Md5.h"
#include "server/Envelope.h"
#include "server/FixturePictures.h"
#include "server/JpegCheck.h"
#include "server/SharedSettings.h"
#include "server/StandInServer.h"
#include "server/routes/Routes.h"

#include <cstdlib>
#include <deque>
#include <map>
#include <memory>
#include <mutex>

namespace vq::server {

namespace {

// The client sends photos re-encoded at phone sizes, a few megabytes at most.
constexpr std::size_t kMaxPictureBytes = 8 * 1024 * 1024;

// Pictures the image server holds, named by the MD5 of their bytes, and those its fixtures name.
// Memory stays bounded and no uploader's pictures push out another's: an uploader (an address: an
// upload carries no session, its signing token is every client's) holds at most
// `kMaxUploaderBytes` and the shelf `kMaxShelfBytes`; an upload past either lets that uploader's
// own oldest pictures go to make room, so a client is never locked out by what it sent before.
// Only an uploader with nothing left to let go is refused.
struct PictureShelf {
    static constexpr std::size_t kMaxUploaderBytes = 48 * 1024 * 1024;
    static constexpr std::size_t kMaxShelfBytes = 256 * 1024 * 1024;

    enum class Kept { Yes, ShelfFull };

    explicit PictureShelf(FixturePictures::FixtureReader read) : fixtures(std::move(read)) {}

    // Uploads are signed with it; read once, as the client reads its settings once.
    std::string uploadToken = SharedSettings::imageUploadToken().value_or("");
    std::mutex mutex;
    std::map<std::string, std::string> pictures;
    FixturePictures fixtures;
    struct Share {
        std::size_t bytes = 0;
        // The ids it uploaded, oldest first.
        std::deque<std::string> ids;
    };
    std::map<std::string, Share> shares;
    std::size_t heldBytes = 0;

    Kept keep(const std::string& id, const std::string& bytes, const std::string& uploader)
    {
        std::lock_guard lock(mutex);
        if (pictures.count(id))
            return Kept::Yes;
        auto& share = shares[uploader];
        while (!share.ids.empty() && (share.bytes + bytes.size() > kMaxUploaderBytes || heldBytes + bytes.size() > kMaxShelfBytes))
            letOldestGo(share);
        if (heldBytes + bytes.size() > kMaxShelfBytes) {
            shares.erase(uploader);
            return Kept::ShelfFull;
        }
        pictures[id] = bytes;
        share.ids.push_back(id);
        share.bytes += bytes.size();
        heldBytes += bytes.size();
        return Kept::Yes;
    }

private:
    void letOldestGo(Share& share)
    {
        const auto found = pictures.find(share.ids.front());
        share.ids.pop_front();
        if (found == pictures.end())
            return;
        share.bytes -= found->second.size();
        heldBytes -= found->second.size();
        pictures.erase(found);
    }
};

std::string megabytes(std::size_t bytes)
{
    return std::to_string(bytes / (1024 * 1024)) + " MB";
}

bool isDigits(const std::string& text)
{
    return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

// "70", "70.000000": the size queries are written with six decimals.
bool isSize(const std::string& text)
{
    if (text.empty())
        return false;
    const std::size_t dot = text.find('.');
    if (dot == std::string::npos)
        return isDigits(text);
    return isDigits(text.substr(0, dot)) && (dot + 1 == text.size() || isDigits(text.substr(dot + 1)));
}

void refuse(httplib::Response& response, int code, const std::string& message)
{
    response.status = 200;
    response.set_content(Json{{"ret", false}, {"code", code}, {"message", message}}.dump(), Envelope::kJsonContentType);
}

void upload(PictureShelf& shelf, const httplib::Request& request, httplib::Response& response)
{
    const std::string time = request.get_header_value("time");
    const std::string key = request.get_header_value("key");
    if (request.get_header_value("Content-Type") != "image/jpeg")
        return refuse(response, 415, "only image/jpeg");
    if (!isDigits(time) || key != platform::crypto::md5Hex(shelf.uploadToken + time, platform::crypto::HexCase::Upper))
        return refuse(response, 403, "bad signature");
    if (request.body.empty())
        return refuse(response, 400, "empty picture");
    if (request.body.size() > kMaxPictureBytes)
        return refuse(response, 413, "picture too large");
    if (!isJpegPicture(request.body))
        return refuse(response, 415, "not a JPEG picture");
    const std::string id = platform::crypto::md5Hex(request.body);
    switch (shelf.keep(id, request.body, request.remote_addr)) {
    case PictureShelf::Kept::ShelfFull:
        return refuse(response, 507, "the image server holds all it can (" + megabytes(PictureShelf::kMaxShelfBytes)
            + "): no more pictures are kept");
    case PictureShelf::Kept::Yes:
        break;
    }
    response.status = 200;
    response.set_content(Json{{"ret", true}, {"info", {{"md5", id}, {"size", request.body.size()}}}, {"code", 0}, {"message", ""}}.dump(),
                         Envelope::kJsonContentType);
}

void download(PictureShelf& shelf, const httplib::Request& request, httplib::Response& response)
{
    const bool hasWidth = request.has_param("w");
    const bool hasHeight = request.has_param("h");
    const bool sizeOk = hasWidth == hasHeight && (!hasWidth || (isSize(request.get_param_value("w")) && isSize(request.get_param_value("h"))));
    const bool pOk = !request.has_param("p") || request.get_param_value("p") == "0" || request.get_param_value("p") == "1";
    if (!sizeOk || !pOk) {
        response.status = 400;
        response.set_content("bad size query", "text/plain");
        return;
    }
    const std::string id = request.matches[1].str();
    {
        std::lock_guard lock(shelf.mutex);
        if (const auto found = shelf.pictures.find(id); found != shelf.pictures.end()) {
            response.status = 200;
            response.set_content(found->second, "image/jpeg");
            return;
        }
    }
    std::optional<platform::Size> size;
    if (hasWidth)
        size = platform::Size{std::atof(request.get_param_value("w").c_str()), std::atof(request.get_param_value("h").c_str())};
    const auto drawn = shelf.fixtures.jpeg(id, size);
    if (!drawn) {
        response.status = 404;
        response.set_content("no such picture", "text/plain");
        return;
    }
    response.status = 200;
    response.set_content(*drawn, "image/jpeg");
}

}

// The image server: raw JPEG uploads signed with "time" and "key", downloads by id with the
// size queries "p", "w" and "h"; the fixtures' own pictures are drawn at the size asked.
void addImageRoutes(StandInServer& server)
{
    auto shelf = std::make_shared<PictureShelf>([&server] { return server.fixture("pictures"); });
    server.route("POST", "/upload", [shelf](const httplib::Request& request, httplib::Response& response) {
        upload(*shelf, request, response);
    }, StandInServer::Access::Open);
    const auto serve = [shelf](const httplib::Request& request, httplib::Response& response) { download(*shelf, request, response); };
    server.route("GET", R"(/zimg/([0-9a-fA-F]{32}))", serve, StandInServer::Access::Open);
    // The fixtures' avatars and covers have ids of their own kind.
    server.route("GET", R"(/zimg/((?:avatar|cover)-[A-Za-z0-9-]{1,48}))", serve, StandInServer::Access::Open);
}

}
