/*
 * Builds the discover pages as HTML strings from the "discover" fixture, asked for anew on each
 * request, and keeps the parents' collections in memory. A collections request goes from the
 * cipher's parameters through collectorOf, which settles who is acting, to one step of a
 * CollectionShelf, and the step's envelope goes back through the cipher. The three collections
 * routes share one shelf and its mutex, so a row added by one is seen by the others. The shelf
 * fills itself from its fixture on the first step that succeeds in loading it, and its changes
 * last only as long as the shelf object.
 */
#include "platform/foundation/HtmlText.h"
#include "server/Envelope.h"
#include "server/ParameterText.h"
#include "server/StandInServer.h"
#include "server/routes/ActingPerson.h"
#include "server/routes/Routes.h"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace vq::server {

namespace {

// Kept as text because it stands in for a client's parameter and takes the same path through
// pageSize.
constexpr const char* kCollectionsDefaultCount = "20";
constexpr std::size_t kCollectionsMostPerPage = 1000;
// What one collection may hold: an article's address and cover, its title and summary, its kind.
constexpr std::size_t kCollectionAddressCharacters = 2048;
constexpr std::size_t kCollectionTitleCharacters = 200;
constexpr std::size_t kCollectionContentCharacters = 1000;
constexpr std::size_t kCollectionTypeCharacters = 8;
// A family's shelf holds at most this many; past it a new one is refused.
constexpr std::size_t kCollectionsPerFamily = 500;
constexpr const char* kDiscoverHtmlType = "text/html; charset=utf-8";
// Covers are asked for at twice the size the pages show them, for a sharp picture at scale 2.
constexpr const char* kDiscoverCoverQuery = "?p=1&amp;w=720&amp;h=540";

// A missing key, a value that is not a string and an `object` that is no JSON object all give "".
// A fixture number such as 120 therefore reads as empty; it has to be written "120".
std::string discoverTextOf(const Json& object, const char* key)
{
    const auto found = object.find(key);
    return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

// Only `title` is escaped here. `body` goes in as markup, so callers must have escaped each
// fixture text they put in it.
void writeDiscoverPage(httplib::Response& response, int status, const std::string& title, const std::string& body)
{
    response.status = status;
    response.set_content("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
                             "<title>" + platform::htmlEscaped(title) + "</title>\n<link rel=\"stylesheet\" href=\"/pages/pages.css\"></head>\n<body>\n"
                             + body + "</body></html>\n",
                         kDiscoverHtmlType);
}

void writeMissingDiscoverFixture(httplib::Response& response, const std::string& name)
{
    response.status = 500;
    response.set_content("fixture " + name + " is missing or not JSON", "text/plain");
}

// The articles of every section, in page order.
std::vector<Json> discoverArticles(const Json& site)
{
    // `site` must be a JSON object, since value() throws on other types; the routes check this
    // before calling. The articles are copies, so they do not depend on the temporary arrays read
    // here.
    std::vector<Json> articles;
    for (const auto& section : site.value("sections", Json::array())) {
        if (!section.is_object())
            continue;
        for (const auto& article : section.value("articles", Json::array())) {
            if (article.is_object())
                articles.push_back(article);
        }
    }
    return articles;
}

// An article's cover from the image server, at `query`'s size; "" for an article without one.
std::string discoverCover(const Json& article, const char* query, const char* attributes)
{
    // `query` and `attributes` are inserted as they are, so they must already be valid HTML. That
    // is why the queries spell their separators "&amp;", which a browser turns back into "&" when
    // it asks for the picture.
    const std::string cover = discoverTextOf(article, "cover");
    if (cover.empty())
        return std::string();
    return "<img " + std::string(attributes) + " src=\"/zimg/" + platform::htmlEscaped(cover) + query + "\" alt=\"\">";
}

// One article of the home page as a card: the first of a section large with its cover, the others
// as a row beside a small one.
std::string discoverCard(const Json& article, bool large)
{
    // The row's picture is asked for at 220 by 164 and shown at 110 by 82, half of that each way.
    const std::string cover = large ? discoverCover(article, kDiscoverCoverQuery, "class=\"cover\" width=\"480\" height=\"360\"")
                                    : discoverCover(article, "?p=1&amp;w=220&amp;h=164", "width=\"110\" height=\"82\"");
    // The link is relative: from /pages/discover, id "12" leads to /pages/articles/12.jhtml. The
    // article route matches digits only, so an article needs a numeric id for its card to open.
    const std::string id = platform::htmlEscaped(discoverTextOf(article, "id"));
    return "<a id=\"article-" + id + "\" class=\"card" + (large ? "" : " row") + "\" href=\"articles/" + id + ".jhtml\">"
        + cover + "<div class=\"text\"><h3>" + platform::htmlEscaped(discoverTextOf(article, "title")) + "</h3>\n<p>"
        + platform::htmlEscaped(discoverTextOf(article, "summary")) + "</p>\n<p class=\"meta\">" + platform::htmlEscaped(discoverTextOf(article, "source"))
        + " · 阅读 " + platform::htmlEscaped(discoverTextOf(article, "reads")) + "</p></div></a>\n";
}

// The home page as a parent reads it: the sections with their article cards and the followed page's
// link. The family's details it is addressed with are read, never shown: the page needs none of them.
void answerDiscoverHome(const Json& site, httplib::Response& response)
{
    std::string body = "<h1>" + platform::htmlEscaped(discoverTextOf(site, "title")) + "</h1>\n<p class=\"lead\">"
        + platform::htmlEscaped(discoverTextOf(site, "intro")) + "</p>\n";
    for (const auto& section : site.value("sections", Json::array())) {
        if (!section.is_object())
            continue;
        body += "<h2>" + platform::htmlEscaped(discoverTextOf(section, "title")) + "</h2>\n";
        // Starts again for each section and is cleared only once a card is drawn. With entries
        // null, A, B the null is skipped, A becomes the large card and B a row.
        bool first = true;
        for (const auto& article : section.value("articles", Json::array())) {
            if (!article.is_object())
                continue;
            body += discoverCard(article, first);
            first = false;
        }
    }
    // Without an "attention" entry the heading and its link are still written, with empty texts.
    const auto attention = site.value("attention", Json::object());
    body += "<h2><a href=\"newmyattention/list\">" + platform::htmlEscaped(discoverTextOf(attention, "title")) + "</a></h2>\n<p>"
        + platform::htmlEscaped(discoverTextOf(attention, "summary")) + "</p>\n";
    writeDiscoverPage(response, 200, discoverTextOf(site, "title"), body);
}

// Takes the first article in page order whose "id" equals the one asked for, so a later duplicate
// is not reachable. The id is compared as text: "012" does not find "12".
void answerDiscoverArticle(const Json& site, const std::string& id, httplib::Response& response)
{
    for (const auto& article : discoverArticles(site)) {
        if (discoverTextOf(article, "id") != id)
            continue;
        std::string body = "<article><h1>" + platform::htmlEscaped(discoverTextOf(article, "title")) + "</h1>\n<p class=\"meta\">"
            + platform::htmlEscaped(discoverTextOf(article, "source")) + " · 阅读 " + platform::htmlEscaped(discoverTextOf(article, "reads")) + "</p>\n"
            + discoverCover(article, kDiscoverCoverQuery, "id=\"cover\" width=\"480\" height=\"360\"") + "\n<p>" + platform::htmlEscaped(discoverTextOf(article, "summary"))
            + "</p>\n";
        for (const auto& paragraph : article.value("body", Json::array())) {
            // get<std::string>() throws on other types, so entries that are not strings are passed
            // over.
            if (paragraph.is_string())
                body += "<p>" + platform::htmlEscaped(paragraph.get<std::string>()) + "</p>\n";
        }
        writeDiscoverPage(response, 200, discoverTextOf(article, "title"), body + "</article>\n");
        return;
    }
    // The fixture was read but holds no such article, hence a 404 page and not the 500 of a
    // missing fixture.
    writeDiscoverPage(response, 404, "404", "<p>not found</p>\n");
}

// Whom a collections request acts for: the parent whose shelf it is (`current_user_id`) and the
// person a new row is collected as (`user_id`, the parent when none is named), both ones the token
// may act as.
struct Collector {
    std::string shelf;
    AccessTokens::Person from;
};

// The parents' collections, from the fixture "collections" on first use, changed in memory.
class CollectionShelf {
public:
    explicit CollectionShelf(const StandInServer& server) : m_server(server) {}

    // Gives rows from the front of the shelf, where add() puts new ones. No value means the
    // fixture could not be loaded, here and in add() and remove().
    std::optional<Json> list(const Json& parameters, const Collector& collector)
    {
        std::lock_guard lock(m_mutex);
        if (!loadLocked())
            return std::nullopt;
        // A parent without a shelf gets an empty one here, so the answer is an empty list and not
        // a failure.
        const auto& rows = m_rows[collector.shelf];
        const auto count = pageSize(textOr(parameters, "count", kCollectionsDefaultCount), 0, kCollectionsMostPerPage);
        Json data = Json::array();
        // Both bounds are needed: a count of 20 on a shelf of 3 rows gives 3.
        for (std::size_t i = 0; i < rows.size() && i < count; ++i)
            data.push_back(rows[i]);
        return Envelope::success(data);
    }

    // The order of the checks matters: a repeated address is looked for before the shelf's limit,
    // so collecting an article again succeeds even on a full shelf.
    std::optional<Json> add(const Json& parameters, const Collector& collector)
    {
        std::lock_guard lock(m_mutex);
        if (!loadLocked())
            return std::nullopt;
        const std::string address = textOr(parameters, "address", "");
        if (address.empty())
            return failureLocked("missing_address");
        // Checked before the shelf is touched, so a refused request leaves nothing behind. The
        // cover is held to the address's limit.
        if (!fitsParameter(parameters, "address", kCollectionAddressCharacters) || !fitsParameter(parameters, "cover", kCollectionAddressCharacters)
            || !fitsParameter(parameters, "title", kCollectionTitleCharacters) || !fitsParameter(parameters, "content", kCollectionContentCharacters)
            || !fitsParameter(parameters, "type", kCollectionTypeCharacters))
            return failureLocked("too_long");
        auto& rows = m_rows[collector.shelf];
        // The address alone decides what counts as the same article. A repeat gets the existing
        // row's id, and its new title, cover or other texts are dropped.
        const auto same = std::find_if(rows.begin(), rows.end(), [&](const Json& row) { return discoverTextOf(row, "address") == address; });
        if (same != rows.end())
            return Envelope::success(Json{{"_id", discoverTextOf(*same, "_id")}});
        // With 499 rows one more is taken, making 500; the next new address is refused. Rows from
        // the fixture count too.
        if (rows.size() >= kCollectionsPerFamily)
            return failureLocked("shelf_full");
        Json row = Json::object();
        // Stored as text because remove() compares ids through discoverTextOf, which reads a
        // number as "". The counter only grows, so removing a row does not free its id.
        row["_id"] = std::to_string(m_nextId++);
        for (const char* key : {"address", "content", "cover", "title", "type"})
            row[key] = textOr(parameters, key, "");
        // The time comes from a counter, not a clock: starting at 0, the first rows get "0",
        // "60000" and "120000", the same on each run.
        row["created_at"] = std::to_string(m_nextCreatedAt);
        m_nextCreatedAt += 60000;
        // The collector's details come from the person ActingPerson resolved, not from names sent
        // in the parameters.
        row["from_user_avatar"] = collector.from.avatar;
        row["from_user_id"] = collector.from.id;
        row["from_user_name"] = collector.from.displayName;
        // Inserted at the front to keep the newest first. The row is copied, so its "_id" can
        // still be read for the answer.
        rows.insert(rows.begin(), row);
        return Envelope::success(Json{{"_id", row["_id"]}});
    }

    // Searches only the collector's own shelf, so an id from another parent's shelf is answered as
    // unknown.
    std::optional<Json> remove(const Json& parameters, const Collector& collector)
    {
        std::lock_guard lock(m_mutex);
        if (!loadLocked())
            return std::nullopt;
        auto& rows = m_rows[collector.shelf];
        const std::string id = textOr(parameters, "collection_id", "");
        const auto found = std::find_if(rows.begin(), rows.end(), [&](const Json& row) { return discoverTextOf(row, "_id") == id; });
        // The empty id needs its own test: a fixture row without a text "_id" reads as "" and
        // would otherwise match a request that names no collection.
        if (id.empty() || found == rows.end())
            return failureLocked("unknown_collection");
        rows.erase(found);
        return Envelope::success(Json::array());
    }

private:
    // The fallback covers a missing or non-text value only; an empty string that was sent is
    // returned as it is.
    static std::string textOr(const Json& parameters, const char* key, const std::string& fallback)
    {
        const auto found = parameters.find(key);
        return found != parameters.end() && found->is_string() ? found->get<std::string>() : fallback;
    }

    // The caller must hold m_mutex; locking again here would be wrong, as std::mutex is not
    // recursive. After a failed load m_loaded stays false, so the next request tries again.
    bool loadLocked()
    {
        if (m_loaded)
            return true;
        const auto fixture = m_server.fixture("collections");
        if (!fixture || !fixture->is_object())
            return false;
        m_errors = fixture->value("errors", Json::object());
        // "next_id" should lie above the ids in the fixture's rows, because remove() takes the
        // first row that matches. A missing or non-integer value leaves the default of 1.
        if (const auto id = fixture->find("next_id"); id != fixture->end() && id->is_number_integer())
            m_nextId = id->get<long long>();
        if (const auto at = fixture->find("next_created_at"); at != fixture->end() && at->is_number_integer())
            m_nextCreatedAt = at->get<long long>();
        // Held in a named variable because items() only refers to the object it walks; called on
        // the temporary from value(), it could outlive it.
        const Json shelves = fixture->value("collections", Json::object());
        for (const auto& [user, rows] : shelves.items())
            for (const auto& row : rows)
                m_rows[user].push_back(row);
        // From here on the fixture is not read again, so added and removed rows are not
        // overwritten.
        m_loaded = true;
        return true;
    }

    // Call only after loadLocked() has succeeded: until then m_errors is null, and value() throws
    // on null. A name the fixture does not list gives a failure with empty code and message.
    Json failureLocked(const std::string& name) const
    {
        const auto error = m_errors.value(name, Json::object());
        return Envelope::failure(discoverTextOf(error, "error_code"), discoverTextOf(error, "error_msg"));
    }

    // Held by reference, so the server must outlive the shelf.
    const StandInServer& m_server;
    // Guards all members below, for all parents at once, as requests can be served on several
    // threads.
    std::mutex m_mutex;
    bool m_loaded = false;
    Json m_errors;
    long long m_nextId = 1;
    long long m_nextCreatedAt = 0;
    // Keyed by the parent's id, each shelf with its newest row first.
    std::map<std::string, std::vector<Json>> m_rows;
};

using ShelfStep = std::optional<Json> (CollectionShelf::*)(const Json&, const Collector&);

std::optional<Collector> collectorOf(StandInServer& server, const httplib::Request& request, const std::optional<Json>& parameters)
{
    const auto parent = ActingPerson::named(server, request, parameters, "current_user_id");
    if (!parent)
        return std::nullopt;
    // With `current_user_id` P and no `user_id`, the shelf and the collector are both P. With
    // `user_id` Q the shelf stays P's and new rows are marked as from Q; if Q is refused, the
    // whole request is.
    if (!stringParameter(parameters, "user_id"))
        return Collector{parent->id, *parent};
    const auto from = ActingPerson::named(server, request, parameters, "user_id");
    if (!from)
        return std::nullopt;
    return Collector{parent->id, *from};
}

StandInServer::Handler serveShelf(StandInServer& server, std::shared_ptr<CollectionShelf> shelf, ShelfStep step)
{
    // The handler holds its own shared_ptr, which keeps the shelf alive as long as a route uses
    // it, while the server is only referred to.
    return [&server, shelf, step](const httplib::Request& request, httplib::Response& response) {
        const auto parameters = server.cipher().parameters(request);
        const auto collector = collectorOf(server, request, parameters);
        if (!collector)
            return ActingPerson::refuse(server, request, response);
        // The steps call find() and value lookups on an object, so absent or non-object parameters
        // are replaced by an empty one. std::shared_ptr has no ->* operator, hence the dereference
        // before `.*`.
        const auto reply = ((*shelf).*step)(parameters && parameters->is_object() ? *parameters : Json::object(), *collector);
        if (!reply) {
            writeMissingDiscoverFixture(response, "collections");
            return;
        }
        // Failures such as "shelf_full" are envelopes too and leave this way; only the missing
        // fixture is answered in plain text.
        server.cipher().write(request, response, *reply);
    };
}

}

// The discover tab's pages (home, articles, the followed page) and the parents' collections.
void addDiscoverRoutes(StandInServer& server)
{
    constexpr auto open = StandInServer::Access::Open;
    server.route("GET", "/pages/discover", [&server](const httplib::Request&, httplib::Response& response) {
        const auto site = server.fixture("discover");
        // The page builders call value() on the site, which throws unless it is an object.
        if (!site || !site->is_object())
            return writeMissingDiscoverFixture(response, "discover");
        answerDiscoverHome(*site, response);
    }, open);
    server.route("GET", R"(/pages/articles/(\d+)\.jhtml)", [&server](const httplib::Request& request, httplib::Response& response) {
        const auto site = server.fixture("discover");
        if (!site || !site->is_object())
            return writeMissingDiscoverFixture(response, "discover");
        // matches[0] is the whole path; matches[1] is the digits captured by the pattern.
        answerDiscoverArticle(*site, request.matches[1].str(), response);
    }, open);
    // The last part is optional and ignored, so /pages/newmyattention and
    // /pages/newmyattention/list give the same page.
    server.route("GET", R"(/pages/newmyattention(/[A-Za-z0-9_-]*)?)", [&server](const httplib::Request&, httplib::Response& response) {
        const auto site = server.fixture("discover");
        if (!site || !site->is_object())
            return writeMissingDiscoverFixture(response, "discover");
        const auto attention = site->value("attention", Json::object());
        writeDiscoverPage(response, 200, discoverTextOf(attention, "title"), "<p>" + platform::htmlEscaped(discoverTextOf(attention, "summary")) + "</p>\n");
    }, open);

    // One shelf for the three routes: with one each, a row added by PUT would not show up in GET.
    auto shelf = std::make_shared<CollectionShelf>(server);
    server.route("GET", "/vq/collections", serveShelf(server, shelf, &CollectionShelf::list));
    server.route("PUT", "/vq/collections", serveShelf(server, shelf, &CollectionShelf::add));
    server.route("DELETE", "/vq/collections", serveShelf(server, shelf, &CollectionShelf::remove));
}

}
