/*
 * Registers the routes by which moments are listed, published, removed, read, liked and marked as
 * read, all against the one MomentBoard the server owns. A `/vq/` handler first makes sure the
 * board's fixture is usable, then reads the parameters, settles who is acting, calls the board and
 * writes its reply through the server's cipher. Requests that change the board are refused when
 * the person cannot be settled, while reads go on with an empty viewer. Publishing and a first
 * thumbs-up also announce themselves to other people after the board has changed. Photos are drawn
 * on demand and cached, and the test hook works on the board without an acting person.
 */
#include "platform/graphics/ImageContext.h"
#include "server/AccessTokens.h"
#include "server/ClassCirclePushes.h"
#include "server/Envelope.h"
#include "server/ParameterText.h"
#include "server/MomentBoard.h"
#include "server/MomentLimits.h"
#include "server/ParameterTypes.h"
#include "server/ServerCipher.h"
#include "server/StandInServer.h"
#include "server/routes/ActingPerson.h"
#include "server/routes/Routes.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace vq::server {

namespace {

constexpr const char* kMomentsFixture = "moments";
constexpr const char* kNoSuchMoment = "该内容已被删除";
constexpr const char* kNotYours = "只能删除自己发布的内容";
constexpr const char* kMissingMoment = "参数错误";

// Missing parameters, a missing key and a value that is not text all read as not given. The
// presence test has to come before `at`, which throws for an absent key.
std::optional<std::string> momentOptionalParameter(const std::optional<Json>& parameters, const char* key)
{
    if (!parameters || !parameters->is_object() || !parameters->contains(key) || !parameters->at(key).is_string())
        return std::nullopt;
    return parameters->at(key).get<std::string>();
}

// The fixture is read on first use; a broken one answers 500 on every moments path.
bool refuseWithoutFixture(MomentBoard& board, httplib::Response& response)
{
    // A true result means the 500 is already written, so the caller must return without touching
    // the response again.
    if (board.ready())
        return false;
    response.status = 500;
    response.set_content("fixture moments is missing or not JSON", "text/plain");
    return true;
}

// The texts a publish may carry; a parameter of another type is refused before anything is posted.
std::string misTypedPublish(const Json& parameters)
{
    // Gives the name of the first parameter of a wrong type, or an empty string when all are fine.
    // The photos are looked at only once the texts have passed. The caller has already made sure
    // that `parameters` is an object.
    auto name = ParameterTypes::firstNonText(parameters, {"user_id", "class_id", "label_type", "content", "resource_type",
        "creator_display_name", "creator_avatar", "creator_role"});
    if (name.empty() && !ParameterTypes::isPhotoList(parameters, "images"))
        name = "images";
    return name;
}

// The test hook's lists: moments to add or update, ids to delete; false when any member is of
// another shape.
bool isMomentChanges(const Json& body)
{
    // The kind test is passed as a member function pointer, so one loop serves the lists of
    // objects and the list of id strings. An absent or empty list passes; {"del": [7]} fails,
    // because 7 is not text.
    const auto listOf = [&body](const char* key, bool (Json::*isKind)() const) {
        if (!body.contains(key))
            return true;
        const auto& list = body.at(key);
        if (!list.is_array())
            return false;
        for (const auto& entry : list) {
            if (!(entry.*isKind)())
                return false;
        }
        return true;
    };
    // The object test must stay: `contains` is false for every key of a null body, so the three
    // list tests alone would let it through.
    return body.is_object() && listOf("add", &Json::is_object) && listOf("update", &Json::is_object)
        && listOf("del", &Json::is_string);
}

// Whose flags a list shows: the `user_id` asked for when the token may act as it, else nobody's.
std::string viewerOf(StandInServer& server, const httplib::Request& request, const std::optional<Json>& parameters)
{
    // A `user_id` the token may not act as is not an error here: the reader gets the list without
    // personal flags instead of a refusal.
    const auto person = server.accessTokens().actingAs(request, textParameter(parameters, "user_id"));
    return person ? person->id : std::string();
}

// The class of the child whose feed it is (none for a viewer the accounts do not place).
std::string viewerClassOf(StandInServer& server, const std::string& viewer)
{
    return ClassCirclePushes::classOf(server.fixture("accounts"), viewer);
}

// Parents hear of a moment once it is on the board.
void announcePosted(StandInServer& server, const std::string& momentId, const std::vector<std::string>& aliases)
{
    // The moment is read back from the board by its id, so one that has been removed in the
    // meantime is not announced.
    if (const auto moment = server.momentBoard().findOne(momentId, ""))
        ClassCirclePushes::announceMoment(server, *moment, aliases);
}

// The members are set at the top level of the success envelope, beside its own; one with the same
// name as an envelope member would replace it.
Json momentReply(std::initializer_list<std::pair<const char*, Json>> members)
{
    Json reply = Envelope::success();
    for (const auto& [key, value] : members)
        reply[key] = value;
    return reply;
}

void listMoments(StandInServer& server, const httplib::Request& request, httplib::Response& response)
{
    const auto parameters = server.cipher().parameters(request);
    MomentBoard::ListQuery query;
    // The cursors, the count and the label go on as text or as absent; reading them is left to the
    // board.
    query.maxPos = momentOptionalParameter(parameters, "max_pos");
    query.minPos = momentOptionalParameter(parameters, "min_pos");
    query.count = momentOptionalParameter(parameters, "count");
    query.labelType = momentOptionalParameter(parameters, "label_type");
    query.viewer = viewerOf(server, request, parameters);
    // Needs `query.viewer` to be set already, since the class is looked up from it.
    query.viewerClass = viewerClassOf(server, query.viewer);
    // `ids[]` may be repeated, so it is read by index from the request itself and not from
    // `parameters`. The ids keep the order in which they were sent.
    const std::size_t held = request.get_param_value_count("ids[]");
    for (std::size_t i = 0; i < held; ++i)
        query.ids.push_back(request.get_param_value("ids[]", i));
    server.cipher().write(request, response, momentReply({{"moments", server.momentBoard().list(query)}}));
}

// A soft colour of the hue circle (0..1), darker with a lower `value`.
platform::Color momentTint(double hue, double value)
{
    // The hue is stretched over six sextants, and `x` is the channel that rises or falls inside
    // one. A hue of 0.25 gives h = 1.5 and x = 0.5, so sextant 1 yields {0.5, 1, 0}; with a
    // `value` of 1 the result is rgb(0.775, 1, 0.55).
    const double h = hue * 6;
    const double x = 1 - std::abs(std::fmod(h, 2.0) - 1);
    const std::array<std::array<double, 3>, 6> sextants{{{1, x, 0}, {x, 1, 0}, {0, 1, x}, {0, x, 1}, {x, 0, 1}, {1, 0, x}}};
    // The remainder brings a hue of exactly 1 back to the first sextant. A negative hue must not
    // be passed, as its conversion to an unsigned index is undefined.
    const auto& c = sextants[static_cast<std::size_t>(h) % 6];
    // Raises each channel from 0..1 to 0.55..1 before scaling, so that no channel falls to zero
    // and the colours stay pale.
    const auto soft = [value](double channel) { return value * (0.55 + 0.45 * channel); };
    return platform::Color::rgb(soft(c[0]), soft(c[1]), soft(c[2]));
}

// A photo of the fixture class: a coloured picture of its own size, or the square thumbnail asked for.
class PhotoPrinter {
public:
    std::string jpeg(const std::string& id, const httplib::Request& request)
    {
        // Only the presence of both `w` and `h` counts. Their values are not read, and the
        // thumbnail is 120 by 120 whatever they say.
        const bool thumbnail = request.has_param("w") && request.has_param("h");
        // A photo and its thumbnail are cached apart. The route's pattern allows no question mark
        // in an id, so the suffix cannot clash with another photo's key.
        const std::string key = id + (thumbnail ? "?t" : "");
        // Held while drawing as well, so two requests for the same new photo draw it once;
        // requests for other photos wait meanwhile.
        std::lock_guard lock(m_mutex);
        if (auto found = m_printed.find(key); found != m_printed.end())
            return found->second;
        // The number after the last hyphen decides the whole picture, so the same id looks the
        // same after a restart. The route admits one to four digits, which keeps `n` between 0 and
        // 9999: never negative for the index below, and small enough for the multiplication by 47.
        const int n = std::atoi(id.substr(id.find_last_of('-') + 1).c_str());
        static constexpr std::array<platform::Size, 4> kSizes{platform::Size{480, 360}, platform::Size{360, 480},
            platform::Size{400, 400}, platform::Size{640, 320}};
        // For moment-photo-7, 7 % 4 is 3, which picks 640 by 320.
        const platform::Size size = thumbnail ? platform::Size{120, 120} : kSizes[static_cast<std::size_t>(n) % kSizes.size()];
        platform::ImageContext context(size, 1, true);
        // The remainder is taken in whole numbers before the division. Photo 7 gives 329 and so a
        // hue of about 0.914. As 47 and 360 share no factor, 360 photos in a row all get different
        // hues.
        const double hue = (n * 47 % 360) / 360.0;
        context.fillRect({0, 0, size.width, size.height}, momentTint(hue, 0.95));
        // A darker band of the same hue covers the lower 38 percent, drawn over the full
        // background.
        context.fillRect({0, size.height * 0.62, size.width, size.height * 0.38}, momentTint(hue, 0.7));
        // Both sides are taken from the width, which keeps this patch square in every format: 76.8
        // by 76.8 in a picture 480 wide.
        context.fillRect({size.width * 0.62, size.height * 0.12, size.width * 0.16, size.width * 0.16}, platform::Color::rgb(1, 0.93, 0.6));
        const auto bytes = context.image()->jpegData(0.8);
        // The bytes are stored under the key and a copy is returned, so the caller's string does
        // not depend on the map once the lock is released.
        return m_printed[key] = std::string(bytes.begin(), bytes.end());
    }

private:
    // Guards `m_printed`.
    std::mutex m_mutex;
    // JPEG bytes by photo key; the strings hold binary data, so their length has to come from
    // `size()`.
    std::map<std::string, std::string> m_printed;
};

}

