/*
 * Loads pages on the browser engine and checks what the web view asks its delegate, what it
 * reports and what reaches the server. The recorder collects questions, finishes and failures,
 * while the server's request log shows from the other side whether a request was sent. Most
 * results arrive on the run loop, so tests wait for a recorded count or a title before reading on.
 * To show that something does not happen, they turn the loop for 0.3 seconds on a condition that
 * never holds and then check the counts.
 */
#include "platform/foundation/Sandbox.h"
#include "platform/ui/WebViewProgress.h"
#include "platform/web/WebEngineWithoutDisplay.h"
#include "tests/platform/web/BrowserEngineFixture.h"
#include "tests/support/DesktopProcess.h"

#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

using namespace platform;
using namespace platform::ui;
using vqtest::BrowserEngineTest;
using vqtest::WebLoadRecorder;

namespace {

// The web view's own side of a load on the browser engine: what it asks, reports and sends.
using WebViewTest = BrowserEngineTest;

TEST_F(WebViewTest, TheRequestCarriesItsHeadersAndTheTitleIsTheOneThePageShows)
{
    // The title has upper case tags, an entity, a leading space and a line break at its end, so
    // the expected text shows it parsed, decoded and trimmed.
    servePage("/web/a.html", "<html><head><TITLE> Class &amp; news\n</TITLE></head><body><p>news</p></body></html>");
    WebViewProgress proxy;
    // The progress object listens beside the recorder: the start and the finish are still counted
    // there after it is attached.
    proxy.attach(*webView);
    std::vector<double> estimates;
    proxy.setProgressHandler([&](double value) { estimates.push_back(value); });

    HttpRequest request;
    request.url = server->url("/web/a.html");
    request.setHeader("X-Child", "7");
    webView->loadRequest(request);
    ASSERT_TRUE(waitFor([&] { return recorder.finished == 1; }));

    EXPECT_EQ(recorder.started, 1);
    EXPECT_TRUE(recorder.failures.empty());
    EXPECT_EQ(webView->pageTitle(), "Class & news");
    ASSERT_FALSE(estimates.empty());
    EXPECT_EQ(estimates.front(), WebViewProgress::kInitialProgress);
    EXPECT_EQ(estimates.back(), 1.0);
    const auto entries = server->requestLog().entriesFor("/web/a.html");
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].headerValue("X-Child"), "7");
}

TEST_F(WebViewTest, ShouldStartLoadFalseStopsTheLoadBeforeAnyRequest)
{
    servePage("/web/a.html", "<title>A</title>");
    recorder.allow = false;
    HttpRequest request;
    request.url = server->url("/web/a.html");
    webView->loadRequest(request);
    // The refusal takes effect inside the load call, before the loop turns. The wait after it
    // gives a stray request time to reach the server's log.
    EXPECT_FALSE(webView->isLoading());
    loop().runUntil([] { return false; }, 0.3);
    ASSERT_EQ(recorder.asked.size(), 1u);
    EXPECT_EQ(recorder.asked[0].second, WebNavigationType::Other);
    EXPECT_EQ(recorder.started, 0);
    EXPECT_TRUE(server->requestLog().entriesFor("/web/a.html").empty());
    EXPECT_EQ(webView->url(), "");
}

TEST_F(WebViewTest, ReloadAsksAgainAsAReload)
{
    servePage("/web/a.html", "<title>A</title>");
    load(server->url("/web/a.html"));
    webView->reload();
    ASSERT_TRUE(waitFor([&] { return recorder.finished == 2; }));
    ASSERT_EQ(recorder.asked.size(), 2u);
    // The first entry is the question of the plain load. The reload asks again with the same
    // address but its own type, and two requests in the log show that the page was fetched again.
    EXPECT_EQ(recorder.asked[1], std::make_pair(server->url("/web/a.html"), WebNavigationType::Reload));
    EXPECT_EQ(server->requestLog().entriesFor("/web/a.html").size(), 2u);
}

