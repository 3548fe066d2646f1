#include "tests/platform/web/BrowserEngineFixture.h"

#include "platform/display/SessionBus.h"
#include "platform/foundation/Clock.h"
#include "platform/ui/WebViewProgress.h"
#include "tests/support/ClosedPort.h"
#include "tests/support/DesktopProcess.h"
#include "tests/support/EditingKeys.h"
#include "tests/support/StandardError.h"

#include <cstdlib>

using namespace platform;
using namespace platform::ui;
using vqtest::BrowserEngineTest;
using vqtest::closedPort;

namespace {

// A page laid out in fixed places, in CSS pixels (= points).
constexpr const char* kButtonPage = R"HTML(<!doctype html><html><head><title>Member</title>
<style>body{margin:0} #pay{position:absolute;left:20px;top:100px;width:200px;height:60px;background:#0000ff;border:0;-webkit-appearance:none}
#name{position:absolute;left:20px;top:200px;width:200px;height:40px;font-size:20px;background:#0000ff;color:#fff}</style></head><body>
<button id="pay" onclick="WebViewJavascriptBridge.callHandler('memberBusinessOrder', {plan: 'year'}, function (answer) {
  document.getElementById('answer').textContent = answer; })">pay</button>
<input id="name" type="text"><p id="answer" style="position:absolute;top:300px"></p></body></html>)HTML";

}

TEST_F(BrowserEngineTest, PageLoadReportsProgressAndTheTitleItsScriptSets)
{
    servePage("/web/title.html", "<title>Before</title><script>addEventListener('load', function () { document.title = '脚本标题'; });</script><p>x</p>");
    WebViewProgress proxy;
    proxy.attach(*webView);
    std::vector<double> estimates;
    proxy.setProgressHandler([&](double value) { estimates.push_back(value); });

    load(server->url("/web/title.html"));

    EXPECT_EQ(recorder.started, 1);
    EXPECT_EQ(recorder.finished, 1);
    EXPECT_TRUE(recorder.failures.empty());
    EXPECT_EQ(webView->url(), server->url("/web/title.html"));
    EXPECT_EQ(recorder.titlesAtFinish, std::vector<std::string>{"脚本标题"}) << "the screen read a title the page had left";
    EXPECT_EQ(webView->pageTitle(), "脚本标题");
    EXPECT_EQ(page("document.title"), "脚本标题");
    EXPECT_EQ(page("1 + 2"), "3");
    ASSERT_GE(estimates.size(), 2u);
    EXPECT_EQ(estimates.back(), 1.0);
    for (std::size_t i = 1; i < estimates.size(); ++i)
        EXPECT_GE(estimates[i], estimates[i - 1]);
}

// The screen reads the page's title when the load ends: the one the page has then, however the
// page set it (its head, a script while it was read, its load handler), and none when it has none.
TEST_F(BrowserEngineTest, TheTitleAtTheLoadsEndIsThePagesOwn)
{
    struct Row {
        const char* html;
        const char* title;
    };
    const Row rows[] = {
        {"<title>园所通知</title><p>x</p>", "园所通知"},
        {"<script>document.title = '读到这里';</script><p>x</p>", "读到这里"},
        {"<title>Before</title><script>addEventListener('load', function () { document.title = 'After'; });</script>", "After"},
        {"<p>no title</p>", ""},
    };
    int at = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.html);
        const std::string path = "/web/titled" + std::to_string(at++) + ".html";
        servePage(path, row.html);
        recorder.titlesAtFinish.clear();
        load(server->url(path));
        EXPECT_EQ(recorder.titlesAtFinish, std::vector<std::string>{row.title});
    }
}

// A screen that waits for its page to stop loading must not find it idle before the load began.
TEST_F(BrowserEngineTest, ALoadIsUnderWayFromItsRequestUntilItEnds)
{
    servePage("/web/a.html", "<title>A</title>");
    HttpRequest request;
    request.url = server->url("/web/a.html");
    webView->loadRequest(request);
    EXPECT_TRUE(webView->isLoading());
    ASSERT_TRUE(waitFor([&] { return !webView->isLoading(); }));
    EXPECT_EQ(recorder.finished, 1);
    EXPECT_EQ(webView->pageTitle(), "A");
}

TEST_F(BrowserEngineTest, ButtonPressedThroughTheWindowCallsTheHandlerAndThePageShowsItsAnswer)
{
    servePage("/web/member.html", kButtonPage);
    std::vector<std::string> calls;
    webView->bridge().registerHandler("memberBusinessOrder", [&](const std::string& data, WebViewBridge::ResponseCallback answer) {
        calls.push_back(data);
        answer("已下单");
    });
    load(server->url("/web/member.html"));
    // A parent clicks what the page shows.
    ASSERT_TRUE(shown({30, 105}));

    click({120, 130});

    ASSERT_TRUE(waitFor([&] { return page("document.getElementById('answer').textContent") == "已下单"; }));
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], R"({"plan":"year"})");
}

