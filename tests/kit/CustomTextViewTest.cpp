/*
 * Checks a text view that draws its own placeholder, by rendering it and counting pixels. A red
 * placeholder separates the hint from black text, so its red ink shows whether the hint is
 * visible. The view also redraws when text changes, which is read from its count of display
 * requests.
 */
#include "kit/CustomTextView.h"

#include "platform/render/ViewRenderer.h"
#include "tests/support/MainLoopFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using CustomTextViewTest = vqtest::MainLoopTest;

// Pixels clearly in the placeholder's red, which the black text never produces.
int redInk(vq::CustomTextView& view)
{
    const auto image = platform::ViewRenderer::render(view, 1);
    // ASSERT_TRUE cannot be used in a function that returns a value, so the failure is recorded
    // here and the null image is handled separately below.
    EXPECT_TRUE(image);
    if (!image)
        return 0;
    int red = 0;
    for (int y = 0; y < image->pixelHeight(); ++y)
        for (int x = 0; x < image->pixelWidth(); ++x) {
            const auto p = image->pixel(x, y);
            // Only pixels mostly covered by the glyph count. On white, a half-covered edge pixel
            // is (1, 0.5, 0.5) and fails the limits on green and blue.
            red += p.red > 0.8 && p.green < 0.5 && p.blue < 0.5;
        }
    return red;
}

std::shared_ptr<vq::CustomTextView> redHintView()
{
    auto view = vq::CustomTextView::make({0, 0, 240, 80});
    view->setPlaceHolder("要说点什么");
    view->setPlaceHolderColor(platform::Color::rgb(1, 0, 0));
    return view;
}

TEST_F(CustomTextViewTest, PlaceholderShownUntilTypingAndBackWhenDeleted)
{
    auto view = redHintView();
    EXPECT_GT(redInk(*view), 20);

    // The count is compared with its earlier value, since building the view and setting the
    // placeholder may already have requested redraws.
    const int before = view->displayRequests();
    view->insertText("a");
    EXPECT_GT(view->displayRequests(), before);
    EXPECT_EQ(redInk(*view), 0) << "one character hides it";

    view->insertText("b");
    // One character is left after this, so the hint must stay hidden until the next deletion
    // empties the view.
    view->deleteBackward();
    EXPECT_EQ(redInk(*view), 0);
    view->deleteBackward();
    EXPECT_EQ(view->text(), "");
    EXPECT_GT(redInk(*view), 20) << "deleted text brings it back";

    // Text set by code follows the same rule as typing, in both directions.
    view->setText("set in code");
    EXPECT_EQ(redInk(*view), 0);
    view->setText("");
    EXPECT_GT(redInk(*view), 20);
}

// The view holds no text, so both renders show only the placeholder. Fonts of 9 and 40 points must
// then give identical images, pixel for pixel.
TEST_F(CustomTextViewTest, PlaceholderIgnoresTheViewsFont)
{
    auto view = redHintView();
    view->setFont(platform::Font::systemFont(9));
    const auto small = platform::ViewRenderer::render(*view, 1);
    view->setFont(platform::Font::systemFont(40));
    const auto large = platform::ViewRenderer::render(*view, 1);
    ASSERT_TRUE(small && large);
    ASSERT_EQ(small->pixelWidth(), large->pixelWidth());
    ASSERT_EQ(small->pixelHeight(), large->pixelHeight());
    int differing = 0;
    for (int y = 0; y < small->pixelHeight(); ++y)
        for (int x = 0; x < small->pixelWidth(); ++x)
            differing += !(small->pixel(x, y) == large->pixel(x, y));
    EXPECT_EQ(differing, 0);
}

TEST_F(CustomTextViewTest, ColourDefaultsToLightGrayAndRedrawsOnAnyTextViewChange)
{
    auto view = vq::CustomTextView::make({0, 0, 240, 80});
    EXPECT_EQ(view->placeHolderColor(), platform::Color::gray(2.0 / 3.0));
    view->setPlaceHolderColor(platform::Color::hex("b8b8b8"));
    EXPECT_EQ(view->placeHolderColor(), platform::Color::hex("b8b8b8"));
    // Passing nullopt does not leave the view without a colour; it brings back the default grey.
    view->setPlaceHolderColor(std::nullopt);
    EXPECT_EQ(view->placeHolderColor(), platform::Color::gray(2.0 / 3.0));

    // The default grey hint leaves grey ink and no other colour.
    view->setPlaceHolder("输入您对幼儿园的意见或建议...");
    const auto image = platform::ViewRenderer::render(*view, 1);
    ASSERT_TRUE(image);
    int grey = 0, coloured = 0;
    for (int y = 0; y < image->pixelHeight(); ++y)
        for (int x = 0; x < image->pixelWidth(); ++x) {
            const auto p = image->pixel(x, y);
            // The default grey is 2/3, about 0.667, so solid hint pixels fall below 0.8 while the
            // white background does not. The 0.02 tolerance below allows for rounding between
            // channels.
            grey += p.red < 0.8;
            coloured += std::abs(p.red - p.blue) > 0.02 || std::abs(p.red - p.green) > 0.02;
        }
    EXPECT_GT(grey, 20);
    EXPECT_EQ(coloured, 0);

    // An unrelated plain TextView. Editing it must cause exactly one redraw here, because the view
    // listens for changes from any text view and not only its own.
    auto other = platform::ui::TextView::make({0, 0, 100, 40});
    const int before = view->displayRequests();
    other->insertText("x");
    EXPECT_EQ(view->displayRequests(), before + 1);

    // A destroyed view stops listening: an edit after it is gone reaches nothing (the sanitizer
    // fails the test on a call into the freed view).
    std::weak_ptr<vq::CustomTextView> gone = view;
    view.reset();
    // Proves that the view is really gone before the next edit; a leftover owner would keep it
    // listening and make the last step meaningless.
    ASSERT_TRUE(gone.expired());
    other->insertText("y");
    EXPECT_EQ(other->text(), "xy");
}

}
