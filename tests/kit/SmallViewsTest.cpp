/*
 * Checks the sizes, corner radii and inner layout of the kit's small buttons, labels and image
 * views. The badge works out its size as soon as a value is set, while the other views are checked
 * after a layout pass. Expected text widths come from the platform's text measuring, so they hold
 * with whatever font is installed. One test renders the badge and looks at pixels, because colours
 * can't be seen from frames.
 */
#include "kit/BadgeButton.h"
#include "kit/BottomTitle.h"
#include "kit/CustomButton.h"
#include "kit/CustomImageView.h"
#include "kit/CustomLabel.h"
#include "kit/LeftTitle.h"
#include "kit/RoundButton.h"

#include "platform/graphics/TextMeasure.h"
#include "platform/render/ViewRenderer.h"

#include <gtest/gtest.h>

using platform::Size;

namespace {

// Gives the bare text size in the 10-point system font, to which the badge cases add their
// padding.
Size measured(const char* text)
{
    return platform::TextMeasure::size(text, platform::Font::systemFont(10));
}

TEST(BadgeButton, SizeTable)
{
    // The number of characters picks the form: none gives an 8-point dot, one a 14-point circle,
    // two a pill 5 points wider than the text. Longer values are shown as 99+, even when they are
    // not numbers, as the three-character text shows. For dot and circle the radius is half the
    // side; the pill uses 6.
    const struct {
        std::optional<std::string> value;
        const char* title;
        Size size;
        double radius;
    } cases[] = {
        {"", "", {8, 8}, 4},
        {std::nullopt, "", {8, 8}, 4},
        {"7", "7", {14, 14}, 7},
        {"42", "42", {measured("42").width + 5, measured("42").height}, 6},
        {"100", "99+", {measured("99+").width + 5, measured("99+").height}, 6},
        {"12345", "99+", {measured("99+").width + 5, measured("99+").height}, 6},
        {"新消息", "99+", {measured("99+").width + 5, measured("99+").height}, 6},
    };
    for (const auto& c : cases) {
        auto badge = vq::BadgeButton::make();
        // A non-zero origin with an empty size shows that setting a value changes only the size
        // and leaves the badge where its owner put it.
        badge->setFrame({30, 4, 0, 0});
        badge->setBadgeValue(c.value);
        EXPECT_FALSE(badge->isHidden());
        EXPECT_EQ(badge->currentTitle(), c.title);
        EXPECT_EQ(badge->frame().size, c.size) << c.title;
        EXPECT_EQ(badge->frame().origin, (platform::Point{30, 4}));
        EXPECT_EQ(badge->cornerRadius(), c.radius);
        // The value reads back as it was given, so 12345 is still 12345 while the title says 99+,
        // and a missing value stays distinct from an empty one.
        EXPECT_EQ(badge->badgeValue(), c.value);
    }
}

TEST(BadgeButton, HiddenValueHidesUntilTheNextValue)
{
    auto badge = vq::BadgeButton::make();
    EXPECT_FALSE(badge->isUserInteractionEnabled());
    EXPECT_EQ(badge->frame().size, (Size{0, 0}));
    badge->setBadgeValue("7");
    // The special value only hides the badge. The size of 14 from the earlier "7" is kept, and the
    // next ordinary value makes it visible again.
    badge->setBadgeValue(vq::BadgeButton::kHiddenValue);
    EXPECT_TRUE(badge->isHidden());
    EXPECT_EQ(badge->frame().size, (Size{14, 14}));
    badge->setBadgeValue("3");
    EXPECT_FALSE(badge->isHidden());
}

TEST(BadgeButton, RendersARedPill)
{
    auto badge = vq::BadgeButton::make();
    badge->setBadgeValue("42");
    const auto image = platform::ViewRenderer::render(*badge, 2);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixelWidth(), static_cast<int>(std::ceil(badge->frame().width() * 2)));
    // The middle of the second pixel row lies inside the shape but away from the rounded corners,
    // and above the digits, so it shows the background colour.
    const auto edge = image->pixel(image->pixelWidth() / 2, 1);
    EXPECT_GT(edge.red, 0.9);
    EXPECT_LT(edge.green, 0.5);
    int white = 0;
    for (int y = 0; y < image->pixelHeight(); ++y)
        for (int x = 0; x < image->pixelWidth(); ++x)
            white += image->pixel(x, y).green > 0.9;
    EXPECT_GT(white, 5);
}

