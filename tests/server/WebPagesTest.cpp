// The stand-in's web pages as a browser asks for them: every page the screens open, every page
// those link to, and every picture, style sheet and script they name, served with its right type.
#include "platform/graphics/Image.h"
#include "server/StandInServer.h"
#include "tests/support/StandInServer.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <span>
#include <string>
#include <vector>

namespace {

// Registered by SetUp. The pages take it from the query, as "outerToken" for the growth archive
// and "token" for the device page.
constexpr const char* kToken = "token-pages";

// What a page refers to: the pages it links to and what it loads with itself, as written.
struct PageParts {
    // These are followed as further pages to visit; the three lists below are only fetched and
    // checked.
    std::vector<std::string> links;
    std::vector<std::string> pictures;
    // Takes the address of each link tag whatever its "rel" says, so all of them must be served as
    // style sheets.
    std::vector<std::string> styles;
    std::vector<std::string> scripts;
};

std::string withoutAmpersandEntities(std::string text)
{
    // The search goes on one character past the new "&", so text is decoded once only: "&amp;amp;"
    // becomes "&amp;" and stays that way.
    for (std::size_t at = text.find("&amp;"); at != std::string::npos; at = text.find("&amp;", at + 1))
        text.replace(at, 5, "&");
    return text;
}

// A tag's attribute as written (quoted with either quote, or bare).
std::optional<std::string> attributeOf(const std::string& attributes, const std::string& name)
{
    // The name must stand at the start or after white space, so "data-src" is not taken for "src".
    // The three groups are the double-quoted, single-quoted and bare forms. The name goes into the
    // pattern as it is, so it must hold no regex characters.
    const std::regex value("(?:^|\\s)" + name + "\\s*=\\s*(?:\"([^\"]*)\"|'([^']*)'|([^\\s\"'>]+))", std::regex::icase);
    std::smatch found;
    if (!std::regex_search(attributes, found, value))
        return std::nullopt;
    // Asks whether a group took part, not whether it holds text, so an empty href="" comes back as
    // an empty string and not as a missing attribute.
    for (int group = 1; group <= 3; ++group)
        if (found[group].matched)
            return found[group].str();
    return std::nullopt;
}

// The page's title, its spaces as a browser shows them.
std::string titleOf(const std::string& html)
{
    // A dot does not match line breaks in this regex grammar, hence [\s\S]; the lazy repeat ends
    // at the first closing tag.
    static const std::regex kTitle(R"(<title[^>]*>([\s\S]*?)</title)", std::regex::icase);
    std::smatch found;
    if (!std::regex_search(html, found, kTitle))
        return std::string();
    // Reading word by word drops outer white space and joins the rest with single spaces, so a
    // title broken over two indented lines compares equal to its one-line form.
    std::istringstream words(withoutAmpersandEntities(found[1].str()));
    std::string title;
    for (std::string word; words >> word;)
        title += (title.empty() ? "" : " ") + word;
    return title;
}

// Where a link on the page at `base` leads, as the browser reads it ("" for a base with no host).
std::string resolved(const std::string& base, const std::string& href)
{
    const auto colon = href.find(':');
    const auto slash = href.find('/');
    if (colon != std::string::npos && colon > 0 && (slash == std::string::npos || colon < slash))
        return href;
    const auto schemeEnd = base.find("://");
    if (schemeEnd == std::string::npos)
        return std::string();
    if (href.rfind("//", 0) == 0)
        return base.substr(0, schemeEnd + 1) + href;
    // Starts behind "://" so that its slashes are not taken for the path. For a base without a
    // path the search finds nothing, and the whole base becomes the origin.
    const auto pathStart = base.find('/', schemeEnd + 3);
    const std::string origin = base.substr(0, pathStart);
    if (href.rfind("/", 0) == 0)
        return origin + href;
    std::string path = pathStart == std::string::npos ? "/" : base.substr(pathStart);
    // The query and fragment go first, since a slash inside a query would otherwise mislead the
    // search for the last folder below.
    path = path.substr(0, path.find_first_of("?#"));
    if (href.empty() || href[0] == '#' || href[0] == '?')
        return origin + path + href;
    // Keeps the path up to its last slash: "a.jpg" on "/pages/articles/3101.jhtml" leads to
    // "/pages/articles/a.jpg".
    return origin + path.substr(0, path.rfind('/') + 1) + href;
}

PageParts partsOf(const std::string& html)
{
    // The word boundary keeps longer tag names out, so "article" does not count as "a".
    static const std::regex kTag(R"(<(a|img|link|script)\b([^>]*)>)", std::regex::icase);
    PageParts parts;
    for (auto tag = std::sregex_iterator(html.begin(), html.end(), kTag); tag != std::sregex_iterator(); ++tag) {
        const std::string name = (*tag)[1].str();
        const std::string attributes = (*tag)[2].str();
        const auto href = attributeOf(attributes, "href");
        const auto src = attributeOf(attributes, "src");
        // A tag without the attribute it needs is passed over, such as a script written within the
        // page or an anchor that only marks a place.
        if (name == "a" && href)
            parts.links.push_back(withoutAmpersandEntities(*href));
        else if (name == "img" && src)
            parts.pictures.push_back(withoutAmpersandEntities(*src));
        else if (name == "link" && href)
            parts.styles.push_back(withoutAmpersandEntities(*href));
        else if (name == "script" && src)
            parts.scripts.push_back(withoutAmpersandEntities(*src));
    }
    return parts;
}

// Gives each test its own server with one live session, so an ended token or a saved template
// stays within the test that made it.
class WebPagesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        server = vqtest::startStandInServer();
        ASSERT_TRUE(server);
        server->accessTokens().add(kToken, {{"10001", "王芳", ""}, {"20001", "李小明", ""}});
        client = std::make_unique<httplib::Client>("127.0.0.1", server->port());
    }

    // The path on the stand-in of `href` read on the page at `page`; "" for another server.
    std::string pathOn(const std::string& page, const std::string& href) const
    {
        const std::string address = resolved(server->url(page), href);
        const std::string base = server->baseUrl();
        // The slash belongs to the comparison: without it, a base ending in port 80 would also
        // match an address on port 8080.
        if (address.rfind(base + "/", 0) != 0)
            return std::string();
        const std::string path = address.substr(base.size());
        // A fragment is not part of what a server is asked for. With it cut off, links to several
        // places on one page count as one visit; the query stays, as it can change the answer.
        return path.substr(0, path.find('#'));
    }

    // Asks for `path` and checks it is served with a type starting `type`; the body when it is.
    std::optional<std::string> fetch(const std::string& path, const std::string& type, const std::string& from)
    {
        const auto reply = client->Get(path);
        if (!reply) {
            // Used in place of a fatal assertion, which GoogleTest allows only in functions that
            // return nothing.
            ADD_FAILURE() << path << " (on " << from << ") got no answer";
            return std::nullopt;
        }
        EXPECT_EQ(reply->status, 200) << path << " on " << from;
        // Compares the beginning only, so a charset after the type does no harm. A wrong type is
        // reported but the body is still returned; only a missing answer or a status other than
        // 200 gives none.
        EXPECT_EQ(reply->get_header_value("Content-Type").rfind(type, 0), 0u)
            << path << " on " << from << " is " << reply->get_header_value("Content-Type");
        if (reply->status != 200)
            return std::nullopt;
        return reply->body;
    }

    std::unique_ptr<vq::server::StandInServer> server;
    std::unique_ptr<httplib::Client> client;
};

