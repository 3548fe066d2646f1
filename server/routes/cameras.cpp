#include "server/CameraStreams.h"
#include "server/StandInServer.h"
#include "server/StreamGrants.h"
#include "server/routes/Routes.h"

#include <chrono>
#include <optional>
#include <string>

namespace vq::server {

namespace {

constexpr const char* kPlaylistType = "application/vnd.apple.mpegurl";
constexpr const char* kSegmentType = "video/mp2t";
// Segments a live playlist lists at a time.
constexpr long long kLiveWindow = 3;
constexpr long long kLongestRecordingSeconds = 24 * 3600;

struct Camera {
    std::string label;
    // "" plays; "dead" answers 404 for everything; "damaged" garbles one segment of the loop.
    std::string stream;
};

// A camera of the fixture "video_monitors", with how its stream misbehaves (fixture
// "camera_streams": camera id to "dead" or "damaged").
std::optional<Camera> findCamera(const StandInServer& server, const std::string& id)
{
    const auto list = server.fixture("video_monitors");
    const auto data = list && list->is_object() ? list->find("data") : Json::const_iterator{};
    if (!list || !list->is_object() || data == list->end() || !data->is_array())
        return std::nullopt;
    for (const auto& entry : *data) {
        if (!entry.is_object() || entry.value("_id", std::string()) != id)
            continue;
        Camera camera{entry.value("label", std::string()), {}};
        if (const auto kinds = server.fixture("camera_streams"); kinds && kinds->is_object())
            camera.stream = kinds->value(id, std::string());
        return camera;
    }
    return std::nullopt;
}

// A stream plays only for a grant of its camera handed to a session that is still live.
bool granted(StandInServer& server, const httplib::Request& request, const std::string& camera)
{
    return server.streamGrants().admits(server.accessTokens(), request.get_param_value(StreamGrants::kQueryKey), camera);
}

void refused(httplib::Response& response)
{
    response.status = 403;
    response.set_content("this stream plays only for the session its address was handed to", "text/plain");
}

void coverRefused(httplib::Response& response)
{
    response.status = 403;
    response.set_content("this cover shows only for the session its id was handed to", "text/plain");
}

void notFound(httplib::Response& response)
{
    response.status = 404;
    response.set_content("no such stream", "text/plain");
}

// Its segments carry the grant the playlist was asked with.
std::string playlist(const std::string& id, const std::string& grant, long long first, long long count, bool ended)
{
    std::string text = "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:1\n#EXT-X-MEDIA-SEQUENCE:" + std::to_string(first) + "\n";
    if (ended)
        text += "#EXT-X-PLAYLIST-TYPE:VOD\n";
    for (long long n = first; n < first + count; ++n)
        text += "#EXTINF:1.000,\n" + StreamGrants::granted("/live/" + id + "/" + std::to_string(n) + ".ts", grant) + "\n";
    if (ended)
        text += "#EXT-X-ENDLIST\n";
    return text;
}

// The live edge moves one segment a second of the server's own time.
long long liveSequence()
{
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::seconds>(now).count() + kLiveWindow;
}

// The middle third of the segment overwritten, sync bytes and all.
std::string damaged(std::string segment)
{
    for (std::size_t i = segment.size() / 3; i < segment.size() * 2 / 3; ++i)
        segment[i] = static_cast<char>(segment[i] ^ 0x5A);
    return segment;
}

}

// The cameras' streams: a live HLS playlist per camera that slides over its looped test picture,
// a finite recording of any length for tests and benchmarks, the segments, and the cover each
// camera's list entry names. Streams and covers answer the grant the camera list handed out.
void addCameraRoutes(StandInServer& server)
{
    server.route("GET", R"(/live/([A-Za-z0-9_-]+)\.m3u8)", [&server](const httplib::Request& request, httplib::Response& response) {
        const auto id = request.matches[1].str();
        const auto camera = findCamera(server, id);
        if (camera && !granted(server, request, id))
            return refused(response);
        if (!camera || camera->stream == "dead")
            return notFound(response);
        response.status = 200;
        response.set_content(playlist(id, request.get_param_value(StreamGrants::kQueryKey), liveSequence() - kLiveWindow, kLiveWindow, false),
                             kPlaylistType);
    }, StandInServer::Access::Open);

    // "?seconds=N": N one-second segments and the end of the stream.
    server.route("GET", R"(/recordings/([A-Za-z0-9_-]+)\.m3u8)", [&server](const httplib::Request& request, httplib::Response& response) {
        const auto id = request.matches[1].str();
        const auto camera = findCamera(server, id);
        const auto seconds = request.has_param("seconds") ? std::atoll(request.get_param_value("seconds").c_str()) : 0;
        if (camera && !granted(server, request, id))
            return refused(response);
        if (!camera || camera->stream == "dead" || seconds <= 0 || seconds > kLongestRecordingSeconds)
            return notFound(response);
        response.status = 200;
        response.set_content(playlist(id, request.get_param_value(StreamGrants::kQueryKey), 0, seconds, true), kPlaylistType);
    }, StandInServer::Access::Open);

    server.route("GET", R"(/live/([A-Za-z0-9_-]+)/([0-9]{1,12})\.ts)", [&server](const httplib::Request& request, httplib::Response& response) {
        const auto camera = findCamera(server, request.matches[1].str());
        if (camera && !granted(server, request, request.matches[1].str()))
            return refused(response);
        const auto loop = camera && camera->stream != "dead" ? CameraStreams::loop(camera->label) : nullptr;
        if (!loop)
            return notFound(response);
        const auto index = std::stoull(request.matches[2].str()) % CameraStreams::kLoopSegments;
        response.status = 200;
        const auto& segment = loop->segments[index];
        response.set_content(camera->stream == "damaged" && index == 1 ? damaged(segment) : segment, kSegmentType);
    }, StandInServer::Access::Open);

    // The cover's id carries the grant after a dot: the client asks for the id as the list handed it.
    server.route("GET", R"(/zimg/camera-cover-([A-Za-z0-9_-]+)(?:\.([0-9a-f]{32}))?)", [&server](const httplib::Request& request, httplib::Response& response) {
        const auto id = request.matches[1].str();
        const auto camera = findCamera(server, id);
        if (camera && !server.streamGrants().admits(server.accessTokens(), request.matches[2].str(), id))
            return coverRefused(response);
        const auto cover = camera ? CameraStreams::coverJpeg(camera->label) : std::string();
        if (cover.empty())
            return notFound(response);
        response.status = 200;
        response.set_content(cover, "image/jpeg");
    }, StandInServer::Access::Open);
}

}
