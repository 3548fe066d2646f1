/*
 * Checks the error page with its picture, title, detail text and reload button: where they sit,
 * what the button runs and what is drawn. Layout depends on the shared main screen's size, so
 * tests set that size before building the view. The last test renders the page and samples pixels
 * in the areas the layout test has established.
 */
#include "kit/CostomErrorView.h"

#include "platform/graphics/Screen.h"
#include "platform/render/ViewRenderer.h"

#include <gtest/gtest.h>

using platform::Screen;

namespace {

class ErrorView : public ::testing::Test {
protected:
    // The main screen is shared by the process, so a width set by one test would otherwise change
    // the layout in the next.
    void TearDown() override { Screen::main().reset(); }
};

TEST_F(ErrorView, LayoutFollowsTheScreenWidth)
{
    // The button's y adds the picture's top, its height of 72, and rows of 30 with gaps of 10. The
    // first case gives 200 + 72 + 10 + 30 + 10 + 30 + 10 = 362. The row with an empty detail text
    // loses 30 + 10 and gives 422, while nullopt still keeps the detail row and gives 462.
    const struct {
        double screenWidth;
        std::optional<std::string> detail;
        double pictureY;
        double buttonY;
    } cases[] = {
        {320, "请稍候再试!", 200, 200 + 72 + 10 + 30 + 10 + 30 + 10},
        {375, "请稍候再试!", 300, 300 + 72 + 10 + 30 + 10 + 30 + 10},
        {414, "", 300, 300 + 72 + 10 + 30 + 10},
        {414, std::nullopt, 300, 300 + 72 + 10 + 30 + 10 + 30 + 10},
    };
    for (const auto& c : cases) {
        Screen::main().setSize({c.screenWidth, 600});
        // The frame is only 100 wide on purpose: positions must follow the screen. At 375 the
        // picture's x is (375 - 60) / 2 = 157.5.
        auto view = vq::CostomErrorView::make({0, 0, 100, 100}, "网络不给力哦!", c.detail, "重新加载");
        view->layoutIfNeeded();
        EXPECT_EQ(view->imageView()->frame(), (platform::Rect{(c.screenWidth - 60) / 2, c.pictureY, 60, 72}));
        EXPECT_EQ(view->titleLabel()->frame().width(), c.screenWidth);
        const auto button = view->loadBtn()->frame();
        EXPECT_DOUBLE_EQ(button.y(), c.buttonY) << c.screenWidth;
        EXPECT_DOUBLE_EQ(button.x() + button.width() / 2, c.screenWidth / 2);
    }
}

TEST_F(ErrorView, ReloadRunsTheCallerAction)
{
    auto view = vq::CostomErrorView::make({0, 0, 375, 667}, "网络不给力哦!", "请稍候再试!", "重新加载");
    view->loadBtn()->sendActions(platform::ui::Control::TouchUpInside);  // no action set: nothing
    int reloads = 0;
    view->loadBtnClick = [&] { ++reloads; };
    view->loadBtn()->sendActions(platform::ui::Control::TouchUpInside);
    view->loadBtn()->sendActions(platform::ui::Control::TouchUpInside);
    EXPECT_EQ(reloads, 2);

    // setText replaces the title only; the detail text and the button title stay as they were.
    view->setText("您还未收藏所需内容!");
    EXPECT_EQ(view->titleLabel()->text(), "您还未收藏所需内容!");
    EXPECT_EQ(view->detalTitle()->text(), "请稍候再试!");
    EXPECT_EQ(view->loadBtn()->currentTitle(), "重新加载");
}

TEST_F(ErrorView, WiderTitleMakesWiderButtonAndRendersInk)
{
    auto shortView = vq::CostomErrorView::make({0, 0, 375, 667}, "t", "d", "去");
    auto longView = vq::CostomErrorView::make({0, 0, 375, 667}, "t", "d", "去发现看看");
    shortView->layoutIfNeeded();
    longView->layoutIfNeeded();
    EXPECT_GT(longView->loadBtn()->frame().width(), shortView->loadBtn()->frame().width());

    // At scale 1 a point equals a pixel, so frame values serve directly as pixel positions.
    const auto image = platform::ViewRenderer::render(*longView, 1);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixelWidth(), 375);
    EXPECT_EQ(image->pixelHeight(), 667);
    const auto button = longView->loadBtn()->frame();
    // Samples two points inside the left edge at half height, which keeps clear of the button's
    // corners and its centred title. The expected green channel is 0xbf / 255, about 0.749.
    const auto green = image->pixel(static_cast<int>(button.x() + 2), static_cast<int>(button.y() + button.height() / 2));
    EXPECT_NEAR(green.green, 0xbf / 255.0, 0.02);
    const auto white = image->pixel(5, 5);
    EXPECT_EQ(white.red, 1);
    // Counts darker pixels in the title's row, which runs from 300 + 72 + 10 = 382 to 412. More
    // than 20 means the one-letter title was really drawn.
    int grey = 0;
    for (int x = 0; x < 375; ++x)
        for (int y = 382; y < 412; ++y)
            grey += image->pixel(x, y).red < 0.9;
    EXPECT_GT(grey, 20);
}

}
