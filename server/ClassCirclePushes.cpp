/*
 * Turns class circle records into JSON payloads and sends them through the server's push channel,
 * one send per alias. posterClass() settles which class a post belongs to, while classAliases()
 * and schoolAliases() gather ids in the form announceMoment() takes as receivers. A thumbs-up goes
 * to a single receiver, the moment's creator. Record texts enter a payload through
 * putCircleText(), which bounds their length and leaves empty ones out. Nothing is kept between
 * calls.
 */
#include "server/ClassCirclePushes.h"

#include "server/ChildPlaces.h"
#include "server/MomentText.h"
#include "server/StandInServer.h"

#include <set>

namespace vq::server {

namespace {

constexpr const char* kSchoolRole = "2";
constexpr const char* kTeacherRole = "3";

// Names and ids come from request parameters: each is kept to this many bytes.
constexpr std::size_t kCirclePushFieldBytes = 256;

bool isCircleContinuationByte(char byte)
{
    // UTF-8 continuation bytes have the form 10xxxxxx: 0xA9 is one, while the lead byte 0xC3 is
    // not.
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// At most `characters` code points and `bytes` bytes, never splitting a character.
std::string circleCut(const std::string& text, std::size_t characters, std::size_t bytes)
{
    // `end` only ever rests on a character boundary. With "aéb" (bytes 61 C3 A9 62) and a limit of
    // 2 bytes, "a" moves it to 1; "é" would end at 3, so the result is "a".
    std::size_t end = 0;
    std::size_t counted = 0;
    while (end < text.size() && counted < characters) {
        std::size_t next = end + 1;
        while (next < text.size() && isCircleContinuationByte(text[next]))
            ++next;
        if (next > bytes)
            break;
        end = next;
        ++counted;
    }
    return text.substr(0, end);
}

void putCircleText(Json& payload, const char* key, const std::string& value)
{
    // An empty value leaves the key out altogether. The byte limit doubles as the character limit,
    // which never bites first since a character takes at least one byte.
    if (!value.empty())
        payload[key] = circleCut(value, kCirclePushFieldBytes, kCirclePushFieldBytes);
}

std::string circleFirstPhoto(const Json& moment)
{
    if (!moment.is_object() || !moment.contains("images") || !moment.at("images").is_array() || moment.at("images").empty())
        return {};
    const auto& first = moment.at("images").front();
    // An image entry is either the path itself or an object holding it under "path".
    return first.is_string() ? first.get<std::string>() : momentText(first, "path");
}

// The fields every payload of the service carries: what moment it is about, in short.
Json circlePayload(const char* operate, const Json& moment, const std::string& operatedAt)
{
    Json payload = Json::object();
    payload["service_type"] = ClassCirclePushes::kService;
    payload["operate_type"] = operate;
    putCircleText(payload, "item_id", momentText(moment, "moment_id"));
    putCircleText(payload, "operated_at", operatedAt);
    // Built from the event alone, so the same event yields the same id: operate "1" on moment "m7"
    // at "T" gives "circle-1-m7-T".
    putCircleText(payload, "payload_id", std::string("circle-") + operate + "-" + momentText(moment, "moment_id") + "-" + operatedAt);
    // 60 characters of valid UTF-8 take at most 240 bytes, so the character limit decides before
    // the 256-byte one.
    putCircleText(payload, "summary_content", circleCut(momentText(moment, "content"), ClassCirclePushes::kSummaryCharacters, kCirclePushFieldBytes));
    putCircleText(payload, "summary_cover", circleFirstPhoto(moment));
    return payload;
}

bool sendCirclePayload(StandInServer& server, const std::string& alias, const Json& payload)
{
    return server.pushChannel().send(alias, platform::json::dump(payload));
}

}

Json ClassCirclePushes::momentPayload(const Json& moment)
{
    // The label type alone tells a notice from an ordinary moment; the other fields are filled
    // alike.
    const bool notice = momentText(moment, "label_type") == "2";
    Json payload = circlePayload(notice ? kOperateNotice : kOperateMoment, moment, momentText(moment, "created_at"));
    // The feed compares this with the newest moment it holds.
    putCircleText(payload, "pos", momentText(moment, "pos"));
    putCircleText(payload, "operator_id", momentText(moment, "creator_id"));
    putCircleText(payload, "operator_name", momentText(moment, "creator_display_name"));
    putCircleText(payload, "operator_avatar", momentText(moment, "creator_avatar"));
    return payload;
}

Json ClassCirclePushes::thumbupPayload(const Json& moment, const Json& thumbup)
{
    const std::string at = momentText(thumbup, "created_at");
    Json payload = circlePayload(kOperateInteraction, moment, at);
    // Here the position is the time of the thumbs-up, not the moment's own `pos`.
    putCircleText(payload, "pos", at);
    putCircleText(payload, "operator_id", momentText(thumbup, "user_id"));
    putCircleText(payload, "operator_name", momentText(thumbup, "user_display_name"));
    putCircleText(payload, "operator_avatar", momentText(thumbup, "user_avatar"));
    return payload;
}

std::vector<std::string> ClassCirclePushes::classAliases(const std::optional<Json>& accounts, const std::string& classId)
{
    // A set, because a child can be listed under more than one account and must be pushed to once.
    // The result comes out sorted.
    std::set<std::string> aliases;
    if (classId.empty())
        return {};
    ChildPlaces::forEachChild(accounts, [&](const Json& student) {
        const std::string alias = momentText(student, "user_id");
        if (!alias.empty() && momentText(student, "class_id") == classId)
            aliases.insert(alias);
    });
    return {aliases.begin(), aliases.end()};
}

std::vector<std::string> ClassCirclePushes::schoolAliases(const std::optional<Json>& accounts)
{
    std::set<std::string> aliases;
    ChildPlaces::forEachChild(accounts, [&](const Json& student) {
        if (const std::string alias = momentText(student, "user_id"); !alias.empty())
            aliases.insert(alias);
    });
    return {aliases.begin(), aliases.end()};
}

std::string ClassCirclePushes::classOf(const std::optional<Json>& accounts, const std::string& childId)
{
    return ChildPlaces::placeOf(accounts, childId).classId;
}

std::string ClassCirclePushes::posterClass(StandInServer& server, const httplib::Request& request, const AccessTokens::Person& poster,
    const std::string& named)
{
    const auto accounts = server.fixture("accounts");
    // Tried first, so a child's own class wins over whatever class the request names.
    if (auto own = classOf(accounts, poster.id); !own.empty())
        return own;
    // Staff get `named` back as it is, even when empty.
    if (isStaff(poster))
        return named;
    // An empty `named` yields no aliases here, so such a request falls through to the children of
    // the token.
    for (const auto& child : classAliases(accounts, named))
        if (server.accessTokens().actingAs(request, child))
            return named;
    // A parent posting under their own id: their child's class, never the whole school.
    for (const auto& person : server.accessTokens().peopleOf(request))
        if (auto childClass = classOf(accounts, person.id); !childClass.empty())
            return childClass;
    return {};
}

bool ClassCirclePushes::isStaff(const AccessTokens::Person& person)
{
    return person.role == kSchoolRole || person.role == kTeacherRole;
}

std::size_t ClassCirclePushes::announceMoment(StandInServer& server, const Json& moment, const std::vector<std::string>& aliases)
{
    // The payload is the same for each receiver, so it is built once before the loop.
    const Json payload = momentPayload(moment);
    const std::string poster = momentText(moment, "creator_id");
    std::size_t sent = 0;
    for (const auto& alias : aliases) {
        // The poster is passed over before anything is sent, and a send the channel reports as
        // failed is not counted; the loop goes on to the remaining aliases.
        if (alias != poster && sendCirclePayload(server, alias, payload))
            ++sent;
    }
    return sent;
}

bool ClassCirclePushes::announceThumbup(StandInServer& server, const Json& moment, const Json& thumbup)
{
    const std::string creator = momentText(moment, "creator_id");
    // Without a creator there is nobody to tell, and creators are not told of their own thumbs-up.
    if (creator.empty() || creator == momentText(thumbup, "user_id"))
        return false;
    return sendCirclePayload(server, creator, thumbupPayload(moment, thumbup));
}

}
