#include "tests/platform/web/BrowserEngineFixture.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/web/BridgeCallLimits.h"

#include <string>
#include <vector>

using platform::web::BridgeCallLimits;
using platform::ui::WebViewBridge;
using vqtest::BrowserEngineTest;

class BridgeEdges : public BrowserEngineTest {
protected:
    void SetUp() override
    {
        BrowserEngineTest::SetUp();
        platform::Log::setSink([this](const std::string& line) { logged.push_back(line); });
    }
    void TearDown() override
    {
        platform::Log::setSink({});
        BrowserEngineTest::TearDown();
    }

    std::string out() { return page("document.getElementById('out').textContent"); }

    std::vector<std::string> logged;
};

// Only the page's own script reaches the handlers: a frame of another origin inside it does not,
// by any road, and the handler learns which page called.
TEST_F(BridgeEdges, AFrameOfAnotherOriginInsideThePageReachesNoHandler)
{
    std::vector<std::string> callers;
    webView->bridge().registerHandler("memberBusinessOrder", [&](const std::string&, WebViewBridge::ResponseCallback answer) {
        callers.push_back(webView->bridge().callerAddress());
        answer("ok");
    });
    // The frame tries every road it could see, then tells the page it has.
    servePage("/web/frame.html", "<script>"
        "try { window.webkit.messageHandlers.vaxiqoBridge.postMessage({handlerName: 'memberBusinessOrder', data: 'frame', frame: 'x'}); } catch (e) {}"
        "try { WebViewJavascriptBridge.callHandler('memberBusinessOrder', 'frame'); } catch (e) {}"
        "try { parent.WebViewJavascriptBridge.callHandler('memberBusinessOrder', 'frame'); } catch (e) {}"
        "try { parent.document.dispatchEvent(new CustomEvent('vaxiqo-bridge-call', {detail: JSON.stringify({id: 1, handlerName: 'memberBusinessOrder', data: 'frame'})})); } catch (e) {}"
        "setTimeout(function () { parent.postMessage('tried', '*'); }, 200);</script>");
    const std::string frame = "http://localhost:" + std::to_string(server->port()) + "/web/frame.html";
    servePage("/web/host.html", "<title>Host</title><p id=out></p><iframe src=\"" + frame + "\"></iframe><script>"
        "addEventListener('message', function (event) { if (event.data !== 'tried') return;"
        " WebViewJavascriptBridge.callHandler('memberBusinessOrder', 'page', function (answer) { document.getElementById('out').textContent = answer; }); });</script>");
    load(server->url("/web/host.html"));
    ASSERT_TRUE(waitFor([&] { return out() == "ok"; })) << out();
    loop().runUntil([] { return false; }, 0.3);
    ASSERT_EQ(callers.size(), 1u) << "the page's own call only";
    EXPECT_EQ(callers[0], server->url("/web/host.html"));
}

// A page calling in a loop, with names too long, data too large or more calls than are answered,
// is refused past the limits, logged once a kind and shortened, and its later calls still work.
TEST_F(BridgeEdges, CallsPastTheLimitsAreRefusedLoggedOnceAndThePageGoesOn)
{
    int heard = 0;
    std::vector<WebViewBridge::ResponseCallback> unanswered;
    webView->bridge().registerHandler("hold", [&](const std::string&, WebViewBridge::ResponseCallback answer) {
        ++heard;
        unanswered.push_back(std::move(answer));
    });
    webView->bridge().registerHandler("echo", [&](const std::string& data, WebViewBridge::ResponseCallback answer) { answer(data); });
    // The title changes after the last call: the calls reach the client before it does.
    servePage("/web/loop.html", "<title>Loop</title><script>"
        "var longName = new Array(1024 * 1024 + 1).join('n');"
        "for (var i = 0; i < 200; i++) WebViewJavascriptBridge.callHandler(longName, 'x');"
        "var bigData = new Array(2 * 1024 * 1024 + 1).join('d');"
        "WebViewJavascriptBridge.callHandler('echo', bigData, function () { document.title = 'big answered'; });"
        "for (var i = 0; i < 5000; i++) WebViewJavascriptBridge.callHandler('nobody' + i, 'x');"
        "for (var i = 0; i < 100; i++) WebViewJavascriptBridge.callHandler('hold', String(i));"
        "document.title = 'called ' + location.search;"
        "</script>");
    // However long the loop takes on a busy machine.
    const auto allCalled = [&](const std::string& query) {
        return waitFor([&] { return webView->pageTitle() == "called " + query; }, platform::RunLoop::kHangGuardSeconds);
    };
    load(server->url("/web/loop.html?first"));
    ASSERT_TRUE(allCalled("?first")) << webView->pageTitle();
    loop().pump();
    EXPECT_EQ(heard, BridgeCallLimits::kMaxWaitingCalls) << "no more calls wait than the limit";
    EXPECT_NE(webView->pageTitle(), "big answered");
    // Answered calls make room again.
    for (auto& answer : unanswered)
        answer("done");
    unanswered.clear();
    load(server->url("/web/loop.html?second"));
    ASSERT_TRUE(allCalled("?second")) << webView->pageTitle();
    loop().pump();
    EXPECT_EQ(heard, 2 * BridgeCallLimits::kMaxWaitingCalls);

    const char* kinds[] = {"a name too long", "more data than a call may carry", "too many calls waiting", "nobody registered"};
    const auto linesOf = [&](const std::string& kind) {
        std::size_t lines = 0;
        for (const auto& line : logged)
            lines += line.find(kind) != std::string::npos ? 1 : 0;
        return lines;
    };
    for (const char* kind : kinds)
        EXPECT_EQ(linesOf(kind), 2u) << "once a page: " << kind;
    for (const auto& line : logged)
        EXPECT_LT(line.size(), 400u) << "shortened";
}