TEST_F(BrowserEngineTest, AnUnregisteredHandlerIsDroppedAndThePageGoesOn)
{
    servePage("/web/unknown.html", "<script>var failed = false; WebViewJavascriptBridge.callHandler('openEverything', 'x', function () { document.title = 'answered'; });"
                                   "document.title = 'ran';</script>");
    load(server->url("/web/unknown.html"));
    EXPECT_EQ(webView->pageTitle(), "ran");
    // The page's own script cannot reach anything else, not even the bridge's channel: calls go
    // through the bridge's relay in the client's world.
    EXPECT_EQ(page("typeof (window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.memberBusinessOrder)"), "undefined");
    EXPECT_EQ(page("typeof (window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.vaxiqoBridge)"), "undefined");
}

TEST_F(BrowserEngineTest, TappedLinksAskTheScreenWithTheirTypeAndARefusalKeepsThePage)
{
    servePage("/web/a.html", "<style>body{margin:0} a{display:block;height:80px;font-size:30px}</style><title>A</title><a href=\"b.html\">to b</a>");
    servePage("/web/b.html", "<title>B</title><form action=\"a.html\"><input type=submit id=go></form>");
    load(server->url("/web/a.html"));
    ASSERT_EQ(recorder.asked.size(), 1u);
    EXPECT_EQ(recorder.asked[0].second, WebNavigationType::Other);

    recorder.allow = false;
    click({40, 30});
    ASSERT_TRUE(waitFor([&] { return recorder.asked.size() == 2; }));
    EXPECT_EQ(recorder.asked[1], std::make_pair(server->url("/web/b.html"), WebNavigationType::LinkClicked));
    loop().runUntil([] { return false; }, 0.3);
    EXPECT_EQ(webView->url(), server->url("/web/a.html"));
    EXPECT_EQ(recorder.finished, 1);

    recorder.allow = true;
    click({40, 30});
    ASSERT_TRUE(waitFor([&] { return recorder.finished == 2; }));
    EXPECT_EQ(webView->pageTitle(), "B");
    EXPECT_TRUE(webView->canGoBack());

    page("document.getElementById('go').click()");
    ASSERT_TRUE(waitFor([&] { return recorder.finished == 3; }));
    EXPECT_EQ(recorder.asked.back().second, WebNavigationType::FormSubmitted);
    EXPECT_EQ(webView->pageTitle(), "A");

    webView->goBack();
    ASSERT_TRUE(waitFor([&] { return recorder.finished == 4; }));
    EXPECT_EQ(webView->pageTitle(), "B");
    EXPECT_EQ(recorder.asked.back().second, WebNavigationType::BackForward);
    EXPECT_TRUE(webView->canGoForward());
    webView->goForward();
    ASSERT_TRUE(waitFor([&] { return recorder.finished == 5; }));
    EXPECT_EQ(webView->pageTitle(), "A");
}

TEST_F(BrowserEngineTest, FailuresReportTheirCodes)
{
    servePage("/web/missing.html", "<title>Not here</title>", 404);
    load(server->url("/web/missing.html"));
    ASSERT_EQ(recorder.failures.size(), 1u);
    EXPECT_EQ(recorder.failures[0].code, WebError::kBadServerResponse);
    EXPECT_EQ(recorder.failures[0].status, 404);

    load("http://127.0.0.1:" + std::to_string(closedPort()) + "/refused.html");
    ASSERT_EQ(recorder.failures.size(), 2u);
    EXPECT_EQ(recorder.failures[1].code, WebError::kCannotConnectToHost);

    vq::server::ForcedReply never;
    never.neverAnswer = true;
    never.contentType = "text/html";
    server->forceReply("/web/slow.html", never);
    HttpRequest request;
    request.url = server->url("/web/slow.html");
    request.timeoutSeconds = 15;
    webView->loadRequest(request);
    ASSERT_TRUE(waitFor([&] { return recorder.started == 3; }));
    clock->advance(16);
    ASSERT_TRUE(waitFor([&] { return recorder.failures.size() == 3; }));
    EXPECT_EQ(recorder.failures[2].code, WebError::kTimedOut);
    server->clearForcedReply("/web/slow.html");
    loop().runUntil([] { return false; }, 0.3);
    EXPECT_EQ(recorder.failures.size(), 3u) << "the ended load reports no cancellation of its own";
}

TEST_F(BrowserEngineTest, RefusedAddressesNeverLoad)
{
    for (const std::string url : {"javascript:document.title='x'", "file:///etc/passwd", "ftp://127.0.0.1/x", "data:text/html,<p>x"}) {
        SCOPED_TRACE(url);
        const auto failures = recorder.failures.size();
        HttpRequest request;
        request.url = url;
        webView->loadRequest(request);
        EXPECT_EQ(recorder.failures.size(), failures + 1);
    }
    EXPECT_EQ(recorder.started, 0);
    load("about:blank");
    EXPECT_EQ(recorder.finished, 1);
}

