/*
 * Opens the tab bar controller in a test window, with placeholder screens registered for the tabs,
 * and checks their order, titles and first selection.
 */
#include "core/app/ShellPlaceholders.h"
#include "core/app/TabBarViewController.h"
#include "platform/testing/ScreenTester.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScreenRegistry.h"
#include "platform/ui/Window.h"
#include "tests/support/MainLoopFixture.h"

#include <gtest/gtest.h>

using namespace platform;
using namespace platform::ui;
using platform::testing::ScreenTester;
using vq::TabBarViewController;

namespace {

class TabShell : public vqtest::MainLoopTest {
protected:
    void SetUp() override
    {
        MainLoopTest::SetUp();
        // The registry is shared by the whole process, so it is emptied before the placeholders go
        // in and again after the test.
        ScreenRegistry::shared().clear();
        vq::registerShellPlaceholders();
    }
    void TearDown() override
    {
        ScreenRegistry::shared().clear();
        MainLoopTest::TearDown();
    }
};

}

TEST_F(TabShell, FourTabsInStacksWithTheClassCircleFirst)
{
    ScreenTester t{TabBarViewController::make()};
    auto shell = std::dynamic_pointer_cast<TabBarViewController>(t.window().rootViewController());
    ASSERT_TRUE(shell);
    ASSERT_EQ(shell->viewControllers().size(), 4u);
    const char* names[] = {"FirstViewController", "MessageTableViewController", "DiscoverViewController",
                           "MineViewController"};
    const char* titles[] = {"班级圈", "通讯录", "发现", "我的"};
    // The index is the tab's position in both arrays, so two swapped tabs fail even if each is
    // right in itself. The class name is read from the bottom of each tab's own navigation stack,
    // the title from the stack's tab bar item.
    for (std::size_t i = 0; i < 4; ++i) {
        auto nav = std::dynamic_pointer_cast<NavigationController>(shell->viewControllers()[i]);
        ASSERT_TRUE(nav);
        EXPECT_EQ(nav->viewControllers().front()->className(), names[i]);
        EXPECT_EQ(nav->tabBarItem()->title(), titles[i]);
    }
    EXPECT_EQ(shell->selectedIndex(), 0u);
    EXPECT_EQ(t.topScreenName(), "FirstViewController");
}
