/*
 * Drives the shell's navigation controller with named dummy screens and checks its back button,
 * its bar style and the alert for a missing network. Some tests read the controller directly;
 * those that tap or pop go through a ScreenTester, which is pumped until idle before the top
 * screen is read.
 */
#include "core/util/UIHelpers.h"
#include "platform/testing/ScreenTester.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/Window.h"
#include "shell/MainNavigationViewController.h"
#include "tests/support/MainLoopFixture.h"

#include <gtest/gtest.h>

using namespace platform;
using namespace platform::ui;
using platform::testing::ScreenTester;
using vq::MainNavigationViewController;

namespace {

// The name serves as class name and as title, so topScreenName and navigationTitle can both
// identify a screen. The title is set in viewDidLoad and is therefore missing until the view
// loads.
class StackScreen : public ViewController {
public:
    explicit StackScreen(std::string name) : m_name(std::move(name)) {}
    std::string className() const override { return m_name; }
    void viewDidLoad() override { setTitle(m_name); view()->setBackgroundColor(Color::white()); }

private:
    std::string m_name;
};

using MainNavigation = vqtest::MainLoopTest;

}

TEST_F(MainNavigation, RootKeepsItsBarItemsAndTheRestGoBack)
{
    auto root = std::make_shared<StackScreen>("Root");
    auto nav = MainNavigationViewController::make(root);
    // The root has no screen to go back to, so it gets no back button and keeps the bottom bar.
    EXPECT_EQ(root->navigationItem().leftBarButtonItem(), nullptr);
    EXPECT_FALSE(root->hidesBottomBarWhenPushed());

    auto second = std::make_shared<StackScreen>("Second");
    auto own = BarButtonItem::withTitle("mine");
    second->navigationItem().setLeftBarButtonItem(own);  // set before the push: replaced
    nav->pushViewController(second, false);
    EXPECT_TRUE(second->hidesBottomBarWhenPushed());
    auto back = second->navigationItem().leftBarButtonItem();
    ASSERT_TRUE(back);
    EXPECT_NE(back, own);
    auto backButton = std::dynamic_pointer_cast<Button>(back->customView());
    ASSERT_TRUE(backButton);
    EXPECT_EQ(backButton->currentTitle(), "");
    EXPECT_EQ(nav->childViewControllerForStatusBarStyle(), second);
}

TEST_F(MainNavigation, BackButtonPopsOneScreen)
{
    ScreenTester t{MainNavigationViewController::make(std::make_shared<StackScreen>("Root"))};
    // The controller was handed to the tester without a local pointer, so it is fetched back from
    // the window.
    auto nav = std::dynamic_pointer_cast<MainNavigationViewController>(t.window().rootViewController());
    nav->pushViewController(std::make_shared<StackScreen>("Second"), false);
    nav->pushViewController(std::make_shared<StackScreen>("Third"), false);
    t.pumpUntilIdle();
    EXPECT_EQ(t.topScreenName(), "Third");
    ASSERT_TRUE(t.tapBack());
    t.pumpUntilIdle();
    EXPECT_EQ(t.topScreenName(), "Second");
    EXPECT_EQ(t.navigationTitle(), "Second");
    // Third is already gone, so the stack is Root and Second here and this pop takes one step.
    nav->popRootView();
    t.pumpUntilIdle();
    EXPECT_EQ(t.topScreenName(), "Root");
}

TEST_F(MainNavigation, BarsAreLightWithDarkGreyTitles)
{
    auto nav = MainNavigationViewController::make(std::make_shared<StackScreen>("Root"));
    // No window shows this controller, so the test loads the view itself before it reads the bar.
    nav->loadViewIfNeeded();
    const auto grey = *Color::fromHex("#333333");
    EXPECT_EQ(nav->navigationBar()->barTintColor(), Color::fromHex("#FAFAFA"));
    EXPECT_EQ(nav->navigationBar()->titleFont(), Font::systemFont(17));
    EXPECT_EQ(nav->navigationBar()->titleColor(), grey);
    EXPECT_EQ(BarButtonItem::appearance().titleFont, Font::systemFont(16));
    EXPECT_EQ(BarButtonItem::appearance().titleColor, grey);
    EXPECT_EQ(MainNavigationViewController::fontAttribute().font, Font::systemFont(16));
}

TEST_F(MainNavigation, NoNetworkAlertHasOneButtonThatOnlyCloses)
{
    ScreenTester t{MainNavigationViewController::make(std::make_shared<StackScreen>("Root"))};
    t.pumpUntilIdle();
    vq::showNoNetworkAlert();
    t.pumpUntilIdle();
    auto alert = t.alert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title, "没有互联网连接");
    EXPECT_EQ(alert->message, "您现在没有连接到互联网。请检查一下您的网络连接，再试一次。");
    EXPECT_EQ(alert->buttons, std::vector<std::string>{"好的"});
    ASSERT_TRUE(t.tapAlertButton("好的"));
    t.pumpUntilIdle();
    // The tap must close the alert and leave the stack as it was, which the name of the top screen
    // shows.
    EXPECT_FALSE(t.alert());
    EXPECT_EQ(t.topScreenName(), "Root");
}
