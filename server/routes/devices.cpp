/*
 * Answers requests about a child's devices, the cameras the child's family may watch, and two web
 * pages. The device routes share one DeviceBook, which lays bindings held in memory over the
 * device fixture, so the bindings end with the process. DeviceBook checks no permission itself:
 * forChild settles which child the caller may act for and passes on that id. The camera list is
 * narrowed to the child's school and class first, and only the cameras left are given stream
 * grants.
 */
#include "platform/foundation/HtmlText.h"
#include "server/ChildPlaces.h"
#include "server/Envelope.h"
#include "server/MomentText.h"
#include "server/PageFiles.h"
#include "server/SessionEndedPage.h"
#include "server/ParameterText.h"
#include "server/StandInServer.h"
#include "server/routes/ActingPerson.h"
#include "server/routes/Routes.h"

#include <map>
#include <memory>
#include <mutex>

namespace vq::server {

namespace {

constexpr const char* kUnknownDevice = "设备编号无效，请确认后重试";
constexpr const char* kWrongDeviceType = "设备类型不符，请确认后重试";
// Used both to register the page's route and to build the address in device lists and binding
// replies, so the two stay in step.
constexpr const char* kDevicePagePath = "/pages/device_page";
// The image id of a stand-in camera's cover: the prefix and the camera's id.
constexpr const char* kCameraCoverPrefix = "camera-cover-";

// The devices the fixture "device" lists, with the bindings each child's family made since the
// server started: a device bound for the child asked about carries its page address. Any thread.
class DeviceBook {
public:
    // Keeps a reference, so the server must outlive the book and the handlers that share it.
    explicit DeviceBook(StandInServer& server) : m_server(server) {}

    Json list(const std::string& student)
    {
        // A copy for this call: the addresses added below appear in this answer alone.
        auto envelope = m_server.fixture("device");
        if (!envelope)
            return Envelope::failure("50000", "fixture device is missing or not JSON");
        std::lock_guard lock(m_mutex);
        // The lookup inserts an empty map for a child with no bindings yet, so even this read
        // needs the lock. The reference points into m_bound, which is why the lock is kept until
        // the loop is done.
        const auto& bound = m_bound[student];
        auto found = envelope->find("data");
        if (found == envelope->end() || !found->is_array())
            return *envelope;
        for (auto& entry : *found) {
            if (!entry.is_object() || !entry.contains("device") || !entry["device"].is_object())
                continue;
            auto& device = entry["device"];
            const auto id = device.value("device_id", std::string());
            // With d1 and d2 in the fixture and only d1 bound for this child, d1 gets the page
            // address and d2 is returned as the fixture has it.
            if (bound.count(id))
                device["url"] = m_server.url(kDevicePagePath);
        }
        return *envelope;
    }

    // Checks the device id first, then the type, and stores nothing if either fails. Binding the
    // same device again for the same child overwrites its entry, so repeating the request leaves
    // one binding. Other children's bindings of that device are untouched.
    Json bind(const std::optional<Json>& parameters, const std::string& student)
    {
        const auto deviceId = textParameter(parameters, "device_id");
        const auto type = textParameter(parameters, "type");
        const auto entry = entryOf(deviceId);
        if (!entry)
            return Envelope::failure("40401", kUnknownDevice);
        if (entry->value("type", std::string()) != type)
            return Envelope::failure("40402", kWrongDeviceType);
        {
            // The lock covers the map write alone; the fixture lookup above and the reply below
            // run outside it.
            std::lock_guard lock(m_mutex);
            m_bound[student][deviceId] = type;
        }
        // The reply is an array holding one record, whose id is derived from the device's: device
        // "d7" gives "bind-d7".
        return Envelope::success(Json::array({Json{{"_id", "bind-" + deviceId}, {"device_id", deviceId},
            {"student_id", student}, {"url", m_server.url(kDevicePagePath)},
            {"device_type", type}}}));
    }

