/*
 * Sets progress values on a bar 300 points wide and checks the fill width, the alpha and how a
 * value that is not a number is taken.
 */
#include "platform/ui/WebViewProgressView.h"
#include "tests/support/MainLoopFixture.h"

#include <cmath>
#include <string>
#include <vector>

using namespace platform;
using namespace platform::ui;

namespace {

class WebViewProgressViewTest : public vqtest::MainLoopTest {};

TEST_F(WebViewProgressViewTest, FillsToTheProgressAndFadesOutWhenDone)
{
    auto bar = WebViewProgressView::make(Rect{0, 0, 300, WebViewProgressView::kHeight});
    bar->setProgress(0.5, true);
    EXPECT_EQ(bar->progressBarView()->frame().width(), 150);
    EXPECT_EQ(bar->alpha(), 1);
    bar->setProgress(1, true);
    EXPECT_EQ(bar->alpha(), 0);
    // The alpha reads 0 at once, but the width goes back to 0 only after the clock moves and the
    // loop runs.
    clock->advance(1.0);
    loop().runUntilIdle();
    EXPECT_EQ(bar->progressBarView()->frame().width(), 0) << "reset once faded";

    bar->setProgress(0.2);
    EXPECT_EQ(bar->alpha(), 1);
    EXPECT_EQ(bar->progressBarView()->frame().width(), 60);
    bar->setProgress(std::nan(""));
    EXPECT_EQ(bar->progress(), 0);
}

}