// The pages the screens open at the configuration's addresses, and every page file.
std::vector<std::string> startPages()
{
    std::vector<std::string> pages{
        "/pages/discover?studentName=x",
        std::string("/pages/growth_archive?parentId=10001&studentId=20001&outerToken=") + kToken,
        "/pages/package_payment?current_user_id=10001",
        "/pages/parent_activity",
        "/pages/brand_equipment",
        std::string("/pages/device_page?watchId=W100200&token=") + kToken,
    };
    // Picks up page files from the folder itself, so a new one is checked without being listed
    // here. Subfolders are not entered; a page inside one is reached only through a link.
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(vqtest::serverFixturesDirectory()) / "pages")) {
        const auto kind = entry.path().extension();
        if (kind == ".html" || kind == ".jhtml")
            pages.push_back("/pages/" + entry.path().filename().string());
    }
    return pages;
}

}

TEST_F(WebPagesTest, EveryPageItsLinksAndEverythingTheyLoadAreServed)
{
    // Pages are visited breadth first. Each entry remembers where it was found, so that a failure
    // can name the page with the bad link.
    std::deque<std::pair<std::string, std::string>> toVisit; // page -> the page linking it
    for (const auto& page : startPages())
        toVisit.emplace_back(page, "the start");
    std::set<std::string> visited;
    std::map<std::string, std::string> loaded; // picture, style sheet or script -> a page naming it
    std::size_t pictures = 0;
    while (!toVisit.empty()) {
        const auto [page, from] = toVisit.front();
        toVisit.pop_front();
        // Repeats are dropped here and not when they are queued, so the queue may hold a page
        // several times but it is fetched once. This is also what ends the walk when pages link to
        // each other.
        if (!visited.insert(page).second)
            continue;
        const auto html = fetch(page, "text/html", from);
        // The failure has already been reported by fetch, and there is nothing to search for
        // links.
        if (!html)
            continue;
        const auto parts = partsOf(*html);
        for (const auto& href : parts.links) {
            const std::string path = pathOn(page, href);
            EXPECT_FALSE(path.empty()) << page << " links away to " << href;
            if (!path.empty())
                toVisit.emplace_back(path, page);
        }
        for (const auto& src : parts.pictures) {
            const std::string path = pathOn(page, src);
            ASSERT_FALSE(path.empty()) << page << " shows a picture of another server: " << src;
            EXPECT_EQ(path.rfind("/zimg/", 0), 0u) << page << ": pictures come from the image route, not " << src;
            // The first page naming a picture claims it, so it is fetched and decoded once. The
            // checks above still run for each mention on each page.
            if (!loaded.emplace(path, page).second)
                continue;
            ++pictures;
            const auto bytes = fetch(path, "image/jpeg", page);
            ASSERT_TRUE(bytes);
            // The type header alone could be right for broken data, so the bytes must also decode
            // as a picture.
            EXPECT_TRUE(platform::Image::decode(std::span(reinterpret_cast<const unsigned char*>(bytes->data()), bytes->size())))
                << path << " on " << page;
        }
        // Inserting and testing in one step means a style sheet shared by many pages is asked for
        // once. The body is not needed, as fetch reports its own failures.
        for (const auto& href : parts.styles)
            if (const auto path = pathOn(page, href); loaded.emplace(path, page).second)
                fetch(path, "text/css", page);
        for (const auto& src : parts.scripts)
            if (const auto path = pathOn(page, src); loaded.emplace(path, page).second)
                fetch(path, "text/javascript", page);
    }
    // Lower bounds for the whole walk: if the tag search found nothing, the loops above would have
    // little to check and would pass without them.
    EXPECT_GE(visited.size(), 25u);
    EXPECT_GE(pictures, 15u);
    EXPECT_TRUE(loaded.count("/pages/pages.css"));
    EXPECT_TRUE(loaded.count("/pages/bridge.js"));
}

