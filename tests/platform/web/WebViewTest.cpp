#include "platform/foundation/Sandbox.h"
#include "platform/render/ViewRenderer.h"
#include "platform/ui/WebEngineHeadless.h"
#include "platform/ui/WebView.h"
#include "platform/ui/WebViewProgress.h"
#include "tests/support/StandInServer.h"

#include <optional>
#include <vector>

using namespace platform;
using namespace platform::ui;

namespace {

struct Recorder : WebViewDelegate {
    bool webViewShouldStartLoad(WebView&, const HttpRequest& request, WebNavigationType type) override
    {
        asked.emplace_back(request.url, type);
        return allow;
    }
    void webViewDidStartLoad(WebView&) override { ++started; }
    void webViewDidFinishLoad(WebView&) override { ++finished; }
    void webViewDidFailLoad(WebView&, const WebError& error) override { failures.push_back(error); }

    bool allow = true;
    std::vector<std::pair<std::string, WebNavigationType>> asked;
    int started = 0;
    int finished = 0;
    std::vector<WebError> failures;
};

class WebViewTest : public vqtest::StandInServerTest {
protected:
    void SetUp() override
    {
        StandInServerTest::SetUp();
        // The fallback engine of a machine without a display.
        webView = WebView::make(Rect{0, 0, 320, 480}, std::make_unique<WebEngineHeadless>());
        webView->setDelegate(&recorder);
    }

    void load(const std::string& url, double timeoutSeconds = HttpRequest::kDefaultTimeoutSeconds)
    {
        HttpRequest request;
        request.url = url;
        request.timeoutSeconds = timeoutSeconds;
        webView->loadRequest(request);
        settle();
    }

    void settle()
    {
        loop().runUntil([&] { return !webView->isLoading(); });
    }

    WebEngineHeadless& engine() { return static_cast<WebEngineHeadless&>(webView->engine()); }

