#pragma once

#include "contacts/discover/CollectionModel.h"
#include "contacts/discover/CollectionTable.h"
#include "contacts/discover/DiscoverDetailViewController.h"
#include "contacts/discover/DiscoverViewController.h"
#include "core/store/StoreKeys.h"
#include "core/store/XGRKTBTool.h"
#include "platform/json/JsonMapper.h"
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
#include <vector>

namespace vqtest {

// The demo parent (id "10001", whose collections the stand-in server keeps) signed in, the
// server serving the discover pages, the browser engine on a private display, and a key window
// whose root is a navigation stack with one plain screen, onto which the discover screens go.
class DiscoverTest : public RequestRoadTest {
protected:
    static constexpr const char* kToken = "token-discover";
    static constexpr const char* kParent = "10001";

    void SetUp() override
    {
        RequestRoadTest::SetUp();
        ASSERT_TRUE(useBrowserDisplay());
        platform::ui::Application::sharedApplication().reset();
        signIn(kToken, kParent, platform::Json::array({child("20001", "李小明", "30001")}));
        home = platform::ui::ViewController::make();
        home->setTitle("我的");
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

    // Taps the page's element through the window, as a parent's finger.
    bool tapOnPage(platform::ui::WebView& webView, const std::string& selector)
    {
        return vqtest::tapOnPage(*tester, webView, selector);
    }

    std::string page(const std::string& path) const { return server->url("/pages/" + path); }

    std::size_t requestsFor(const std::string& path, const std::string& method = "")
    {
        std::size_t count = 0;
        for (const auto& entry : stub().requestLog().entriesFor(path))
            if (method.empty() || entry.method == method)
                ++count;
        return count;
    }

    static vq::CollectionModel collection(const std::string& id, const std::string& createdAt, const std::string& address = "")
    {
        vq::CollectionModel model;
        model._id = id;
        model.address = address.empty() ? "http://cms.example/a/" + id + ".jhtml" : address;
        model.title = "收藏 " + id;
        model.type = "4";
        model.created_at = createdAt;
        return model;
    }

    static std::vector<std::string> idsOf(const std::vector<vq::CollectionModel>& models)
    {
        std::vector<std::string> ids;
        for (const auto& model : models)
            ids.push_back(model._id.value_or("<none>"));
        return ids;
    }

    static std::vector<vq::QRMZKeyValueItem> rows()
    {
        return vq::XGRKTBTool::sharedRKTBManager().getAllObjsFromTable(vq::kTableCollection).value_or(vq::XGRKTBTool::Items{});
    }

    static std::optional<vq::QRMZKeyValueItem> row(const std::string& id)
    {
        return vq::XGRKTBTool::sharedRKTBManager().getDBObjectById(id, vq::kTableCollection);
    }

    static std::string createdTimeText(const std::string& id)
    {
        const auto found = row(id);
        return found ? std::to_string(static_cast<long long>(found->createdTime)) : std::string("<none>");
    }

    std::shared_ptr<platform::ui::ViewController> home;
    std::shared_ptr<vq::MainNavigationViewController> navigation;
    std::unique_ptr<platform::testing::ScreenTester> tester;
};

// The discover tab's screen as the root of its own navigation stack, its articles pushed onto it.
class DiscoverTabTest : public DiscoverTest {
protected:
    std::shared_ptr<vq::DiscoverViewController> open()
    {
        auto screen = vq::DiscoverViewController::make();
        tab = vq::MainNavigationViewController::make(screen);
        tester = std::make_unique<platform::testing::ScreenTester>(tab);
        settle(*screen->webView());
        return screen;
    }

    // Taps the page's link through the window: the article screen it opens, once both pages
    // have loaded (the tab's page back home).
    std::shared_ptr<vq::DiscoverDetailViewController> follow(vq::DiscoverViewController& screen, const std::string& selector)
    {
        if (!tapOnPage(*screen.webView(), selector)) {
            ADD_FAILURE() << "no " << selector << " to tap";
            return nullptr;
        }
        std::shared_ptr<vq::DiscoverDetailViewController> article;
        EXPECT_TRUE(loop().runUntil([&] {
            article = std::dynamic_pointer_cast<vq::DiscoverDetailViewController>(tab->viewControllers().back());
            return article != nullptr;
        }));
        if (!article)
            return nullptr;
        EXPECT_EQ(article->title(), "发现") << "the title of the page the link was on";
        EXPECT_TRUE(waitFor([&] { return !article->webView()->isLoading() && !article->webView()->url().empty() && !screen.webView()->isLoading(); }));
        return article;
    }

    std::shared_ptr<vq::MainNavigationViewController> tab;
};

}
