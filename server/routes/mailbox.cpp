/*
 * Serves the school mailbox from a list of posts held in memory, newest first. Reading and sending
 * share one Mailbox, whose mutex guards the list and whose first use fills it from the fixture. A
 * send settles who the letter is from before it reaches the Mailbox, then checks the text, stamps
 * a time, puts the post in front and trims that sender's share. A page walks the same list between
 * two time cursors. Stored posts keep their author, and the author's fields are removed only from
 * the copies that go out.
 */
#include "platform/foundation/Utf16.h"
#include "server/ChildPlaces.h"
#include "server/Envelope.h"
#include "server/ParameterText.h"
#include "server/ParameterTypes.h"
#include "server/StandInServer.h"
#include "server/routes/ActingPerson.h"
#include "server/routes/Routes.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>

namespace vq::server {

namespace {

constexpr std::size_t kMailboxPageSize = 10;
// A page asked for by a stranger's count stays a page, as every list's does.
constexpr std::size_t kMailboxMostPerPage = 100;
constexpr std::size_t kMailboxLimit = 300;
constexpr const char* kMailboxEmpty = "内容不能为空";
constexpr const char* kMailboxTooLong = "内容不能超过300字";
constexpr const char* kMailboxBadFlag = "参数错误";
// The letters one parent's sends keep on the board: past it their own oldest goes, never another's.
constexpr std::size_t kMaxLettersPerSender = 100;

// Absent text and text that is no whole number both come back empty, so a malformed cursor in
// `page` acts like one that was not sent.
std::optional<std::int64_t> numberText(const std::optional<std::string>& text)
{
    return text ? wholeNumber(*text) : std::nullopt;
}

// The time is kept as text. A post without a readable one counts as 0, which sorts it behind every
// post with a positive time.
std::int64_t createdAt(const Json& post)
{
    const auto found = post.find("created_at");
    if (found == post.end() || !found->is_string())
        return 0;
    return numberText(found->get<std::string>()).value_or(0);
}

// A post as parents see it: an anonymous one names nobody.
Json shownPost(const Json& post)
{
    const auto anonymous = post.find("is_anonymous");
    // The flag counts only as the text "1", the form `send` stores.
    if (anonymous == post.end() || !anonymous->is_string() || anonymous->get<std::string>() != "1")
        return post;
    // The erasing is done on a copy: the stored post must keep its `creator_id`, which
    // `keepNewestOf` counts by.
    Json shown = post;
    for (const char* key : {"creator_id", "creator_display_name", "creator_avatar"})
        shown.erase(key);
    return shown;
}

// Who a letter is from: the parent the token is, shown as the parent of the child named, of
// that child's class.
struct Sender {
    std::string id;
    std::string displayName;
    std::string avatar;
    ChildPlaces::Place place;
};

// Empty when either person named may not be acted for, and the route then refuses. Without a
// `user_id` the parent writes under their own name and with a default place.
std::optional<Sender> senderOf(StandInServer& server, const httplib::Request& request, const std::optional<Json>& parameters)
{
    const auto parent = ActingPerson::named(server, request, parameters, "current_user_id");
    if (!parent)
        return std::nullopt;
    if (!stringParameter(parameters, "user_id"))
        return Sender{parent->id, parent->displayName, parent->avatar, {}};
    const auto child = ActingPerson::named(server, request, parameters, "user_id");
    if (!child)
        return std::nullopt;
    // The id stays the parent's while name, avatar and class come from the child, so letters sent
    // for two children count towards one parent's share. A child shown as 小明 gives the sender
    // 小明家长.
    return Sender{parent->id, child->displayName + "家长", child->avatar, ChildPlaces::placeOf(server.fixture("accounts"), child->id)};
}

// The posts of the principal's mailbox, newest first: the fixture's, then what was sent.
class Mailbox {
public:
    explicit Mailbox(const StandInServer& server) : m_server(server) {}

    // Both cursors are exclusive: `min_pos` asks for older posts, `max_pos` for newer ones. With
    // posts at 500, 400 and 300, a `min_pos` of 400 gives 300 and a `max_pos` of 400 gives 500.
    Json page(const std::optional<Json>& parameters)
    {
        std::lock_guard lock(m_mutex);
        seed();
        const auto below = numberText(stringParameter(parameters, "min_pos"));
        const auto above = numberText(stringParameter(parameters, "max_pos"));
        const auto count = pageSize(stringParameter(parameters, "count"), kMailboxPageSize, kMailboxMostPerPage);
        Json list = Json::array();
        for (const auto& post : m_posts) {
            const auto at = createdAt(post);
            // Skips rather than stops, because the posts older than `min_pos` come after the ones
            // passed over here.
            if ((below && at >= *below) || (above && at <= *above))
                continue;
            if (list.size() >= count)
                break;
            list.push_back(shownPost(post));
        }
        return Envelope::success(list);
    }

