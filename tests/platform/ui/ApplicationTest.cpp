/*
 * Drives the shared application object through its life cycle, orientation, links and icon badge,
 * and checks what observers, hooks and the delegate are told. Both the application and the
 * notification centre outlive a test, so the fixture resets the first before and after each test
 * and clears the second's observers afterwards.
 */
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Application.h"
#include "tests/support/MainLoopFixture.h"

#include <gtest/gtest.h>

namespace platform::ui {
namespace {

class ApplicationLife : public vqtest::MainLoopTest {
protected:
    void SetUp() override
    {
        MainLoopTest::SetUp();
        Application::sharedApplication().reset();
    }
    void TearDown() override
    {
        // The observers in these tests capture local variables by reference and are not removed by
        // the tests themselves, so they must go before anything else can post to them.
        NotificationCenter::defaultCenter().removeAllObservers();
        Application::sharedApplication().reset();
        MainLoopTest::TearDown();
    }
    Application& app() { return Application::sharedApplication(); }
};

TEST_F(ApplicationLife, LifeCycleStepsPostTheirNotificationsAndSetTheState)
{
    std::vector<std::string> seen;
    NotificationCenter::defaultCenter().addObserverForName("", [&](const Notification& n) { seen.push_back(n.name); });
    app().finishLaunching();
    app().becomeActive();
    EXPECT_EQ(app().applicationState(), Application::State::Active);
    app().resignActive();
    app().enterBackground();
    EXPECT_EQ(app().applicationState(), Application::State::Background);
    app().enterForeground();
    app().becomeActive();
    app().terminate();
    // The order matters as well as the names: leaving is announced by resigning before the
    // background, and coming back by the foreground before becoming active again.
    EXPECT_EQ(seen, (std::vector<std::string>{Application::kDidFinishLaunching, Application::kDidBecomeActive,
                                              Application::kWillResignActive, Application::kDidEnterBackground,
                                              Application::kWillEnterForeground, Application::kDidBecomeActive,
                                              Application::kWillTerminate}));
}

TEST_F(ApplicationLife, AStatusBarOrientationChangeIsPostedOnlyWhenItChanges)
{
    int posted = 0;
    NotificationCenter::defaultCenter().addObserverForName(Application::kDidChangeStatusBarOrientation,
                                                           [&](const Notification&) { ++posted; });
    EXPECT_EQ(app().statusBarOrientation(), Application::InterfaceOrientation::Portrait);
    // Portrait is already the current value, so setting it again posts nothing; the switch to
    // landscape is the first change and brings the count to 1.
    app().setStatusBarOrientation(Application::InterfaceOrientation::Portrait);
    EXPECT_EQ(posted, 0);
    app().setStatusBarOrientation(Application::InterfaceOrientation::LandscapeLeft);
    EXPECT_EQ(posted, 1);
    EXPECT_EQ(app().statusBarOrientation(), Application::InterfaceOrientation::LandscapeLeft);
    app().reset();
    EXPECT_EQ(app().statusBarOrientation(), Application::InterfaceOrientation::Portrait);
}

TEST_F(ApplicationLife, LinksAreRecordedAndAnsweredByTheHook)
{
    EXPECT_TRUE(app().canOpenURL("tel://13800000000"));
    EXPECT_FALSE(app().openURL("no scheme here"));
    // Finding the prefix at position 0 accepts only links that begin with https:, so the weixin
    // link is refused.
    app().setCanOpenURLHandler([](const std::string& url) { return url.rfind("https:", 0) == 0; });
    EXPECT_FALSE(app().canOpenURL("weixin://"));
    EXPECT_TRUE(app().openURL("https://example.org/app"));
    // Links are recorded even when the answer is false, and opened and queried ones go to separate
    // lists.
    EXPECT_EQ(app().openedURLs(), (std::vector<std::string>{"no scheme here", "https://example.org/app"}));
    EXPECT_EQ(app().queriedURLs(), (std::vector<std::string>{"tel://13800000000", "weixin://"}));
}

// Records every link it is handed and accepts a single one, so a test can tell a link that was
// refused from one that never arrived.
class LinkDelegate : public ApplicationDelegate {
public:
    bool openURL(const std::string& url) override
    {
        opened.push_back(url);
        return url == "vuzezevuro://common.classchange";
    }
    std::vector<std::string> opened;
};

TEST_F(ApplicationLife, IncomingLinksGoToTheDelegate)
{
    EXPECT_FALSE(app().handleOpenURL("x://y")) << "no delegate, not handled";
    auto delegate = std::make_shared<LinkDelegate>();
    app().setDelegate(delegate);
    EXPECT_TRUE(app().handleOpenURL("vuzezevuro://common.classchange"));
    EXPECT_FALSE(app().handleOpenURL("vuzezevuro://other"));
    // The count is 2, not 3: the link sent before the delegate was set is not kept for it, while
    // the refused one still reached it.
    EXPECT_EQ(delegate->opened.size(), 2u);
}


TEST_F(ApplicationLife, TheBadgeDisplayIsToldEachChangeOfTheNumber)
{
    std::vector<long> shown;
    app().setIconBadgeDisplay([&shown](long number) { shown.push_back(number); });
    app().setApplicationIconBadgeNumber(1);
    // The repeated 1 is no change, so four calls lead to three reports.
    app().setApplicationIconBadgeNumber(1);
    app().setApplicationIconBadgeNumber(2);
    app().setApplicationIconBadgeNumber(0);
    EXPECT_EQ(shown, (std::vector<long>{1, 2, 0})) << "told changes only";
    // The display captures a local vector, and reset lets go of it: setting 5 afterwards leaves
    // three entries.
    app().reset();
    app().setApplicationIconBadgeNumber(5);
    EXPECT_EQ(shown.size(), 3u) << "a reset application has no display";
}
}
}
