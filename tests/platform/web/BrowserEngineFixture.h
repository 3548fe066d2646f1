#pragma once

#include "platform/display/InputTranslator.h"
#include "platform/net/HttpRequest.h"
#include "platform/render/ViewRenderer.h"
#include "platform/testing/PageElements.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/WebView.h"
#include "platform/ui/Window.h"
#include "server/ForcedReply.h"
#include "tests/support/BrowserDisplay.h"
#include "tests/support/StandInServer.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace vqtest {

// What a web view tells its delegate, in order.
struct WebLoadRecorder : platform::ui::WebViewDelegate {
    bool webViewShouldStartLoad(platform::ui::WebView&, const platform::HttpRequest& request, platform::ui::WebNavigationType type) override
    {
        asked.emplace_back(request.url, type);
        return allow;
    }
    void webViewDidStartLoad(platform::ui::WebView&) override { ++started; }
    void webViewDidFinishLoad(platform::ui::WebView& view) override
    {
        ++finished;
        titlesAtFinish.push_back(view.pageTitle());
    }
    void webViewDidFailLoad(platform::ui::WebView&, const platform::ui::WebError& error) override { failures.push_back(error); }

    bool allow = true;
    std::vector<std::pair<std::string, platform::ui::WebNavigationType>> asked;
    int started = 0;
    int finished = 0;
    // The page's title as the screen reads it when the load ends.
    std::vector<std::string> titlesAtFinish;
    std::vector<platform::ui::WebError> failures;
};

// A web view with the browser engine filling a key window, the stand-in server for its pages, and
// the desktop's pointer and keyboard translated into the window as in the client.
class BrowserEngineTest : public StandInServerTest {
protected:
    void SetUp() override
    {
        StandInServerTest::SetUp();
        ASSERT_TRUE(useBrowserDisplay());
        window = platform::ui::Window::make({0, 0, 320, 480});
        window->setRootViewController(platform::ui::ViewController::make());
        window->makeKeyAndVisible();
        auto screen = window->rootViewController()->view();
        screen->setFrame({0, 0, 320, 480});
        webView = platform::ui::WebView::make({0, 0, 320, 480});
        webView->setDelegate(&recorder);
        screen->addSubview(webView);
        window->layoutIfNeeded();
        input = std::make_unique<platform::display::InputTranslator>(window);
    }

    void TearDown() override
    {
        input.reset();
        window->endEditing(true);
        webView.reset();
        window.reset();
        StandInServerTest::TearDown();
    }

    // Loads and waits for the load to end, either way.
    void load(const std::string& url, double timeoutSeconds = platform::HttpRequest::kDefaultTimeoutSeconds)
    {
        platform::HttpRequest request;
        request.url = url;
        request.timeoutSeconds = timeoutSeconds;
        const int ended = recorder.finished + static_cast<int>(recorder.failures.size());
        webView->loadRequest(request);
        waitFor([&] { return recorder.finished + static_cast<int>(recorder.failures.size()) > ended; });
    }

    bool waitFor(const std::function<bool()>& condition, double seconds = 20)
    {
        return loop().runUntil(condition, seconds);
    }

    // The page's answer to a script, as text.
    std::string page(const std::string& script) { return platform::testing::pageAnswer(*webView, script); }

    void click(platform::Point point)
    {
        input->buttonDown(point);
        input->buttonUp(point);
    }

    // Whether the page has painted its pure blue control at this point of the window yet.
    bool shown(platform::Point point)
    {
        return waitFor([&] {
            const auto colour = paintedWindow()->pixel(static_cast<int>(point.x * 2), static_cast<int>(point.y * 2));
            return colour.blue > 0.9 && colour.red < 0.1 && colour.green < 0.1;
        });
    }

    // The window's pixels as the client paints them (scale 2).
    std::shared_ptr<const platform::Image> paintedWindow() { return platform::ViewRenderer::render(*window, 2); }

    WebLoadRecorder recorder;
    std::shared_ptr<platform::ui::Window> window;
    std::shared_ptr<platform::ui::WebView> webView;
    std::unique_ptr<platform::display::InputTranslator> input;
};

}