TEST_F(BrowserEngineTest, ThePagesPicturePaintsWhereThePagePutsIt)
{
    // A 10 x 10 solid red PNG.
    static const unsigned char kRedPng[] = {0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00, 0x00, 0x0a,
        0x00, 0x00, 0x00, 0x0a, 0x08, 0x02, 0x00, 0x00, 0x00, 0x02, 0x50, 0x58, 0xea, 0x00, 0x00, 0x00, 0x12, 0x49, 0x44, 0x41, 0x54, 0x78, 0xda, 0x63,
        0xf8, 0xcf, 0xc0, 0x80, 0x07, 0x31, 0x8c, 0x4a, 0x63, 0x01, 0x00, 0x41, 0x3e, 0x63, 0x9d, 0xe4, 0x1d, 0xd1, 0xf5, 0x00, 0x00, 0x00, 0x00, 0x49,
        0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
    vq::server::ForcedReply picture;
    picture.body.assign(reinterpret_cast<const char*>(kRedPng), sizeof kRedPng);
    picture.contentType = "image/png";
    server->forceReply("/web/red.png", picture);
    servePage("/web/picture.html", "<style>body{margin:0;background:#fff} img{position:absolute;left:100px;top:150px;width:80px;height:60px}</style>"
                                   "<img id=p src=\"red.png\" onload=\"document.title='shown'\">");
    load(server->url("/web/picture.html"));
    ASSERT_TRUE(waitFor([&] { return webView->pageTitle() == "shown"; }));

    ASSERT_TRUE(waitFor([&] {
        auto image = paintedWindow();
        const Color inside = image->pixel(140 * 2, 180 * 2);
        return inside.red > 0.9 && inside.green < 0.1 && inside.blue < 0.1;
    }));
    auto image = paintedWindow();
    const Color outside = image->pixel(60 * 2, 180 * 2);
    EXPECT_GT(outside.green, 0.9) << "white beside the picture";
}

TEST_F(BrowserEngineTest, TypedAndComposedChineseArrivesInThePagesField)
{
    servePage("/web/member.html", kButtonPage);
    load(server->url("/web/member.html"));
    ASSERT_TRUE(shown({210, 205}));
    click({120, 220});
    ASSERT_TRUE(waitFor([&] { return page("document.activeElement.id") == "name"; }));

    input->composition("zhong");
    input->text("中文");
    input->text("ok");
    ASSERT_TRUE(waitFor([&] { return page("document.getElementById('name').value") == "中文ok"; }));
    input->key(vqtest::keys::kBackspace);
    EXPECT_TRUE(waitFor([&] { return page("document.getElementById('name').value") == "中文o"; }));
}

TEST_F(BrowserEngineTest, TheWheelScrollsALongArticle)
{
    std::string article = "<title>Long</title>";
    for (int i = 0; i < 200; ++i)
        article += "<p>第" + std::to_string(i) + "段</p>";
    servePage("/web/long.html", article);
    load(server->url("/web/long.html"));
    EXPECT_EQ(page("String(window.scrollY)"), "0");
    input->wheel({160, 240}, {0, -3});
    EXPECT_TRUE(waitFor([&] { return page("String(window.scrollY > 100)") == "true"; }));
}

TEST_F(BrowserEngineTest, ACrashedWebProcessIsAFailedLoad)
{
    servePage("/web/a.html", "<title>A</title>");
    load(server->url("/web/a.html"));
    ASSERT_FALSE(vqtest::killWebProcesses().empty());
    ASSERT_TRUE(waitFor([&] { return !recorder.failures.empty(); }));
    EXPECT_EQ(recorder.failures.back().code, WebError::kNetworkConnectionLost);

    webView->reload();
    ASSERT_TRUE(waitFor([&] { return recorder.finished == 2; }));
    EXPECT_EQ(webView->pageTitle(), "A");
}

// With no session bus there is no accessibility bus either: the web process is told so, and says
// nothing about it for each page.
TEST_F(BrowserEngineTest, AWebProcessWithNoAccessibilityBusLogsNothingAboutIt)
{
    const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (!bus || std::string_view(bus) != platform::display::kNoSessionBus)
        GTEST_SKIP() << "this machine has a session bus";
    servePage("/web/quiet.html", "<title>Quiet</title><p>quiet</p>");
    const auto logged = vqtest::standardErrorWhile([&] {
        load(server->url("/web/quiet.html"));
        EXPECT_EQ(recorder.finished, 1);
    });
    EXPECT_EQ(logged.find("a11y"), std::string::npos) << logged;
}