    Json unbind(const std::optional<Json>& parameters, const std::string& student)
    {
        const auto type = textParameter(parameters, "type");
        std::lock_guard lock(m_mutex);
        // Removes by type, not by device id: with d1 and d2 bound as "watch" and d3 as "card",
        // unbinding "watch" leaves only d3. When nothing matches, the answer is still success.
        std::erase_if(m_bound[student], [&](const auto& bound) { return bound.second == type; });
        return Envelope::success();
    }

private:
    // Returns the whole list entry, not the inner device object, because bind reads "type" from
    // the outer level. It is returned by value since the envelope is local to this call; the first
    // matching entry wins.
    std::optional<Json> entryOf(const std::string& deviceId) const
    {
        const auto envelope = m_server.fixture("device");
        // An empty id is turned away here because an entry without a "device_id" reads as empty
        // below and would otherwise match it.
        if (deviceId.empty() || !envelope || !envelope->contains("data") || !(*envelope)["data"].is_array())
            return std::nullopt;
        for (const auto& entry : (*envelope)["data"])
            if (entry.is_object() && entry.contains("device") && entry["device"].is_object()
                && entry["device"].value("device_id", std::string()) == deviceId)
                return entry;
        return std::nullopt;
    }

    StandInServer& m_server;
    std::mutex m_mutex;
    // Child -> device id -> the type it was bound as.
    std::map<std::string, std::map<std::string, std::string>> m_bound;
};

// A device's own page: what it was asked about, never the token it was handed.
std::string devicePage(const httplib::Request& request, bool knownToken)
{
    const std::string head = "<!DOCTYPE html><html><head><meta charset=\"utf-8\">"
                             "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\"><link rel=\"stylesheet\" href=\"/pages/pages.css\">";
    // Returns before any query value is read, so the sign-in notice shows nothing of the request.
    if (!knownToken)
        return head + "<title>未授权</title></head><body><p>请重新登录</p></body></html>";
    std::string rows;
    for (const auto& [key, label] : {std::pair{"watchId", "设备编号"}, std::pair{"studentId", "孩子编号"},
             std::pair{"userName", "孩子"}, std::pair{"className", "班级"}}) {
        // A parameter that is absent gives no row, while one present but empty gives its label
        // alone. The values come from the query, so they are escaped before they enter the page.
        if (request.has_param(key))
            rows += std::string("<p>") + label + "：" + platform::htmlEscaped(request.get_param_value(key)) + "</p>";
    }
    return head + "<title>设备详情</title></head><body><h1>设备在线</h1><div class=\"card\"><div class=\"text\">"
        + rows + "</div></div><p><a id=\"link-history\" class=\"button\" href=\"/pages/device-history.html\">今日动态</a></p></body></html>";
}

// The cameras a child's family may watch: the school's own (no class) and the child's class's.
Json camerasFor(Json envelope, const ChildPlaces::Place& place)
{
    // A non-object envelope takes the end iterator, and the test below then returns it unchanged
    // before the iterator is read.
    const auto found = envelope.is_object() ? envelope.find("data") : envelope.end();
    if (found == envelope.end() || !found->is_array())
        return envelope;
    Json shown = Json::array();
    for (const auto& camera : *found) {
        // A child without a known school sees no cameras; without this test, cameras lacking a
        // "school_id" could match the empty value.
        if (!camera.is_object() || place.schoolId.empty() || momentText(camera, "school_id") != place.schoolId)
            continue;
        const auto classId = momentText(camera, "class_id");
        // For a child of school s1 and class c2, the s1 cameras with no class or with c2 are kept,
        // and one of class c3 is dropped.
        if (classId.empty() || classId == place.classId)
            shown.push_back(camera);
    }
    *found = std::move(shown);
    return envelope;
}

// The live addresses of this server's own cameras, and their covers' ids, carry the session's grant
// for each camera: the stream and cover paths show nothing without it.
Json withStreamGrants(StandInServer& server, Json envelope, const std::string& token)
{
    const auto found = envelope.is_object() ? envelope.find("data") : envelope.end();
    if (found == envelope.end() || !found->is_array())
        return envelope;
    const std::string ownStreams = server.url("/live/");
    for (auto& camera : *found) {
        const auto id = momentText(camera, "_id");
        const auto address = momentText(camera, "live_url");
        // A prefix test: addresses that do not begin with this server's own stream path are left
        // as they are and get no grant.
        if (address.rfind(ownStreams, 0) == 0)
            camera["live_url"] = StreamGrants::granted(address, server.streamGrants().grantFor(token, id));
        const std::string ownCover = kCameraCoverPrefix + id;
        // For id "7", the cover "camera-cover-7" becomes "camera-cover-7." and the grant, the form
        // the cover route takes apart. A cover with any other name is kept.
        if (!id.empty() && momentText(camera, "cover") == ownCover)
            camera["cover"] = ownCover + "." + server.streamGrants().grantFor(token, id);
    }
    return envelope;
}

void answer(StandInServer& server, const httplib::Request& request, httplib::Response& response, const Json& envelope)
{
    server.cipher().write(request, response, envelope);
}

// Runs a step of the book for the child `student_id` names when the token may act as them. The
// list also answers a request that names no child (a client that lost its children's records):
// the devices with nobody's bindings.
enum class Unnamed { Refused, Nobody };

// The step takes the request's parameters and the child's id and returns the envelope to send. It
// is copied into the handler, so state that must last between requests has to be shared through a
// pointer, as the book is.
template <class Step>
StandInServer::Handler forChild(StandInServer& server, Step step, Unnamed unnamed = Unnamed::Refused)
{
    return [&server, step, unnamed](const httplib::Request& request, httplib::Response& response) {
        const auto parameters = server.cipher().parameters(request);
        // Only an empty "student_id" takes this path. A request that names a child still goes
        // through the permission check, even on the list route.
        if (unnamed == Unnamed::Nobody && textParameter(parameters, "student_id").empty())
            return answer(server, request, response, step(parameters, std::string()));
        const auto child = ActingPerson::named(server, request, parameters, "student_id");
        if (!child)
            return ActingPerson::refuse(server, request, response);
        answer(server, request, response, step(parameters, child->id));
    };
}

}

// The child's devices (list, binding, unbinding), the class cameras, the brand page, the device
// pages and the cameras' streams.
void addDeviceRoutes(StandInServer& server)
{
    // The three handlers hold this one book together, which keeps it alive and lets the list show
    // what a binding request stored.
    auto book = std::make_shared<DeviceBook>(server);
    server.route("GET", "/vq/common/device",
        forChild(server, [book](const std::optional<Json>&, const std::string& child) { return book->list(child); }, Unnamed::Nobody));
    server.route("PUT", "/vq/common/device",
        forChild(server, [book](const std::optional<Json>& parameters, const std::string& child) { return book->bind(parameters, child); }));
    server.route("DELETE", "/vq/common/device",
        forChild(server, [book](const std::optional<Json>& parameters, const std::string& child) { return book->unbind(parameters, child); }));
    server.route("GET", "/vq/video_monitors", [&server](const httplib::Request& request, httplib::Response& response) {
        const auto child = ActingPerson::named(server, request, server.cipher().parameters(request), "student_id");
        if (!child)
            return ActingPerson::refuse(server, request, response);
        const auto envelope = server.fixture("video_monitors");
        if (!envelope)
            return answer(server, request, response, Envelope::failure("50000", "fixture video_monitors is missing"));
        // Filtering comes before the grants, so no grant is made for a camera this child's family
        // is not shown.
        const auto shown = camerasFor(*envelope, ChildPlaces::placeOf(server.fixture("accounts"), child->id));
        answer(server, request, response, withStreamGrants(server, shown, AccessTokens::parameter(request, "access_token").value_or("")));
    });
    server.route("GET", "/pages/brand_equipment", [&server](const httplib::Request&, httplib::Response& response) {
        servePageFile(server, "brand_equipment.html", response);
    }, StandInServer::Access::Open);
    server.route("GET", kDevicePagePath, [&server](const httplib::Request& request, httplib::Response& response) {
        const auto token = request.has_param("token") ? request.get_param_value("token") : std::string();
        // When this returns true the response has already been filled in, so the handler must not
        // write over it.
        if (answerEndedSession(server, token, response))
            return;
        const bool known = !token.empty();
        response.status = known ? 200 : 403;
        response.set_content(devicePage(request, known), "text/html; charset=utf-8");
    }, StandInServer::Access::Open);
}

}