TEST_F(WebPagesTest, TheFormsPostsAnswerTheSearchOrTheSavedTemplate)
{
    struct Case {
        std::string path;
        std::string body;
        int status;
        std::string title;
    };
    const std::string archive = std::string("/pages/growth_archive?studentId=20001&outerToken=") + kToken;
    // The status does not tell the refusals apart from success: a missing token gives 403, but an
    // unknown one gives 200 with a page saying the session is over, so the title is compared too.
    // The saved row also shows that an empty story is accepted.
    const std::vector<Case> cases{
        {"/pages/form", "q=%E8%82%B2%E5%84%BF", 200, "搜索结果"},
        {"/pages/form", "form=other", 200, "搜索结果"},
        {archive, "title=%E7%AC%AC%E5%8D%81%E4%BA%8C%E5%91%A8&story=&look=leaves", 200, "模板已保存"},
        {"/pages/growth_archive", "title=x&story=y&look=leaves", 403, "未授权"},
        {"/pages/growth_archive?studentId=20001&outerToken=token-unknown", "title=x", 200, "登录已失效"},
    };
    for (const auto& c : cases) {
        const auto reply = client->Post(c.path, c.body, "application/x-www-form-urlencoded");
        ASSERT_TRUE(reply) << c.path << " " << c.body;
        EXPECT_EQ(reply->status, c.status) << c.path << " " << c.body;
        EXPECT_EQ(titleOf(reply->body), c.title) << c.path << " " << c.body;
    }
}

