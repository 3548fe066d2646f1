#pragma once

#include "classcircle/FirstViewController.h"
#include "classcircle/Keys.h"
#include "platform/testing/ScreenTester.h"
#include "platform/ui/Application.h"
#include "shell/MainNavigationViewController.h"
#include "tests/classcircle/feed/MomentRoadFixture.h"

#include <memory>

namespace vqtest {

// The feed as the first tab shows it, inside its navigation stack in a key window, against the
// stand-in server's fixture class.
class FeedScreenTest : public MomentRoadTest {
protected:
    void TearDown() override
    {
        tester.reset();
        feed.reset();
        platform::ui::Application::sharedApplication().reset();
        MomentRoadTest::TearDown();
    }

    // Opens the tab; with `settle` the first pull-down's reply is applied too.
    void open(bool settle = true)
    {
        platform::ui::Application::sharedApplication().reset();
        feed = vq::FirstViewController::make();
        tester = std::make_unique<platform::testing::ScreenTester>(vq::MainNavigationViewController::make(feed));
        tester->pump();
        if (settle)
            waitForPullDown();
    }

    void waitForPullDown()
    {
        ASSERT_TRUE(loop().runUntil([&] { return !feed->refreshHeader()->isRefreshing(); }));
        tester->pump();
    }

    void waitForFooter()
    {
        ASSERT_TRUE(loop().runUntil([&] { return !feed->refreshFooter()->isRefreshing(); }));
        tester->pump();
    }

    void pullDown()
    {
        feed->refreshHeader()->beginRefreshing();
        waitForPullDown();
    }

    // Moments written to the cache as a merge writes them.
    void seedCache(int count, const std::string& prefix = "c")
    {
        vq::GetClassNewsListModel reply;
        for (int i = 0; i < count; ++i) {
            auto record = *moment(prefix + std::to_string(i), "0000000000" + std::to_string(100 + i), i % 2 ? "2" : "1");
            reply.add.push_back(record);
        }
        vq::ClassNewsBusiness::updateClassNewsList({}, reply);
    }

    std::vector<std::string> shownIds() const { return ids(feed->cellList()); }

    std::optional<vqtest::RequestRoadTest::Outcome> nothing;
    std::shared_ptr<vq::FirstViewController> feed;
    std::unique_ptr<platform::testing::ScreenTester> tester;
};

}
