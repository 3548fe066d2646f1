#include "platform/render/ViewRenderer.h"
#include "shell/LaunchImageView.h"
#include "tests/support/MainLoopFixture.h"

#include <cmath>

using platform::Color;

class LaunchImageViewTest : public vqtest::MainLoopTest {};

TEST_F(LaunchImageViewTest, ThePictureJoinsTheViewOnTheMainLoopOnceDecoded)
{
    // Drawn at once, before the background decode could be relied on to have finished: the
    // frame goes out without waiting for it.
    auto view = vq::LaunchImageView::make({0, 0, 375, 667}, "transfer");
    ASSERT_TRUE(platform::ViewRenderer::render(*view, 2));
    ASSERT_TRUE(loop().runUntil([&] { return view->image() != nullptr; }));
    const auto frame = platform::ViewRenderer::render(*view, 2);
    ASSERT_TRUE(frame);
    // The bundled launch picture fades from white at the top to the client's green at the bottom.
    const Color bottom = frame->pixel(10, frame->pixelHeight() - 2);
    EXPECT_NEAR(bottom.red, 0x9D / 255.0, 0.03);
    EXPECT_NEAR(bottom.green, 0xBF / 255.0, 0.03);
    EXPECT_NEAR(bottom.blue, 0x9A / 255.0, 0.03);
    EXPECT_NEAR(frame->pixel(10, 1).red, 1.0, 0.03);
    loop().runUntilIdle();
}

TEST_F(LaunchImageViewTest, AViewGoneBeforeItsPictureIsDecodedIsLeftAlone)
{
    std::weak_ptr<vq::LaunchImageView> gone;
    {
        auto view = vq::LaunchImageView::make({0, 0, 375, 667}, "transfer");
        gone = view;
    }
    EXPECT_TRUE(gone.expired());
    EXPECT_TRUE(loop().runUntilIdle());
}

TEST_F(LaunchImageViewTest, MissingPictureDrawsNothingAndKeepsDrawing)
{
    auto view = vq::LaunchImageView::make({0, 0, 40, 40}, "no-such-launch-picture");
    ASSERT_TRUE(loop().runUntilIdle());
    for (int pass = 0; pass < 2; ++pass) {
        const auto frame = platform::ViewRenderer::render(*view, 1);
        ASSERT_TRUE(frame);
        EXPECT_FALSE(view->image());
        EXPECT_TRUE(frame->pixel(20, 20).isClear());
    }
    loop().runUntilIdle();
}