// A token whose session is over is told to sign in again, as the "/vq/" routes tell it, and
// reaches nothing of the archive: its pages and its save.
TEST_F(WebPagesTest, TheArchiveTellsAnEndedSessionToSignInAgainAndKeepsNothingFromIt)
{
    constexpr const char* kEnded = "token-ended";
    // The token is first handed out and then ended, so the server has known it, unlike
    // "token-unknown" in the last row.
    server->accessTokens().add(kEnded, {{"10001", "王芳", ""}, {"20001", "李小明", ""}});
    server->accessTokens().endSession(kEnded, "10100002");
    // Appends the parameters directly, so the page passed in must already end in "?" or "&".
    const auto of = [](const std::string& page, const std::string& token) { return page + "studentId=20001&outerToken=" + token; };
    struct Case {
        const char* name;
        httplib::Result reply;
    };
    std::vector<Case> cases;
    cases.push_back({"the archive, ended", client->Get(of("/pages/growth_archive?", kEnded))});
    cases.push_back({"the template page, ended", client->Get(of("/pages/pqz_templatepage.html?intercept=true&", kEnded))});
    // Sends a title found nowhere else in this test, so that the last check can look for it in the
    // archive.
    cases.push_back({"a save, ended", client->Post(of("/pages/growth_archive?", kEnded), "title=ended-week&story=s&look=moon",
                                         "application/x-www-form-urlencoded")});
    cases.push_back({"the archive, a token never handed out", client->Get(of("/pages/growth_archive?", "token-unknown"))});
    for (const auto& c : cases) {
        ASSERT_TRUE(c.reply) << c.name;
        EXPECT_EQ(c.reply->status, 200) << c.name;
        EXPECT_EQ(titleOf(c.reply->body), "登录已失效") << c.name;
        EXPECT_NE(c.reply->body.find("登录已失效，请重新登录"), std::string::npos) << c.name;
        // This is the id of an element on the live archive page, so finding it would mean the
        // archive was shown after all.
        EXPECT_EQ(c.reply->body.find("make-template"), std::string::npos) << c.name;
    }
    // Reads the archive of the same child with the live token, after the refused save has been
    // sent.
    const auto live = client->Get(of("/pages/growth_archive?", kToken));
    ASSERT_TRUE(live);
    EXPECT_EQ(titleOf(live->body), "成长档案");
    EXPECT_EQ(live->body.find("ended-week"), std::string::npos) << "the ended session saved nothing";
}

// A device's page carries the session's token too: an ended or unknown one is told to sign in
// again, and the page of the device shows only for a live one.
TEST_F(WebPagesTest, TheDevicePageTellsAnEndedSessionToSignInAgain)
{
    constexpr const char* kEnded = "token-ended";
    server->accessTokens().add(kEnded, {{"10001", "王芳", ""}, {"20001", "李小明", ""}});
    // Ended with a different code from the archive's test, and the page shown is expected to have
    // the same title.
    server->accessTokens().endSession(kEnded, "10100001");
    struct Case {
        const char* name;
        std::string token;
        int status;
        const char* title;
    };
    // Each token text brings its own "&token=", so the row without one leaves the parameter out
    // entirely and gets 403 rather than the sign-in page.
    const std::vector<Case> cases{
        {"ended", std::string("&token=") + kEnded, 200, "登录已失效"},
        {"never handed out", "&token=token-unknown", 200, "登录已失效"},
        {"no token", "", 403, "未授权"},
        {"live", std::string("&token=") + kToken, 200, "设备详情"},
    };
    for (const auto& c : cases) {
        const auto reply = client->Get("/pages/device_page?watchId=W100200&studentId=20001" + c.token);
        ASSERT_TRUE(reply) << c.name;
        EXPECT_EQ(reply->status, c.status) << c.name;
        EXPECT_EQ(titleOf(reply->body), c.title) << c.name;
        // Compares two truths, so one line demands the device's id on the live page and its
        // absence on the others. The name is made a string because comparing two char pointers
        // would compare addresses.
        EXPECT_EQ(reply->body.find("W100200") != std::string::npos, std::string(c.name) == "live")
            << c.name << ": only a live session reads the device";
    }
}

