/*
 * Exercises two tab bars and the screens of a shell on the main-loop fixture. Each bar is built in
 * code, given a recording delegate and laid out by hand; its buttons are then fired through their
 * touch action, and the recorded calls are compared as whole sequences, so an extra or missing
 * report fails. Expected frames are worked out from the main screen's width. The log sink and the
 * screen registry are shared beyond one test, so the tests that touch them also reset them.
 */
#include "platform/foundation/Log.h"
#include "platform/graphics/Screen.h"
#include "platform/testing/ScreenTester.h"
#include "platform/ui/ScreenRegistry.h"
#include "platform/ui/Window.h"
#include "shell/CustomTabBar.h"
#include "shell/FourViewController.h"
#include "shell/MainViewController.h"
#include "shell/SecondViewController.h"
#include "shell/ShellPlaceholders.h"
#include "shell/TabBarButton.h"
#include "shell/TabbarView.h"
#include "shell/ThreeViewController.h"
#include "tests/support/MainLoopFixture.h"
#include "kit/ColorHex.h"

#include <gtest/gtest.h>

using namespace platform;
using namespace platform::ui;

namespace {

using RetiredShell = vqtest::MainLoopTest;

// One recorder serves both bars, keeping reports in the order they arrive.
struct TapLog : vq::CustomTabBarDelegate, vq::TabbarViewDelegate {
    void customTabBarDidClickButton(vq::CustomTabBar&, long from, long to) override { taps.push_back({from, to}); }
    void touchBtnAtIndex(long index) override { indexes.push_back(index); }
    std::vector<std::pair<long, long>> taps;
    std::vector<long> indexes;
};

}

TEST_F(RetiredShell, CustomTabBarSelectsItsFirstTabAndSplitsTheWidth)
{
    auto bar = vq::CustomTabBar::make({0, 0, 320, 49});
    EXPECT_EQ(bar->backgroundColor(), *vq::colorWithHexString("#FAFAFA"));
    auto log = std::make_shared<TapLog>();
    bar->setDelegate(log);
    for (const char* title : {"a", "b", "c"})
        bar->addTabBarButton(TabBarItem::make(title));
    bar->layoutIfNeeded();
    std::vector<std::shared_ptr<vq::TabBarButton>> buttons;
    for (const auto& view : bar->subviews())
        buttons.push_back(std::dynamic_pointer_cast<vq::TabBarButton>(view));
    ASSERT_EQ(buttons.size(), 3u);
    // No button has been touched yet: the first tab selected itself and reported it as a move from
    // 0 to 0.
    EXPECT_EQ(log->taps, (std::vector<std::pair<long, long>>{{0, 0}}));
    EXPECT_EQ(bar->currentSelectedButton(), buttons[0]);
    // The tabs share the screen's width, not the 320 the bar was made with.
    const double width = Screen::main().bounds().width() / 3;
    for (long i = 0; i < 3; ++i) {
        EXPECT_EQ(buttons[std::size_t(i)]->tag(), i);
        EXPECT_EQ(buttons[std::size_t(i)]->frame(), Rect(double(i) * width, 0, width, 49));
    }
    buttons[2]->sendActions(Control::TouchUpInside);
    EXPECT_EQ(log->taps.back(), std::make_pair(0L, 2L));
    EXPECT_FALSE(buttons[0]->isSelected());
    EXPECT_TRUE(buttons[2]->isSelected());
}

TEST_F(RetiredShell, TabbarViewBuildsOnceAndReportsTabIndexes)
{
    std::vector<std::string> lines;
    // The sink writes to a local by reference, so it must be replaced before this test returns.
    Log::setSink([&](const std::string& line) { lines.push_back(line); });
    auto bar = vq::TabbarView::make({0, 0, Screen::main().bounds().width(), 60});
    auto log = std::make_shared<TapLog>();
    bar->setDele(log);
    bar->layoutIfNeeded();
    ASSERT_TRUE(bar->mainMenu());
    // A second layout pass must reuse the parts; building them again would raise this count.
    const auto parts = bar->subviews().size();
    bar->setNeedsLayout();
    bar->layoutIfNeeded();
    EXPECT_EQ(bar->subviews().size(), parts);
    EXPECT_EQ(bar->mainMenu()->subviews().size(), 4u);

    const double fifth = Screen::main().bounds().width() / 5;
    // On a screen 320 wide a fifth is 64, so this button starts at 192 and the centre menu at 160
    // - 32 = 128.
    EXPECT_EQ(bar->findButton()->frame(), Rect(3 * fifth, 0, fifth, 40));
    EXPECT_EQ(bar->centerBigMenu()->frame(), Rect(Screen::main().bounds().width() / 2 - fifth / 2, 0, fifth, fifth));
    EXPECT_DOUBLE_EQ(bar->publishButton()->center().x, fifth / 2 + 3);
    EXPECT_FALSE(bar->publishButton()->hasActions(Control::TouchUpInside));
    EXPECT_TRUE(bar->classNewsButton()->isSelected());

    bar->findButton()->sendActions(Control::TouchUpInside);
    bar->messageButton()->sendActions(Control::TouchUpInside);
    bar->classNewsButton()->sendActions(Control::TouchUpInside);
    Log::setSink({});
    // The touches ran from the highest index down, so neither the delegate nor the log can pass by
    // reporting a running count.
    EXPECT_EQ(log->indexes, (std::vector<long>{2, 1, 0}));
    EXPECT_EQ(bar->currentBtn(), bar->classNewsButton());
    EXPECT_FALSE(bar->findButton()->isSelected());
    EXPECT_FALSE(bar->messageButton()->isSelected());
    EXPECT_TRUE(bar->classNewsButton()->isSelected());
    EXPECT_EQ(lines, (std::vector<std::string>{"103", "102", "101"}));
}

TEST_F(RetiredShell, MainViewControllerShowsAShellsViewAndTheEmptyScreensAreScreens)
{
    // Start from an empty registry so that the placeholders fill it, and empty it again at the end
    // for later tests.
    ScreenRegistry::shared().clear();
    vq::registerShellPlaceholders();
    platform::testing::ScreenTester t{vq::MainViewController::make()};
    EXPECT_TRUE(t.shows("班级圈"));
    EXPECT_TRUE(t.shows("发布"));
    EXPECT_EQ(vq::SecondViewController::make()->className(), "SecondViewController");
    EXPECT_EQ(vq::ThreeViewController::make()->className(), "ThreeViewController");
    EXPECT_EQ(vq::FourViewController::make()->className(), "FourViewController");
    ScreenRegistry::shared().clear();
}
