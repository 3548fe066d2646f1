/*
 * Checks the loading overlay and the pie it shows, first by state and then by drawn pixels. The
 * overlay makes one pie, puts it up in showLoading, passes progress on to it and takes it down
 * when progress reaches 1. The drawing test renders the pie by itself and over a coloured view, to
 * tell a transparent middle from one that erases what lies below.
 */
#include "platform/graphics/Screen.h"
#include "platform/render/ViewRenderer.h"
#include "kit/QXPhotoLoadingView.h"
#include "kit/QXPhotoProgressView.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(PhotoLoadingView, ThePieShowsAtOnceFollowsTheDownloadAndGoesAtTheEnd)
{
    auto loading = vq::QXPhotoLoadingView::make();
    loading->setFrame({10, 10, 50, 50});
    EXPECT_EQ(loading->frame(), platform::Screen::main().bounds()) << "it always covers the screen";

    loading->showLoading();
    const auto pie = loading->progressView();
    ASSERT_TRUE(pie);
    EXPECT_EQ(pie->superview(), loading);
    EXPECT_EQ(pie->bounds().size, (platform::Size{60, 60}));
    EXPECT_EQ(pie->center(), loading->center());
    EXPECT_GT(pie->progress(), 0) << "a sliver shows before the first byte";

    loading->setProgress(0.5f);
    EXPECT_FLOAT_EQ(pie->progress(), 0.5f);
    EXPECT_EQ(pie->superview(), loading);
    loading->setProgress(1);
    EXPECT_EQ(pie->superview(), nullptr);

    loading->showLoading();
    // A second load reuses the detached pie, so a pointer to it stays good from one load to the
    // next.
    EXPECT_EQ(loading->progressView(), pie) << "the pie is made once";
    EXPECT_EQ(pie->superview(), loading);
}

TEST(PhotoLoadingView, ThePieIsARingFilledClockwiseFromTwelve)
{
    auto pie = vq::QXPhotoProgressView::make({0, 0, 60, 60});
    pie->setProgress(0.25f);
    const auto image = platform::ViewRenderer::render(*pie, 1);
    ASSERT_TRUE(image);
    // Samples the ring 25 points from the centre at {30, 30}. Since y grows downwards, angles run
    // clockwise from 3 o'clock: -45 degrees is the upper right, pixel {47, 12}, and 135 the lower
    // left, pixel {12, 47}.
    const auto at = [&](double degrees) {
        const double a = degrees * 3.14159265358979 / 180;
        return image->pixel(int(30 + 25 * std::cos(a)), int(30 + 25 * std::sin(a)));
    };
    EXPECT_LT(image->pixel(30, 30).alpha, 0.01) << "the middle is cut out";
    EXPECT_GT(at(-45).red, 0.9) << "the first quarter, from 12 to 3 o'clock, is filled";
    EXPECT_GT(at(-45).alpha, 0.9);
    EXPECT_LT(at(135).red, 0.1) << "the rest is the dark track";
    EXPECT_NEAR(at(135).alpha, 0.7, 0.05);

    // Over a photo, the cut-out middle shows the photo, not a hole through it.
    auto photo = platform::ui::View::make({0, 0, 60, 60});
    photo->setBackgroundColor(platform::Color::rgb(0, 0, 1));
    photo->addSubview(pie);
    const auto composed = platform::ViewRenderer::render(*photo, 1);
    EXPECT_GT(composed->pixel(30, 30).blue, 0.9);
    EXPECT_GT(composed->pixel(30, 30).alpha, 0.9);
}