// The class circle's moments: the list with its cursors, publishing, deletion by the poster,
// one moment, thumbs-up and read receipts; the fixture class's photos; and the hook by which tests
// and the tour change moments between requests.
void addMomentRoutes(StandInServer& server)
{
    auto& board = server.momentBoard();
    server.route("GET", "/vq/moments", [&server, &board](const httplib::Request& request, httplib::Response& response) {
        if (!refuseWithoutFixture(board, response))
            listMoments(server, request, response);
    });
    server.route("PUT", "/vq/moments", [&server, &board](const httplib::Request& request, httplib::Response& response) {
        if (refuseWithoutFixture(board, response))
            return;
        const auto parameters = server.cipher().parameters(request);
        // The checks below look members up by name, so anything but an object is turned away
        // first.
        if (!parameters || !parameters->is_object())
            return server.cipher().write(request, response, Envelope::failure("40001", kMissingMoment));
        if (const auto misTyped = misTypedPublish(*parameters); !misTyped.empty())
            return ParameterTypes::refuse(server.cipher(), request, response, misTyped);
        // Measured after the types are settled and before the poster is looked up. Every refusal
        // in this handler comes ahead of `publish`, so a refused request leaves the board as it
        // was.
        if (const auto tooMuch = MomentLimits::breach(*parameters))
            return server.cipher().write(request, response, Envelope::failure(MomentLimits::kRefusedCode, *tooMuch));
        const auto poster = ActingPerson::named(server, request, parameters, "user_id");
        if (!poster)
            return ActingPerson::refuse(server, request, response);
        const auto posterClass = ClassCirclePushes::posterClass(server, request, *poster, textParameter(parameters, "class_id"));
        // A moment without a class is the whole school's: only the school's staff post those.
        if (posterClass.empty() && !ClassCirclePushes::isStaff(*poster))
            return ActingPerson::refuse(server, request, response);
        const Json published = board.publish(*parameters, *poster, posterClass);
        server.cipher().write(request, response, momentReply({{"moment_id", published.at("moment_id")}, {"pos", published.at("pos")}}));
        // Has to follow `publish`, because the announcement looks the moment up on the board by
        // this id.
        announcePosted(server, published.at("moment_id").get<std::string>(),
            ClassCirclePushes::classAliases(server.fixture("accounts"), posterClass));
    });
    server.route("DELETE", "/vq/moments", [&server, &board](const httplib::Request& request, httplib::Response& response) {
        if (refuseWithoutFixture(board, response))
            return;
        const auto parameters = server.cipher().parameters(request);
        const auto remover = ActingPerson::named(server, request, parameters, "user_id");
        if (!remover)
            return ActingPerson::refuse(server, request, response);
        // The remover's id is the one ActingPerson settled, not the raw parameter. Any false
        // result from the board gets the same 40003 answer.
        if (!board.remove(textParameter(parameters, "moment_id"), remover->id))
            return server.cipher().write(request, response, Envelope::failure("40003", kNotYours));
        server.cipher().write(request, response, Envelope::success());
    });
    server.route("GET", "/vq/moments/findOne", [&server, &board](const httplib::Request& request, httplib::Response& response) {
        if (refuseWithoutFixture(board, response))
            return;
        const auto parameters = server.cipher().parameters(request);
        // An unsettled viewer is not refused here, unlike in the handlers that change something:
        // the lookup goes on with an empty id.
        const auto viewer = viewerOf(server, request, parameters);
        const auto moment = board.findOne(textParameter(parameters, "moment_id"), viewer, viewerClassOf(server, viewer));
        if (!moment)
            return server.cipher().write(request, response, Envelope::failure("40004", kNoSuchMoment));
        // The moment found goes under `moments`, the same key the list reply uses.
        server.cipher().write(request, response, momentReply({{"moments", *moment}}));
    });
    server.route("PUT", "/vq/moments/thumbups", [&server, &board](const httplib::Request& request, httplib::Response& response) {
        if (refuseWithoutFixture(board, response))
            return;
        const auto parameters = server.cipher().parameters(request);
        if (parameters) {
            const auto misTyped = ParameterTypes::firstNonText(*parameters, {"moment_id", "user_id", "user_display_name", "user_avatar"});
            if (!misTyped.empty())
                return ParameterTypes::refuse(server.cipher(), request, response, misTyped);
        }
        const auto giver = ActingPerson::named(server, request, parameters, "user_id");
        if (!giver)
            return ActingPerson::refuse(server, request, response);
        // An empty result means the board gave no moment for this id and person, and is answered
        // as deleted. Otherwise it carries the moment and, for a new thumbs-up only, what was
        // added.
        const auto given = board.thumbup(textParameter(parameters, "moment_id"), *giver, viewerClassOf(server, giver->id));
        if (!given)
            return server.cipher().write(request, response, Envelope::failure("40004", kNoSuchMoment));
        server.cipher().write(request, response, Envelope::success());
        // A repeated thumbs-up tells nobody again.
        if (given->added)
            ClassCirclePushes::announceThumbup(server, given->moment, *given->added);
    });
    server.route("POST", "/vq/moments/receipts", [&server, &board](const httplib::Request& request, httplib::Response& response) {
        if (refuseWithoutFixture(board, response))
            return;
        const auto parameters = server.cipher().parameters(request);
        const auto reader = ActingPerson::named(server, request, parameters, "user_id");
        if (!reader)
            return ActingPerson::refuse(server, request, response);
        // The reader's class goes along with the id, as for a thumbs-up, and a false result is
        // answered as a deleted moment.
        if (!board.markRead(textParameter(parameters, "moment_id"), reader->id, viewerClassOf(server, reader->id)))
            return server.cipher().write(request, response, Envelope::failure("40004", kNoSuchMoment));
        server.cipher().write(request, response, Envelope::success());
    });

    // Shared with the handler below, which keeps the cache alive between requests after this
    // function has returned.
    auto printer = std::make_shared<PhotoPrinter>();
    // The captured group is the full photo id. `jpeg` relies on the limit of four digits, so a
    // wider pattern needs its arithmetic checked again.
    server.route("GET", R"(/zimg/(moment-photo-[0-9]{1,4}))", [printer](const httplib::Request& request, httplib::Response& response) {
        response.status = 200;
        response.set_content(printer->jpeg(request.matches[1].str(), request), "image/jpeg");
    }, StandInServer::Access::Open);

    // {"add": [moment...], "update": [moment...], "del": [id...]}; answers the ids added. The class's
    // parents hear of each moment added (of its "class_id" when it names one, else every class's).
    server.route("POST", "/stand-in/moments", [&server, &board](const httplib::Request& request, httplib::Response& response) {
        const auto parsed = platform::json::parseOrdered(request.body);
        if (refuseWithoutFixture(board, response))
            return;
        // A body that cannot be parsed becomes null, which the shape check turns into the 400
        // answer. The whole body is checked before the first change, so one entry of a wrong kind
        // does not leave the others half applied.
        const Json body = parsed.value_or(Json());
        if (!isMomentChanges(body)) {
            response.status = 400;
            response.set_content("expected {\"add\": [moment...], \"update\": [moment...], \"del\": [id...]}", "text/plain");
            return;
        }
        Json added = Json::array();
        // Additions, updates and deletions run in this order, whatever the order of the keys in
        // the body.
        for (const auto& moment : body.value("add", Json::array()))
            added.push_back(board.add(moment));
        for (const auto& moment : body.value("update", Json::array()))
            board.update(moment);
        for (const auto& id : body.value("del", Json::array()))
            board.removeMoment(id.get<std::string>());
        // Announcing waits until all changes are made, so a push carries the updated moment, and
        // one this same request deleted is left out. `added` has one id for each entry of "add" in
        // the same order, which is why index `i` fits both; with nothing added, the loop never
        // reaches `body.at("add")`.
        for (std::size_t i = 0; i < added.size(); ++i) {
            const auto named = textParameter(body.at("add").at(i), "class_id");
            const auto accounts = server.fixture("accounts");
            announcePosted(server, added[i].get<std::string>(),
                named.empty() ? ClassCirclePushes::schoolAliases(accounts) : ClassCirclePushes::classAliases(accounts, named));
        }
        response.status = 200;
        // Written as plain JSON, not through the cipher as the `/vq/` replies are.
        response.set_content(Json{{"added", added}}.dump(), Envelope::kJsonContentType);
    }, StandInServer::Access::Hook);
}

}