// The first two addresses name files outside the bundle, the second by climbing out of it with a
// parent step. The third stays inside but names no file, so it gets a different code, and the last
// fails for its scheme.
TEST_F(WebViewTest, AddressesOutsideTheClientsPagesFailWithTheirCodes)
{
    struct Case {
        std::string url;
        int code;
    };
    const Case cases[] = {
        {"file:///etc/passwd", WebError::kNoPermissionsToReadFile},
        {"file://" + (Sandbox::bundle() / ".." / "CMakeLists.txt").string(), WebError::kNoPermissionsToReadFile},
        {"file://" + (Sandbox::bundle() / "pages" / "missing.html").string(), WebError::kFileDoesNotExist},
        {"javascript:alert(1)", WebError::kUnsupportedURL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        // The recorder is shared by all cases, and the check below expects exactly one failure
        // from this load.
        recorder.failures.clear();
        load(c.url);
        ASSERT_EQ(recorder.failures.size(), 1u);
        EXPECT_EQ(recorder.failures[0].code, c.code);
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
    // A file inside the bundle finishes like a served page, and its address is reported unchanged.
    EXPECT_EQ(webView->url(), terms);
    EXPECT_EQ(webView->pageTitle(), "服务条款");
}

TEST_F(WebViewTest, StopAndANewLoadCancelTheLoadInFlight)
{
    vq::server::ForcedReply hold;
    hold.neverAnswer = true;
    hold.contentType = "text/html";
    server->forceReply("/web/slow.html", hold);
    HttpRequest slow;
    slow.url = server->url("/web/slow.html");
    webView->loadRequest(slow);
    // Waiting for the log entry makes sure the request is out before it is stopped. The reply is
    // held back for good, so the load cannot end by itself first.
    ASSERT_TRUE(waitFor([&] { return server->requestLog().entriesFor("/web/slow.html").size() == 1; }));
    webView->stopLoading();
    ASSERT_TRUE(waitFor([&] { return recorder.failures.size() == 1; }));
    EXPECT_EQ(recorder.failures[0].code, WebError::kCancelled);
    ASSERT_TRUE(waitFor([&] { return !webView->isLoading(); }));

    webView->loadRequest(slow);
    // The second entry belongs to the second attempt, so that load is in flight when the blank
    // page replaces it.
    ASSERT_TRUE(waitFor([&] { return server->requestLog().entriesFor("/web/slow.html").size() == 2; }));
    // The cancelled load's failure comes first, then the new page's end: waited for both.
    HttpRequest blank;
    blank.url = "about:blank";
    webView->loadRequest(blank);
    ASSERT_TRUE(waitFor([&] { return recorder.finished == 1; }));
    ASSERT_EQ(recorder.failures.size(), 2u);
    EXPECT_EQ(recorder.failures[1].code, WebError::kCancelled);
    loop().runUntil([] { return false; }, 0.3);
    EXPECT_EQ(recorder.failures.size(), 2u) << "the cancelled load reports nothing more";
    EXPECT_EQ(recorder.finished, 1);
    EXPECT_EQ(webView->url(), "about:blank");
    EXPECT_EQ(webView->pageTitle(), "");
    server->clearForcedReply("/web/slow.html");
}

TEST_F(WebViewTest, TheBridgeAnswersThePageUntilItsHandlerIsRemoved)
{
    // The page asks on load and shows the answer, or that none came, in its title.
    servePage("/web/ask.html", "<title>asking</title><script>WebViewJavascriptBridge.callHandler('getUserInfo', {id: 3}, "
                               "function (answer) { document.title = answer; });</script>");
    std::vector<std::string> received;
    webView->bridge().registerHandler("getUserInfo", [&](const std::string& data, WebViewBridge::ResponseCallback respond) {
        received.push_back(data);
        respond("Mia");
    });
    load(server->url("/web/ask.html"));
    ASSERT_TRUE(waitFor([&] { return webView->pageTitle() == "Mia"; }));
    // The page's object {id: 3} reaches the handler as JSON text, with its key quoted and no
    // spaces.
    EXPECT_EQ(received, (std::vector<std::string>{R"({"id":3})"}));

    webView->bridge().removeHandler("getUserInfo");
    webView->reload();
    ASSERT_TRUE(waitFor([&] { return recorder.finished == 2; }));
    // The page's finish does not show that its script's call has been dealt with, so the loop runs
    // on to let a late answer change the title.
    loop().runUntil([] { return false; }, 0.3);
    EXPECT_EQ(webView->pageTitle(), "asking");
    EXPECT_EQ(received.size(), 1u);
}

// A script's answer comes on the run loop; a web view that is gone before it gets none.
TEST_F(WebViewTest, ScriptAnswersComeLaterAndNeverToAViewThatIsGone)
{
    load("about:blank");
    std::optional<std::string> answer;
    webView->evaluateScript("6 * 7", [&](const std::string& text) { answer = text; });
    EXPECT_FALSE(answer) << "not answered while the caller still runs";
    ASSERT_TRUE(waitFor([&] { return answer.has_value(); }));
    EXPECT_EQ(*answer, "42");

    bool late = false;
    auto gone = WebView::make({0, 0, 100, 100});
    gone->evaluateScript("1", [&](const std::string&) { late = true; });
    // The view is dropped before the loop turns, while its answer is still due. The callback
    // writes to a local by reference, which stays in scope through the wait.
    gone.reset();
    loop().runUntil([] { return false; }, 0.3);
    EXPECT_FALSE(late);
}

// Opening a page costs a page load, not a process start: every web view's page lives in one web
// process, which stays warm once the views are gone.
TEST_F(WebViewTest, WebViewsShareOneWarmWebProcess)
{
    servePage("/web/a.html", "<title>A</title>");
    load(server->url("/web/a.html"));
    // Linux keeps 15 characters of a process name, so the 16 letters of WebKitWebProcess are
    // looked up without the last. Later checks compare the whole list and not just its length, so
    // a process replaced by another would not pass as the same one.
    const auto processes = vqtest::descendantsNamed(getpid(), "WebKitWebProces");
    ASSERT_EQ(processes.size(), 1u);

    for (int article = 0; article < 3; ++article) {
        // Declared before the view, so it is destroyed after it: the view is given this recorder
        // by address as its delegate.
        WebLoadRecorder seen;
        auto other = WebView::make({0, 0, 320, 480});
        other->setDelegate(&seen);
        window->rootViewController()->view()->addSubview(other);
        HttpRequest request;
        request.url = server->url("/web/a.html");
        other->loadRequest(request);
        ASSERT_TRUE(waitFor([&] { return seen.finished == 1; }));
        EXPECT_EQ(vqtest::descendantsNamed(getpid(), "WebKitWebProces"), processes) << "article " << article;
        other->removeFromSuperview();
    }
    webView->removeFromSuperview();
    // The fixture's own view goes too, so none of the views this test used is left to keep the
    // process running.
    webView.reset();
    loop().runUntil([] { return false; }, 0.3);
    EXPECT_EQ(vqtest::descendantsNamed(getpid(), "WebKitWebProces"), processes) << "kept warm with no page open";
}

// Where no display can be had, a page's screen gets a failed load to show its error view.
TEST_F(WebViewTest, WithoutADisplayEveryLoadFails)
{
    auto pageless = WebView::make({0, 0, 320, 480}, std::make_unique<web::WebEngineWithoutDisplay>());
    WebLoadRecorder seen;
    pageless->setDelegate(&seen);
    servePage("/web/a.html", "<title>A</title>");
    HttpRequest request;
    request.url = server->url("/web/a.html");
    pageless->loadRequest(request);
    // The loop has not turned since the load call, so the failure is reported before that call
    // returns, and with no start ahead of it. The server has the page ready, which leaves the
    // engine as the cause.
    ASSERT_EQ(seen.failures.size(), 1u);
    EXPECT_EQ(seen.started, 0);
    EXPECT_FALSE(pageless->isLoading());
    EXPECT_EQ(pageless->url(), "");
    EXPECT_TRUE(server->requestLog().entriesFor("/web/a.html").empty());
}

}