    Recorder recorder;
    std::shared_ptr<WebView> webView;
};

TEST_F(WebViewTest, PageLoadReportsProgressTitleAndLinks)
{
    servePage("/web/a.html",
              "<html><head><TITLE> Class &amp; news\n</TITLE></head><body>"
              "<a href=\"b.html\">b</a><a class=x href='/web/c.html'>c</a><a name=top>no link</a></body></html>");
    WebViewProgress proxy;
    proxy.attach(*webView);
    std::vector<double> estimates;
    proxy.setProgressHandler([&](double value) { estimates.push_back(value); });

    HttpRequest request;
    request.url = server->url("/web/a.html");
    request.setHeader("X-Child", "7");
    webView->loadRequest(request);
    EXPECT_TRUE(webView->isLoading());
    settle();

    EXPECT_EQ(recorder.started, 1);
    EXPECT_EQ(recorder.finished, 1);
    EXPECT_TRUE(recorder.failures.empty());
    EXPECT_EQ(webView->url(), request.url);
    EXPECT_EQ(webView->pageTitle(), "Class & news");
    EXPECT_EQ(webView->evaluateScript(" document.title; "), "Class & news");
    EXPECT_EQ(webView->evaluateScript("alert(1)"), "");
    EXPECT_EQ(engine().links(), (std::vector<std::string>{"b.html", "/web/c.html"}));
    ASSERT_FALSE(estimates.empty());
    EXPECT_EQ(estimates.front(), WebViewProgress::kInitialProgress);
    EXPECT_EQ(estimates.back(), 1.0);
    for (std::size_t i = 1; i < estimates.size(); ++i)
        EXPECT_GE(estimates[i], estimates[i - 1]);
    const auto entries = server->requestLog().entriesFor("/web/a.html");
    ASSERT_EQ(entries.size(), 1u);
}

TEST_F(WebViewTest, HistoryGoesBackAndForwardAndLinksAskFirst)
{
    servePage("/web/a.html", "<title>A</title><a href=\"b.html\">b</a>");
    servePage("/web/b.html", "<title>B</title><a href=\"http://127.0.0.1:1/\">away</a>");
    load(server->url("/web/a.html"));
    EXPECT_FALSE(webView->canGoBack());
    ASSERT_TRUE(engine().followLink(std::string("b.html")));
    settle();
    EXPECT_EQ(webView->pageTitle(), "B");
    EXPECT_EQ(webView->url(), server->url("/web/b.html"));
    ASSERT_EQ(recorder.asked.size(), 2u);
    EXPECT_EQ(recorder.asked[1].second, WebNavigationType::LinkClicked);
    EXPECT_TRUE(webView->canGoBack());
    EXPECT_FALSE(webView->canGoForward());

    webView->goBack();
    settle();
    EXPECT_EQ(webView->pageTitle(), "A");
    EXPECT_FALSE(webView->canGoBack());
    EXPECT_TRUE(webView->canGoForward());
    webView->reload();
    settle();
    EXPECT_EQ(recorder.asked.back().second, WebNavigationType::Reload);
    EXPECT_TRUE(webView->canGoForward());
    webView->goForward();
    settle();
    EXPECT_EQ(webView->pageTitle(), "B");
    EXPECT_FALSE(webView->canGoForward());

    // A refused navigation changes nothing.
    recorder.allow = false;
    const int started = recorder.started;
    EXPECT_TRUE(engine().followLink(std::size_t{0}));
    EXPECT_FALSE(webView->isLoading());
    EXPECT_EQ(recorder.started, started);
    EXPECT_EQ(webView->pageTitle(), "B");
    EXPECT_FALSE(engine().followLink(std::size_t{5}));
    EXPECT_FALSE(engine().followLink(std::string("nowhere.html")));
}

TEST_F(WebViewTest, ShouldStartLoadFalseStopsTheLoadBeforeAnyRequest)
{
    servePage("/web/a.html", "<title>A</title>");
    recorder.allow = false;
    load(server->url("/web/a.html"));
    EXPECT_EQ(recorder.asked.size(), 1u);
    EXPECT_EQ(recorder.asked[0].second, WebNavigationType::Other);
    EXPECT_EQ(recorder.started, 0);
    EXPECT_TRUE(server->requestLog().entriesFor("/web/a.html").empty());
    EXPECT_EQ(webView->url(), "");
}

TEST_F(WebViewTest, FailuresReportTheirCodes)
{
    servePage("/web/missing.html", "<title>Not found</title>", 404);
    vq::server::ForcedReply hold;
    hold.neverAnswer = true;
    server->forceReply("/web/slow.html", hold);

    struct Case {
        std::string url;
        double timeout;
        int code;
        long status;
    };
    const Case cases[] = {
        {server->url("/web/missing.html"), 60, WebError::kBadServerResponse, 404},
        {"http://127.0.0.1:1/", 60, WebError::kCannotConnectToHost, 0},
        {server->url("/web/slow.html"), 0.3, WebError::kTimedOut, 0},
        {"file:///etc/passwd", 60, WebError::kNoPermissionsToReadFile, 0},
        {"file://" + (Sandbox::bundle() / ".." / "CMakeLists.txt").string(), 60, WebError::kNoPermissionsToReadFile, 0},
        {"file://" + (Sandbox::bundle() / "pages" / "missing.html").string(), 60, WebError::kFileDoesNotExist, 0},
        {"javascript:alert(1)", 60, WebError::kUnsupportedURL, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        recorder.failures.clear();
        load(c.url, c.timeout);
        ASSERT_EQ(recorder.failures.size(), 1u);
        EXPECT_EQ(recorder.failures[0].code, c.code);
        EXPECT_EQ(recorder.failures[0].status, c.status);
        EXPECT_EQ(webView->url(), "") << "a failed page is not shown";
    }
    EXPECT_EQ(recorder.finished, 0);
    EXPECT_FALSE(webView->canGoBack());
}

TEST_F(WebViewTest, FilePagesOpenFromInsideTheBundle)
{
    const std::string terms = "file://" + (Sandbox::bundle() / "pages" / "service-provision.html").string();
    load(terms);
    EXPECT_TRUE(recorder.failures.empty());
    EXPECT_EQ(recorder.finished, 1);
    EXPECT_EQ(webView->url(), terms);
    EXPECT_EQ(webView->pageTitle(), "服务条款");
}

TEST_F(WebViewTest, StopAndANewLoadCancelTheLoadInFlight)
{
    vq::server::ForcedReply hold;
    hold.neverAnswer = true;
    server->forceReply("/web/slow.html", hold);
    HttpRequest slow;
    slow.url = server->url("/web/slow.html");
    webView->loadRequest(slow);
    loop().runUntil([&] { return server->requestLog().entriesFor("/web/slow.html").size() == 1; });
    webView->stopLoading();
    ASSERT_EQ(recorder.failures.size(), 1u);
    EXPECT_EQ(recorder.failures[0].code, WebError::kCancelled);

    webView->loadRequest(slow);
    HttpRequest blank;
    blank.url = "about:blank";
    webView->loadRequest(blank);
    ASSERT_EQ(recorder.failures.size(), 2u);
    EXPECT_EQ(recorder.failures[1].code, WebError::kCancelled);
    settle();
    EXPECT_TRUE(loop().runUntilIdle());
    EXPECT_EQ(recorder.failures.size(), 2u) << "the cancelled fetch reports nothing more";
    EXPECT_EQ(recorder.finished, 1);
    EXPECT_EQ(webView->url(), "about:blank");
    EXPECT_EQ(webView->pageTitle(), "");
}

TEST_F(WebViewTest, BridgeHandlerReceivesTheDataAndAnswers)
{
    std::string received;
    webView->bridge().registerHandler("getUserInfo", [&](const std::string& data, WebViewBridge::ResponseCallback respond) {
        received = data;
        respond("{\"name\":\"Mia\"}");
    });
    std::optional<std::string> answer;
    EXPECT_TRUE(engine().callHandler("getUserInfo", "{\"id\":3}", [&](const std::string& reply) { answer = reply; }));
    EXPECT_EQ(received, "{\"id\":3}");
    EXPECT_EQ(answer, "{\"name\":\"Mia\"}");
    EXPECT_TRUE(engine().callHandler("getUserInfo", "", {})) << "no callback: the answer is dropped";

    answer.reset();
    EXPECT_FALSE(engine().callHandler("unknown", "x", [&](const std::string& reply) { answer = reply; }));
    EXPECT_FALSE(answer);
    webView->bridge().removeHandler("getUserInfo");
    EXPECT_FALSE(engine().callHandler("getUserInfo", "x", {}));
}

TEST_F(WebViewTest, PaintsTheLoadedPageInsideItsMargins)
{
    webView->setBackgroundColor(Color::white());
    // Non-white pixels inside an area of the rendered view (scale 1).
    auto ink = [&](Rect area) {
        const auto image = ViewRenderer::render(*webView, 1);
        int count = 0;
        for (int y = int(area.minY()); y < int(area.maxY()); ++y)
            for (int x = int(area.minX()); x < int(area.maxX()); ++x) {
                const Color c = image->pixel(x, y);
                count += c.red + c.green + c.blue < 2.9 ? 1 : 0;
            }
        return count;
    };
    const Rect page{0, 0, 320, 480};
    const Rect margin{0, 0, 320, 10};

    load("about:blank");
    EXPECT_EQ(ink(page), 0);

    servePage("/web/page.html", "<h1>成长档案</h1><p>Every week the class writes what the children did.</p>");
    load(server->url("/web/page.html"));
    ASSERT_EQ(webView->pageBlocks().size(), 2u);
    EXPECT_GT(ink({12, 12, 296, 40}), 200);
    EXPECT_GT(ink({12, 50, 296, 60}), 200);
    EXPECT_EQ(ink(margin), 0);
    EXPECT_EQ(ink({0, 0, 10, 480}), 0);
    EXPECT_EQ(ink({310, 0, 10, 480}), 0);
}

}