    Json send(const std::optional<Json>& parameters, const Sender& sender)
    {
        const auto content = stringParameter(parameters, "content").value_or("");
        if (platform::utf16::isBlank(content))
            return Envelope::failure("40001", kMailboxEmpty);
        // Exactly 300 passes and 301 is refused. The string's own size would count UTF-8 bytes,
        // three for a common Chinese character.
        if (platform::utf16::length(content) > kMailboxLimit)
            return Envelope::failure("40002", kMailboxTooLong);
        // Only the text "1" or "0" says whether the writer is named: no other value may stand for either.
        const auto anonymous = stringParameter(parameters, "is_anonymous").value_or("0");
        if (anonymous != "0" && anonymous != "1")
            return Envelope::failure("40002", kMailboxBadFlag);
        std::lock_guard lock(m_mutex);
        // Must come before the time is chosen, or the first send would not see the fixture's
        // newest post.
        seed();
        const std::int64_t now = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::system_clock::now().time_since_epoch()).count();
        const std::int64_t newest = m_posts.empty() ? 0 : createdAt(m_posts.front());
        // Each new post is strictly later than the front one, even when two arrive in one
        // millisecond or the clock is set back: with the newest at 1000 and the clock at 900 or
        // 1000, the post gets 1001. This keeps the list sorted after a front insert, and keeps
        // exclusive cursors from skipping a post that shares its time with another.
        const std::int64_t at = std::max(now, newest + 1);
        Json post = {{"_id", "mail-" + std::to_string(at)}, {"created_at", std::to_string(at)},
            {"creator_id", sender.id}, {"creator_display_name", sender.displayName}, {"creator_avatar", sender.avatar},
            {"class_id", sender.place.classId}, {"class_name", sender.place.className},
            {"content", content}, {"is_anonymous", anonymous}};
        m_posts.insert(m_posts.begin(), post);
        keepNewestOf(sender.id);
        // The writer's own reply is stripped too when the letter is anonymous.
        return Envelope::success(shownPost(post));
    }

private:
    // Newest first: what is past the sender's share is their oldest.
    void keepNewestOf(const std::string& senderId)
    {
        std::size_t kept = 0;
        std::erase_if(m_posts, [&](const Json& post) {
            const auto creator = post.find("creator_id");
            // The order of the tests matters: `kept` rises only for this sender's posts. Their
            // first 100 from the front stay, the 101st and later go, and other senders' posts are
            // not counted.
            return creator != post.end() && *creator == senderId && ++kept > kMaxLettersPerSender;
        });
    }

    // The caller must hold `m_mutex`.
    void seed()
    {
        if (m_seeded)
            return;
        // Set before the fixture is looked at, so a missing or misshapen one is tried once and
        // leaves an empty board that can still take letters.
        m_seeded = true;
        const auto fixture = m_server.fixture("mailbox");
        if (!fixture || !fixture->is_object() || !fixture->contains("data") || !(*fixture)["data"].is_array())
            return;
        for (const auto& post : (*fixture)["data"])
            if (post.is_object())
                m_posts.push_back(post);
        // A stable sort leaves posts of equal time in the fixture's order.
        std::stable_sort(m_posts.begin(), m_posts.end(),
            [](const Json& a, const Json& b) { return createdAt(a) > createdAt(b); });
    }

    // Held by reference, so the server must outlive the mailbox.
    const StandInServer& m_server;
    // Guards `m_seeded` and `m_posts`.
    std::mutex m_mutex;
    bool m_seeded = false;
    std::vector<Json> m_posts;
};

}

// The principal's mailbox: pages by `created_at`, newest first, and new posts.
void addMailboxRoutes(StandInServer& server)
{
    // Both handlers own this one object, so a letter sent through POST shows up in the next GET,
    // and it lives on after this function returns.
    auto mailbox = std::make_shared<Mailbox>(server);
    // The school's one board: every family reads it, but never in another family's child's name.
    server.route("GET", "/vq/schoolmail", [&server, mailbox](const httplib::Request& request, httplib::Response& response) {
        const auto parameters = server.cipher().parameters(request);
        if (stringParameter(parameters, "user_id") && !ActingPerson::named(server, request, parameters, "user_id"))
            return ActingPerson::refuse(server, request, response);
        Envelope::write(response, mailbox->page(parameters));
    });
    server.route("POST", "/vq/schoolmail", [&server, mailbox](const httplib::Request& request, httplib::Response& response) {
        const auto parameters = server.cipher().parameters(request);
        if (parameters) {
            if (const auto misTyped = ParameterTypes::firstNonText(*parameters, {"content", "is_anonymous"}); !misTyped.empty())
                return ParameterTypes::refuse(server.cipher(), request, response, misTyped);
        }
        // Settled before `send`, so a refused request never locks or changes the mailbox.
        const auto sender = senderOf(server, request, parameters);
        if (!sender)
            return ActingPerson::refuse(server, request, response);
        Envelope::write(response, mailbox->send(parameters, *sender));
    });
}

}