TEST_F(WebPagesTest, OnlyThePagesFolderIsServedAndAMissingFileIsNotFound)
{
    // "%2F" is an escaped slash, so once decoded the first path climbs out of the pages folder.
    // The second asks for a JSON file under "/pages/", and the last two have the endings of served
    // files but do not exist.
    for (const char* path : {"/pages/..%2Fpictures.json", "/pages/pictures.json", "/pages/nowhere.html", "/pages/nowhere.css"}) {
        const auto reply = client->Get(path);
        ASSERT_TRUE(reply) << path;
        EXPECT_EQ(reply->status, 404) << path;
    }
}

TEST_F(WebPagesTest, ThePagesCarryTheElementsTheirScreensTestsReach)
{
    struct Case {
        std::string page;
        std::string title;
        // Looked for as the exact text id="...", so the pages must write these attributes with
        // double quotes.
        std::vector<std::string> ids;
    };
    // "/pages/discover" and "/pages/discover.html" are separate rows because they are expected to
    // carry different elements under the same title.
    const std::vector<Case> cases{
        {"/pages/package_payment?current_user_id=10001", "会员业务", {"order", "answer", "link-demo"}},
        {"/pages/script-title.html", "正在加载", {"heading"}},
        {std::string("/pages/pqz_templatepage.html?intercept=true&studentId=20001&outerToken=") + kToken, "成长模板",
            {"template-form", "template-title", "template-story", "template-save", "link-archive"}},
        {std::string("/pages/growth_archive?studentId=20001&outerToken=") + kToken, "成长档案", {"make-template"}},
        {"/pages/discover.html", "发现", {"q", "search", "link-2024", "link-long-article"}},
        {"/pages/long-article.html", "幼儿一日生活指南", {"top", "part-12", "end"}},
        {"/pages/discover", "发现", {"article-3101"}},
        {"/pages/articles/3101.jhtml", "春季幼儿护理小贴士", {"cover"}},
    };
    for (const auto& c : cases) {
        const auto html = fetch(c.page, "text/html", "the table");
        ASSERT_TRUE(html) << c.page;
        EXPECT_EQ(titleOf(*html), c.title) << c.page;
        for (const auto& id : c.ids)
            EXPECT_NE(html->find("id=\"" + id + "\""), std::string::npos) << c.page << " has no #" << id;
    }
}

namespace {

TEST_F(WebPagesTest, TheDiscoverPageShowsNoneOfTheFamilysDetailsItIsAddressedWith)
{
    // The values are distinctive enough that finding one in the page means it was copied from the
    // address.
    const std::vector<std::pair<std::string, std::string>> details{{"parentName", "王芳"}, {"parentPhone", "13800138000"},
        {"parentBirthday", "1990-05-06"}, {"parentAddress", "朝阳路8号"}, {"studentName", "李小明"},
        {"studentBirthday", "2021-03-04"}, {"access_token", "token-secret-1"}, {"parentId", "p-10001"}};
    // httplib keeps parameters in a multimap, which can be filled from the pairs; they are
    // percent-encoded when appended to the path.
    httplib::Params query(details.begin(), details.end());
    const auto html = fetch(httplib::append_query_params("/pages/discover", query), "text/html", "the test");
    ASSERT_TRUE(html);
    // Shows that the real article list was served. An empty or wrong page would pass the checks
    // for absent details without proving anything.
    EXPECT_NE(html->find("article-3101"), std::string::npos);
    for (const auto& [key, value] : details)
        EXPECT_EQ(html->find(value), std::string::npos) << key << " is on the page";
}

}
