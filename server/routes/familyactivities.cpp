#include "platform/foundation/Clock.h"
#include "server/ClassCirclePushes.h"
#include "server/Envelope.h"
#include "server/MomentLimits.h"
#include "server/MomentText.h"
#include "server/ParameterText.h"
#include "server/ParameterTypes.h"
#include "server/StandInServer.h"
#include "server/routes/ActingPerson.h"
#include "server/routes/Routes.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace vq::server {

namespace {

constexpr std::size_t kFamilyPageSize = 10;
constexpr const char* kNoSuchActivityCode = "30100001";
constexpr const char* kNoSuchActivity = "该活动不存在";
constexpr const char* kNoSuchHomeworkCode = "30100002";
constexpr const char* kNoSuchHomework = "该作业不存在";
constexpr const char* kNotYourHomeworkCode = "30100003";
constexpr const char* kNotYourHomework = "只能删除自己家庭提交的作业";
constexpr const char* kNoPhotosCode = "30100004";
constexpr const char* kNoPhotos = "请上传作业照片";
// `sync_to_moment` of a hand-in shared to the class circle ("1": kept to the activity).
constexpr const char* kShareToCircle = "0";
// A parent's post, in the category the publish page gives it.
constexpr const char* kHomeworkMomentLabel = "1";

// The family activities the server holds: the fixture's entries, with homework handed in and
// deleted while it runs. Loaded on first use.
struct FamilyShelf {
    std::mutex mutex;
    bool loaded = false;
    Json entries = Json::array();
    std::uint64_t nextHomework = 1;
};

std::int64_t cursorValue(const Json& text)
{
    std::int64_t value = 0;
    if (!text.is_string())
        return 0;
    const auto& s = text.get_ref<const std::string&>();
    std::from_chars(s.data(), s.data() + s.size(), value);
    return value;
}

std::int64_t updatedAt(const Json& entry)
{
    return entry.is_object() && entry.contains("updated_at") ? cursorValue(entry.at("updated_at")) : 0;
}

std::optional<std::int64_t> cursorParameter(const std::optional<Json>& parameters, const char* name)
{
    if (!parameters || !parameters->is_object() || !parameters->contains(name) || !(*parameters)[name].is_string())
        return std::nullopt;
    const auto& text = (*parameters)[name].get_ref<const std::string&>();
    if (text.empty())
        return std::nullopt;
    return cursorValue((*parameters)[name]);
}

std::string nowMilliseconds()
{
    return std::to_string(static_cast<std::int64_t>(platform::Clock::shared().now() * 1000));
}

void load(const StandInServer& server, FamilyShelf& shelf)
{
    if (shelf.loaded)
        return;
    shelf.loaded = true;
    const auto fixture = server.fixture("familyactivities");
    if (fixture && fixture->is_object() && fixture->contains("activities") && (*fixture)["activities"].is_array())
        shelf.entries = (*fixture)["activities"];
}

// The class a child's family activities are of, by the server's record of the child.
std::string classOfChild(const StandInServer& server, const AccessTokens::Person& child)
{
    return ClassCirclePushes::classOf(server.fixture("accounts"), child.id);
}

bool isOfClass(const Json& entry, const std::string& classId)
{
    return !classId.empty() && momentText(entry, "class_id") == classId;
}

// The activity `id` of the class: another class's is no activity of this family.
Json* findActivity(FamilyShelf& shelf, const std::string& id, const std::string& classId)
{
    for (auto& entry : shelf.entries)
        if (entry.value("_id", "") == id)
            return isOfClass(entry, classId) ? &entry : nullptr;
    return nullptr;
}

// What one family sees of an entry: only the homework it handed in itself. The entry's
// `updated_at` stays the activity's own: a hand-in is the family's record, dated by its own
// `created_at`, and moves neither the activity's date nor its place in the list.
Json asFamilySees(StandInServer& server, const httplib::Request& request, const Json& entry)
{
    Json seen = entry;
    if (!seen.is_object())
        return seen;
    if (seen.contains("homeworks") && seen["homeworks"].is_array()) {
        Json own = Json::array();
        for (const auto& homework : seen["homeworks"])
            if (server.accessTokens().actingAs(request, homework.is_object() ? homework.value("user_id", "") : ""))
                own.push_back(homework);
        seen["homeworks"] = std::move(own);
    }
    return seen;
}

// Newest first. A `max_pos` asks for what changed after it, a `min_pos` for what is older.
Json page(StandInServer& server, const httplib::Request& request, const FamilyShelf& shelf, const std::optional<Json>& parameters,
    const std::string& classId)
{
    std::vector<Json> sorted;
    for (const auto& entry : shelf.entries)
        if (isOfClass(entry, classId))
            sorted.push_back(asFamilySees(server, request, entry));
    std::stable_sort(sorted.begin(), sorted.end(), [](const Json& a, const Json& b) {
        return updatedAt(a) > updatedAt(b);
    });
    const auto newer = cursorParameter(parameters, "max_pos");
    const auto older = cursorParameter(parameters, "min_pos");
    std::size_t size = kFamilyPageSize;
    if (const auto count = cursorParameter(parameters, "count"); count && *count > 0)
        size = static_cast<std::size_t>(*count);
    Json list = Json::array();
    for (auto& entry : sorted) {
        const auto at = updatedAt(entry);
        if ((newer && at <= *newer) || (older && at >= *older))
            continue;
        if (list.size() == size)
            break;
        list.push_back(std::move(entry));
    }
    return list;
}

void answerActivity(const StandInServer& server, const httplib::Request& request, httplib::Response& response, const Json& envelope)
{
    server.cipher().write(request, response, envelope);
}

// The hand-in as a moment of the class circle in the name of the family that handed it in, linked
// back to its activity; the class's parents hear of it as of any new moment.
void shareToCircle(StandInServer& server, const httplib::Request& request, const std::optional<Json>& parameters,
    const AccessTokens::Person& poster, const std::string& activityId, const Json& images, const std::string& createdAt)
{
    Json moment{{"label_type", kHomeworkMomentLabel}, {"content", textParameter(parameters, "content")}, {"images", images},
        {"creator_id", poster.id}, {"creator_display_name", poster.displayName}, {"creator_avatar", poster.avatar},
        {"creator_role", poster.role}, {"created_at", createdAt}, {"resource_type", textParameter(parameters, "resource_type")},
        {"thumbups", Json::array()}, {"relation_obj", Json{{"id", activityId}}}};
    const auto posterClass = ClassCirclePushes::posterClass(server, request, poster, textParameter(parameters, "class_id"));
    // A family's moment is its class's; without one it would be the whole school's.
    if (posterClass.empty() && !ClassCirclePushes::isStaff(poster))
        return;
    if (!posterClass.empty())
        moment["class_id"] = posterClass;
    const std::string id = server.momentBoard().add(std::move(moment));
    if (const auto posted = server.momentBoard().findOne(id, ""))
        ClassCirclePushes::announceMoment(server, *posted, ClassCirclePushes::classAliases(server.fixture("accounts"), posterClass));
}

// A parameter of the wrong type names itself; empty when every one is as the client sends it.
std::string misTypedHandIn(const std::optional<Json>& parameters)
{
    if (!parameters)
        return {};
    auto name = ParameterTypes::firstNonText(*parameters, {"activity_id", "content", "resource_type", "sync_to_moment",
        "user_id", "user_display_name", "user_avatar", "client_role", "class_id"});
    if (name.empty() && !ParameterTypes::isPhotoList(*parameters, "images"))
        name = "images";
    return name;
}

void handIn(StandInServer& server, FamilyShelf& shelf, const httplib::Request& request, httplib::Response& response)
{
    const auto parameters = server.cipher().parameters(request);
    if (const auto misTyped = misTypedHandIn(parameters); !misTyped.empty())
        return ParameterTypes::refuse(server.cipher(), request, response, misTyped);
    if (const auto tooMuch = parameters ? MomentLimits::breach(*parameters) : std::nullopt)
        return answerActivity(server, request, response, Envelope::failure(MomentLimits::kRefusedCode, *tooMuch));
    // Handed in by the family the token is, whatever names and role the parameters claim.
    const auto family = ActingPerson::named(server, request, parameters, "user_id");
    if (!family)
        return ActingPerson::refuse(server, request, response);
    std::lock_guard lock(shelf.mutex);
    load(server, shelf);
    Json* activity = findActivity(shelf, textParameter(parameters, "activity_id"), classOfChild(server, *family));
    if (!activity)
        return answerActivity(server, request, response, Envelope::failure(kNoSuchActivityCode, kNoSuchActivity));
    Json images = Json::array();
    if (parameters && parameters->is_object() && parameters->contains("images") && (*parameters)["images"].is_array()) {
        for (const auto& image : (*parameters)["images"])
            if (image.is_object() && image.contains("path") && image["path"].is_string())
                images.push_back(image["path"]);
    }
    if (images.empty())
        return answerActivity(server, request, response, Envelope::failure(kNoPhotosCode, kNoPhotos));
    const std::string now = nowMilliseconds();
    Json homework{{"_id", "hw-new-" + std::to_string(shelf.nextHomework++)}, {"content", ""}, {"images", images},
        {"resource_type", textParameter(parameters, "resource_type")}, {"video", Json::array()}, {"complete_no", ""},
        {"is_view", "0"}, {"user_id", family->id}, {"user_display_name", family->displayName},
        {"user_avatar", family->avatar}, {"created_at", now}};
    if (!activity->contains("homeworks") || !(*activity)["homeworks"].is_array())
        (*activity)["homeworks"] = Json::array();
    (*activity)["homeworks"].insert((*activity)["homeworks"].begin(), homework);
    answerActivity(server, request, response, Envelope::success(Json{{"homework_id", homework["_id"]}}));
    if (textParameter(parameters, "sync_to_moment") == kShareToCircle)
        shareToCircle(server, request, parameters, *family, textParameter(parameters, "activity_id"), images, now);
}

void removeHomework(StandInServer& server, FamilyShelf& shelf, const httplib::Request& request, httplib::Response& response)
{
    const auto parameters = server.cipher().parameters(request);
    const std::string id = textParameter(parameters, "homework_id");
    const auto family = ActingPerson::named(server, request, parameters, "user_id");
    if (!family)
        return ActingPerson::refuse(server, request, response);
    const std::string& owner = family->id;
    std::lock_guard lock(shelf.mutex);
    load(server, shelf);
    for (auto& entry : shelf.entries) {
        if (!entry.contains("homeworks") || !entry["homeworks"].is_array())
            continue;
        auto& homeworks = entry["homeworks"];
        for (auto it = homeworks.begin(); it != homeworks.end(); ++it) {
            if (it->value("_id", "") != id)
                continue;
            // Only the family that handed it in may take it back.
            if (it->value("user_id", "") != owner)
                return answerActivity(server, request, response, Envelope::failure(kNotYourHomeworkCode, kNotYourHomework));
            homeworks.erase(it);
            return answerActivity(server, request, response, Envelope::success());
        }
    }
    answerActivity(server, request, response, Envelope::failure(kNoSuchHomeworkCode, kNoSuchHomework));
}

}

