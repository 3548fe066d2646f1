/*
 * Paints a four-pixel strip, writes it as PNG and reads it back to check that alpha and straight
 * colour survive. Each painted pixel has a different alpha, and the last one is left untouched.
 */
#include "platform/graphics/Image.h"
#include "platform/graphics/ImageContext.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <unistd.h>

using namespace platform;

TEST(ScreenPng, TranslucentAndClearPixelsComeBackAsPainted)
{
    // Screens keep cairo's premultiplied pixels; the file must hold them straight, channel by
    // channel, or translucent overlays come back darkened or with red and blue swapped.
    ImageContext context({4, 1}, 1, false);
    context.fillRect({0, 0, 1, 1}, Color::rgb(1, 0, 0));
    // Premultiplied, this pixel is stored as about (0.1, 0.2, 0.5), so a missing division by alpha
    // shows in every channel.
    context.fillRect({1, 0, 1, 1}, Color::rgb(0.2, 0.4, 1).withAlpha(0.5));
    context.fillRect({2, 0, 1, 1}, Color::rgb(0, 0, 1).withAlpha(0.25));
    const auto path = std::filesystem::temp_directory_path() / ("vq-screen-png-" + std::to_string(::getpid()) + ".png");
    ASSERT_TRUE(context.writePng(path.string()));
    const auto image = Image::fromFile(path.string());
    // Removed before the assertions on the image, so a failed one leaves no file behind.
    std::filesystem::remove(path);
    ASSERT_TRUE(image);
    ASSERT_EQ(image->pixelWidth(), 4);

    struct Expected {
        int x;
        Color color;
    };
    for (const auto& [x, color] : {Expected{0, Color::rgb(1, 0, 0)}, Expected{1, Color::rgb(0.2, 0.4, 1).withAlpha(0.5)},
             Expected{2, Color::rgb(0, 0, 1).withAlpha(0.25)}}) {
        const Color read = image->pixel(x, 0);
        EXPECT_NEAR(read.alpha, color.alpha, 0.01) << x;
        // Looser than alpha: dividing by 0.25 makes a rounding error in a stored channel four
        // times larger.
        EXPECT_NEAR(read.red, color.red, 0.02) << x;
        EXPECT_NEAR(read.green, color.green, 0.02) << x;
        EXPECT_NEAR(read.blue, color.blue, 0.02) << x;
    }
    EXPECT_EQ(image->pixel(3, 0).alpha, 0);
    EXPECT_FALSE(context.writePng("/nonexistent-dir/x.png"));
}
