/*
 * Lays out a 200-point button and checks that its title label is exactly as wide as the measured
 * text, is centred at 100 and ends before the picture begins.
 */
#include "platform/graphics/TextMeasure.h"
#include "kit/LeftTitle.h"

#include <gtest/gtest.h>

TEST(LeftTitleCentring, TheTitleSitsInTheMiddleAndLeavesThePictureClear)
{
    auto button = vq::LeftTitle::make({0, 0, 200, 44});
    button->setTitle(std::string("班级圈"));
    button->setNeedsLayout();
    button->layoutIfNeeded();
    const double textWidth = platform::TextMeasure::size("班级圈", button->titleLabel()->font()).width;
    EXPECT_DOUBLE_EQ(button->titleLabel()->frame().midX(), 100);
    EXPECT_DOUBLE_EQ(button->titleLabel()->frame().width(), textWidth);
    EXPECT_LE(button->titleLabel()->frame().maxX(), button->imageView()->frame().x());
}