TEST(CustomButton, NeverHighlighted)
{
    auto button = vq::CustomButton::make({0, 0, 40, 20});
    int taps = 0;
    button->addTarget(platform::ui::Control::TouchUpInside, [&](platform::ui::Control&) { ++taps; });
    // The highlight request is ignored, yet the control still delivers its taps.
    button->setHighlighted(true);
    EXPECT_FALSE(button->isHighlighted());
    button->sendActions(platform::ui::Control::TouchUpInside);
    EXPECT_EQ(taps, 1);
}

TEST(SmallViews, PictureAndTitleProportions)
{
    auto bottom = vq::BottomTitle::make({0, 0, 50, 60});
    bottom->setTitle("班级");
    bottom->layoutIfNeeded();
    // The picture takes 70 percent of the height and the title the rest: of 60 points, 42 and 18.
    EXPECT_EQ(bottom->imageView()->frame(), (platform::Rect{0, 0, 50, 42}));
    EXPECT_EQ(bottom->imageView()->contentMode(), platform::ui::ContentMode::Bottom);
    const auto textWidth = platform::TextMeasure::size("班级", bottom->titleLabel()->font()).width;
    EXPECT_DOUBLE_EQ(bottom->titleLabel()->frame().y(), 42);
    EXPECT_DOUBLE_EQ(bottom->titleLabel()->frame().height(), 18);
    EXPECT_DOUBLE_EQ(bottom->titleLabel()->frame().x(), (50 - textWidth) / 2);
    // The label centres its text, so the text sits in the middle only if the label does.
    EXPECT_DOUBLE_EQ(bottom->titleLabel()->frame().midX(), 25);

    auto left = vq::LeftTitle::make({0, 0, 100, 30});
    left->layoutIfNeeded();
    // The picture sits at the right edge: 70 + 30 = 100, the full width.
    EXPECT_EQ(left->imageView()->frame(), (platform::Rect{70, 0, 30, 30}));
    EXPECT_EQ(left->contentMode(), platform::ui::ContentMode::Center);

    auto round = vq::RoundButton::make({0, 0, 40, 40});
    round->setCornerAngle(9);
    round->setNeedsLayout();
    round->layoutIfNeeded();
    EXPECT_EQ(round->cornerRadius(), 9);
}

TEST(SmallViews, AvatarViewAndFittingLabel)
{
    // A frame wider than high is cut to a square, 50 by 40 becoming 40 by 40; a higher one keeps
    // its size. The radius is half the resulting width, 20 in both rows.
    const struct {
        platform::Rect frame;
        Size size;
        double radius;
    } cases[] = {
        {{0, 0, 50, 40}, {40, 40}, 20},
        {{0, 0, 40, 50}, {40, 50}, 20},
    };
    for (const auto& c : cases) {
        auto view = vq::CustomImageView::make(c.frame);
        view->setNeedsLayout();
        view->layoutIfNeeded();
        EXPECT_EQ(view->frame().size, c.size);
        EXPECT_EQ(view->cornerRadius(), c.radius);
        EXPECT_TRUE(view->clipsToBounds());
    }

    auto label = vq::CustomLabel::make({0, 0, 200, 20});
    label->setText("COV");
    label->setNeedsLayout();
    // Layout shrinks the 200-point label to its text plus 10 points, with the old size as the
    // limit for measuring.
    label->layoutIfNeeded();
    EXPECT_DOUBLE_EQ(label->frame().width(),
                     platform::TextMeasure::size("COV", label->font(), {200, 20}).width + 10);
}

}
