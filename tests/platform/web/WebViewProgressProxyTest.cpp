/*
 * Checks a proxy that sits between a web view and its screen, passing load calls on while it
 * reports progress estimates. Attaching makes the proxy the view's delegate, and the screen is
 * handed to the proxy instead, so load calls reach the screen only through it. The screen writes
 * its calls down in order, which lets one comparison cover both their content and their sequence.
 * The second test destroys the proxy while the view lives on.
 */
#include "platform/ui/WebView.h"
#include "platform/ui/WebViewProgressProxy.h"
#include "tests/support/BrowserDisplay.h"
#include "tests/support/MainLoopFixture.h"

#include <gtest/gtest.h>

using namespace platform;
using namespace platform::ui;

namespace {

// An address the screen refuses.
constexpr const char* kRefused = "http://127.0.0.1:1/refused.html";

struct PageScreen : WebViewDelegate {
    bool webViewShouldStartLoad(WebView&, const HttpRequest& request, WebNavigationType) override
    {
        calls.push_back("should " + request.url);
        return request.url != kRefused;
    }
    void webViewDidStartLoad(WebView&) override { calls.push_back("start"); }
    void webViewDidFinishLoad(WebView&) override { calls.push_back("finish"); }
    void webViewDidFailLoad(WebView&, const WebError& error) override { calls.push_back("fail " + std::to_string(error.code)); }

    std::vector<std::string> calls;
};

class WebViewProgressProxyTest : public vqtest::MainLoopTest {
protected:
    void SetUp() override
    {
        vqtest::MainLoopTest::SetUp();
        ASSERT_TRUE(vqtest::useBrowserDisplay());
    }

    void load(WebView& webView, const std::string& url)
    {
        HttpRequest request;
        request.url = url;
        webView.loadRequest(request);
        // A load refused or failed at once is already not loading, so this returns for those too.
        // The recorded order depends on each load ending before the next begins.
        loop().runUntil([&] { return !webView.isLoading(); });
    }
};

TEST_F(WebViewProgressProxyTest, PassesEveryLoadCallOnAndReportsTheEstimate)
{
    PageScreen screen;
    std::vector<double> estimates;
    auto webView = WebView::make();
    WebViewProgressProxy proxy;
    proxy.setWebViewProxyDelegate(&screen);
    proxy.setProgressDelegate([&](double value) { estimates.push_back(value); });
    proxy.attach(webView);
    EXPECT_EQ(webView->delegate(), &proxy);

    load(*webView, "about:blank");
    load(*webView, kRefused);
    load(*webView, "gopher://old.example/");
    // An address no page of the client loads is refused before anyone is asked.
    EXPECT_EQ(screen.calls, (std::vector<std::string>{"should about:blank", "start", "finish", "should " + std::string(kRefused), "fail -1002"}));
    ASSERT_FALSE(estimates.empty());
    EXPECT_EQ(estimates.front(), WebViewProgress::kInitialProgress);
    EXPECT_EQ(estimates.back(), 1.0);
    EXPECT_EQ(proxy.progress(), 1.0);
}

TEST_F(WebViewProgressProxyTest, AProxyThatGoesFirstLeavesTheWebViewWithoutADelegate)
{
    PageScreen screen;
    auto webView = WebView::make();
    {
        WebViewProgressProxy proxy;
        proxy.setWebViewProxyDelegate(&screen);
        proxy.attach(webView);
    }
    // The view pointed at the proxy, so a delegate left set after this scope would dangle. The
    // load below must reach neither proxy nor screen.
    EXPECT_EQ(webView->delegate(), nullptr);
    load(*webView, "about:blank");
    EXPECT_TRUE(screen.calls.empty());
}

}