// The family activities of the child's class: the list paged by `updated_at` cursors, one
// activity, and homework handed in and taken back. Course pages are plain pages of server/fixtures/pages/.
void addFamilyActivityRoutes(StandInServer& server)
{
    auto shelf = std::make_shared<FamilyShelf>();
    server.route("GET", "/vq/familyactivities", [&server, shelf](const httplib::Request& request, httplib::Response& response) {
        const auto parameters = server.cipher().parameters(request);
        const auto child = ActingPerson::named(server, request, parameters, "user_id");
        if (!child)
            return ActingPerson::refuse(server, request, response);
        std::lock_guard lock(shelf->mutex);
        load(server, *shelf);
        answerActivity(server, request, response, Envelope::success(page(server, request, *shelf, parameters, classOfChild(server, *child))));
    });
    server.route("GET", "/vq/familyactivities/view", [&server, shelf](const httplib::Request& request, httplib::Response& response) {
        const auto parameters = server.cipher().parameters(request);
        const auto child = ActingPerson::named(server, request, parameters, "user_id");
        if (!child)
            return ActingPerson::refuse(server, request, response);
        std::lock_guard lock(shelf->mutex);
        load(server, *shelf);
        const Json* activity = findActivity(*shelf, textParameter(parameters, "activity_id"), classOfChild(server, *child));
        if (!activity)
            return answerActivity(server, request, response, Envelope::failure(kNoSuchActivityCode, kNoSuchActivity));
        answerActivity(server, request, response, Envelope::success(asFamilySees(server, request, *activity)));
    });
    server.route("PUT", "/vq/familyactivities/homework", [&server, shelf](const httplib::Request& request, httplib::Response& response) {
        handIn(server, *shelf, request, response);
    });
    server.route("DELETE", "/vq/familyactivities/homework", [&server, shelf](const httplib::Request& request, httplib::Response& response) {
        removeHomework(server, *shelf, request, response);
    });
}

}
