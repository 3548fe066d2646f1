#pragma once

#include "platform/testing/ScreenTester.h"
#include "platform/ui/Application.h"
#include "platform/ui/WebView.h"
#include "shell/MainNavigationViewController.h"
#include "tests/support/BrowserDisplay.h"
#include "tests/support/PageFingers.h"
#include "tests/support/RequestRoadFixture.h"

#include <functional>
#include <memory>
#include <string>

namespace vqtest {

// A signed-in parent, the stand-in server serving the pages, the browser engine on a private
// display, and a key window whose root is a navigation stack with one plain screen, onto which the
// page screens go.
class WebPageTest : public RequestRoadTest {
protected:
    void SetUp() override
    {
        RequestRoadTest::SetUp();
        ASSERT_TRUE(useBrowserDisplay());
        platform::ui::Application::sharedApplication().reset();
        signIn("token-web", "parent-7", platform::Json::array({child("child-3", "小明", "class-1")}));
        home = platform::ui::ViewController::make();
        home->setTitle("首页");
        navigation = vq::MainNavigationViewController::make(home);
        tester = std::make_unique<platform::testing::ScreenTester>(navigation);
    }

    void TearDown() override
    {
        tester.reset();
        navigation.reset();
        home.reset();
        platform::ui::Application::sharedApplication().reset();
        RequestRoadTest::TearDown();
    }

    // Runs the loop until the page has stopped loading, then lets animations end.
    void settle(platform::ui::WebView& webView)
    {
        EXPECT_TRUE(loop().runUntil([&] { return !webView.isLoading(); }));
        tester->pumpUntilIdle();
    }

    // Runs the loop until the condition holds (bounded), then lets animations end.
    bool waitFor(const std::function<bool()>& condition)
    {
        const bool reached = loop().runUntil(condition);
        tester->pumpUntilIdle();
        return reached;
    }

    // Taps the page's element through the window and waits for the page at `address` to have
    // loaded in its place.
    bool follow(platform::ui::WebView& webView, const std::string& selector, const std::string& address)
    {
        if (!tapOnPage(*tester, webView, selector))
            return false;
        return waitFor([&] { return webView.url() == address && !webView.isLoading(); });
    }

    // The query of the last request for the path, as "k=v" pairs joined by "&" in their order.
    std::string lastQuery(const std::string& path)
    {
        const auto entry = stub().requestLog().last(path);
        if (!entry)
            return "<none>";
        std::string query;
        for (const auto& [name, value] : entry->query)
            query += (query.empty() ? "" : "&") + name + "=" + value;
        return query;
    }

    std::string page(const std::string& name) const { return server->url("/pages/" + name); }

    std::shared_ptr<platform::ui::ViewController> home;
    std::shared_ptr<vq::MainNavigationViewController> navigation;
    std::unique_ptr<platform::testing::ScreenTester> tester;
};

}
