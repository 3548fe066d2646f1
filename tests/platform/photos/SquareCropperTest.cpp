/*
 * Cuts squares out of plain one-coloured images, both the centred one and one given as a
 * rectangle, and checks their pixel size, their colour and the refusal of rectangles that do not
 * fit.
 */
#include "platform/devices/SquareCropper.h"

#include <gtest/gtest.h>

using platform::Image;
using platform::Rect;
using platform::SquareCropper;

namespace {

TEST(PhotoSquareCropper, CentreCropIsTheLargestSquare)
{
    struct Case {
        platform::Size size;
        double scale;
        int expectedPixels;
    };
    // Sizes are in points: 50 by 20 at scale 2 is 100 by 40 pixels, so the square is 40.
    for (Case c : {Case{{60, 40}, 1, 40}, Case{{30, 90}, 1, 30}, Case{{25, 25}, 1, 25}, Case{{50, 20}, 2, 40}}) {
        auto image = Image::solid(platform::Color(1, 0, 0, 1), c.size, c.scale);
        auto square = SquareCropper::cropCentre(*image);
        ASSERT_TRUE(square);
        EXPECT_EQ(square->pixelWidth(), c.expectedPixels);
        EXPECT_EQ(square->pixelHeight(), c.expectedPixels);
        EXPECT_GT(square->pixel(0, 0).red, 0.9);
    }
}

TEST(PhotoSquareCropper, GivenSquareIsCutOutAndBadRectsAreRefused)
{
    auto image = Image::solid(platform::Color(0, 0, 1, 1), {40, 20});
    auto cut = SquareCropper::crop(*image, Rect(10, 5, 10, 10));
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->pixelWidth(), 10);
    EXPECT_GT(cut->pixel(9, 9).blue, 0.9);
    // In turn: not square, past the right edge (35 + 10 = 45 of 40), left of the image, and empty.
    for (Rect bad : {Rect(0, 0, 10, 5), Rect(35, 0, 10, 10), Rect(-1, 0, 10, 10), Rect(0, 0, 0, 0)})
        EXPECT_EQ(SquareCropper::crop(*image, bad), nullptr);
}

}
