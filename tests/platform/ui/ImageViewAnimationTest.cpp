/*
 * Checks that a looping image animation pauses while its view is out of the window and resumes
 * from the same frame when the view returns, unless it was stopped meanwhile.
 */
#include "platform/ui/ImageView.h"
#include "platform/ui/Window.h"
#include "tests/support/MainLoopFixture.h"

#include <gtest/gtest.h>

using namespace platform;
using namespace platform::ui;

namespace {

using ImageViewAnimation = vqtest::MainLoopTest;

// A looping animation on a screen that is left and revisited, as a tab's is.
TEST_F(ImageViewAnimation, ALoopGoesOnWhenItsViewIsBackInAWindowAndIdlesOffScreen)
{
    auto window = Window::make();
    window->setHidden(false);
    auto red = Image::solid(Color::rgb(1, 0, 0)), green = Image::solid(Color::rgb(0, 1, 0));
    auto view = ImageView::make(Rect{0, 0, 10, 10});
    view->setAnimationImages({red, green});
    view->setAnimationDuration(1.0);
    window->addSubview(view);
    view->startAnimating();
    clock->advance(0.5);
    ASSERT_EQ(view->displayedImage(), green);

    view->removeFromSuperview();
    double due = 0;
    EXPECT_FALSE(loop().nextDueTime(due)) << "no frame timer ticks off screen";
    clock->advance(2);

    window->addSubview(view);
    EXPECT_TRUE(view->isAnimating());
    EXPECT_EQ(view->displayedImage(), green) << "it goes on from where it was";
    // Two frames share the one-second cycle, so each half second swaps them: green to red, then
    // back to green.
    clock->advance(0.5);
    EXPECT_EQ(view->displayedImage(), red);
    clock->advance(0.5);
    EXPECT_EQ(view->displayedImage(), green);

    // Stopped while away, it stays stopped on return.
    view->removeFromSuperview();
    view->stopAnimating();
    window->addSubview(view);
    EXPECT_FALSE(view->isAnimating());
    // No timer is due even though the view is in a window again; returning there restarts only an
    // animation that was still running.
    EXPECT_FALSE(loop().nextDueTime(due));
}

}
