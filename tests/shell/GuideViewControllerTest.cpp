/*
 * Renders the three guide pages and tests the pixels. Each pass scrolls to a page, waits until the
 * screen is idle and takes one picture, from which it counts the colours along a row and measures
 * how the dots stand out from what is behind them.
 */
#include "platform/render/ViewRenderer.h"
#include "platform/testing/ScreenTester.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Window.h"
#include "shell/GuideViewController.h"
#include "tests/support/SandboxFixture.h"
#include "kit/ColorHex.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <tuple>

namespace {

// WCAG's contrast ratio of two colours as seen.
double contrastRatio(platform::Color a, platform::Color b)
{
    auto luminance = [](platform::Color c) {
        auto linear = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * linear(c.red) + 0.7152 * linear(c.green) + 0.0722 * linear(c.blue);
    };
    const double la = luminance(a), lb = luminance(b);
    // The lighter colour goes on top, so the order of the arguments does not matter: equal colours
    // give 1, black against white 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

class GuideViewControllerTest : public vqtest::SandboxTest {};

TEST_F(GuideViewControllerTest, EachPageShowsAPictureAndTheCurrentDotStandsOutFromIt)
{
    auto guide = vq::GuideViewController::make();
    platform::testing::ScreenTester tester(guide);
    tester.pumpUntilIdle();
    auto dots = guide->pageControl();
    ASSERT_TRUE(dots);
    const auto current = *vq::colorWithHexString("#9dbf9a");
    const auto other = *vq::colorWithHexString("#AAAAAA");
    for (int page = 0; page < 3; ++page) {
        auto pages = tester.findType<platform::ui::ScrollView>();
        ASSERT_TRUE(pages);
        pages->setContentOffset({page * pages->bounds().width(), 0});
        tester.pumpUntilIdle();
        const auto shot = platform::ViewRenderer::render(tester.window());
        ASSERT_TRUE(shot);
        const double scale = shot->pixelWidth() / tester.window().bounds().width();
        // A picture, not a plain gradient: a row across its middle holds many colours.
        std::set<std::tuple<int, int, int>> colours;
        const int row = int(shot->pixelHeight() * 0.36);
        for (int x = 0; x < shot->pixelWidth(); x += 2) {
            const auto c = shot->pixel(x, row);
            // Each channel is cut to 32 steps, 0 to 31, so that slight differences in shade do not
            // count as further colours.
            colours.insert({int(c.red * 31), int(c.green * 31), int(c.blue * 31)});
        }
        EXPECT_GE(colours.size(), 4u) << "page " << page + 1;
        // Behind the dots, beside them: the dots' own colours must stand out from it.
        const auto strip = dots->convertRect(dots->bounds(), nullptr);
        // The strip is in window points and the picture in pixels, hence the scale. Ten points in
        // from the left edge, at mid height, the sample is meant to hit background and not a dot.
        const auto behind = shot->pixel(int((strip.minX() + 10) * scale), int(strip.midY() * scale));
        EXPECT_GE(contrastRatio(current, behind), 1.8) << "page " << page + 1;
        EXPECT_GE(contrastRatio(other, behind), 1.8) << "page " << page + 1;
    }
}

}
