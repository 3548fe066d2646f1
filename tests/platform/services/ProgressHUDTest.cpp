/*
 * Checks how a progress overlay comes up over a view, shapes its box and goes away again. Each
 * test runs on a key window with a smaller view inside it, and overlays are attached to one or the
 * other, or to no view at all, which means the key window. Delays and fades run on the fixture's
 * clock, so a test advances it by hand and looks at the overlay on either side of a deadline. The
 * key window is held by the shared application object, which has to be reset after each test.
 */
#include "platform/ui/Application.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/Window.h"
#include "tests/support/MainLoopFixture.h"

using namespace platform;
using namespace platform::ui;

namespace {

class ProgressHUDTest : public vqtest::MainLoopTest {
protected:
    void SetUp() override
    {
        MainLoopTest::SetUp();
        window = Window::make();
        window->makeKeyAndVisible();
        // Leaves 64 points free at the top, so the view's frame differs from the window's and an
        // overlay on the wrong one shows in the checks.
        screen = View::make(Rect{0, 64, 375, 603});
        window->addSubview(screen);
    }

    void TearDown() override
    {
        // The application object outlives the test, and without this the next one could still find
        // this test's key window.
        Application::sharedApplication().reset();
        MainLoopTest::TearDown();
    }

    std::shared_ptr<Window> window;
    std::shared_ptr<View> screen;
};

TEST_F(ProgressHUDTest, DelayedHideFadesRemovesAndCompletesOnceOnTheClock)
{
    auto hud = ProgressHUD::showHUDAddedTo(nullptr, true);
    ASSERT_TRUE(hud);
    EXPECT_EQ(hud->superview(), window);
    EXPECT_EQ(hud->frame(), window->bounds());
    EXPECT_EQ(hud->mode(), ProgressHUD::Mode::Indeterminate);
    EXPECT_EQ(hud->indicator()->superview(), hud);
    hud->setLabelText("正在登录...");
    int completions = 0;
    hud->setCompletionBlock([&] { ++completions; });
    hud->hide(true, 0.75);

    clock->advance(0.7);
    EXPECT_TRUE(hud->isShowing());
    EXPECT_EQ(hud->superview(), window);
    // The clock now stands at 0.8 s, just past the 0.75 s delay. The overlay already counts as not
    // showing, but stays in the window until its fade is over.
    clock->advance(0.1);
    EXPECT_FALSE(hud->isShowing());
    EXPECT_EQ(hud->superview(), window) << "still fading";
    clock->advance(ProgressHUD::kAnimationDuration);
    EXPECT_TRUE(hud->isFinished());
    EXPECT_EQ(hud->superview(), nullptr);
    EXPECT_EQ(completions, 1);
    // Time well past the fade, to show that no leftover timer calls the completion block a second
    // time.
    clock->advance(5);
    EXPECT_EQ(completions, 1);
}

TEST_F(ProgressHUDTest, OverlaysStackAndHidingTakesTheTopmostOfThatViewOnly)
{
    EXPECT_FALSE(ProgressHUD::hideHUDForView(screen, false));
    auto onWindow = ProgressHUD::showHUDAddedTo(window, false);
    auto first = ProgressHUD::showHUDAddedTo(screen, false);
    auto second = ProgressHUD::showHUDAddedTo(screen, false);
    // The overlay on the window is not counted, although the window is this view's superview.
    EXPECT_EQ(ProgressHUD::allHUDsForView(screen).size(), 2u);
    EXPECT_EQ(ProgressHUD::HUDForView(screen), second);

    EXPECT_TRUE(ProgressHUD::hideHUDForView(screen, false));
    // Without animation the overlay is gone at once, so the clock need not move.
    EXPECT_EQ(second->superview(), nullptr);
    EXPECT_EQ(first->superview(), screen);
    EXPECT_EQ(ProgressHUD::HUDForView(screen), first);
    EXPECT_EQ(onWindow->superview(), window);

    // No view: the key window's.
    EXPECT_TRUE(ProgressHUD::hideHUDForView(nullptr, true));
    clock->advance(ProgressHUD::kAnimationDuration);
    EXPECT_EQ(onWindow->superview(), nullptr);
    EXPECT_EQ(first->superview(), screen);
}

TEST_F(ProgressHUDTest, ModesMinimumSizeAndLabelsShapeTheBox)
{
    auto hud = ProgressHUD::showHUDAddedTo(screen, false);
    hud->setMode(ProgressHUD::Mode::Text);
    hud->setLabelText("已经清理过了!");
    hud->setMinSize({200, 100});
    // The box is measured during layout, so its frame may be read only after this call.
    hud->layoutIfNeeded();
    EXPECT_EQ(hud->indicator()->superview(), nullptr);
    EXPECT_GE(hud->bezelFrame().width(), 200);
    EXPECT_GE(hud->bezelFrame().height(), 100);
    EXPECT_NEAR(hud->bezelFrame().midX(), screen->bounds().midX(), 1);
    EXPECT_TRUE(hud->bezelFrame().contains(hud->label()->frame().center()));

    auto icon = View::make(Rect{0, 0, 60, 60});
    hud->setMode(ProgressHUD::Mode::CustomView);
    hud->setCustomView(icon);
    // Far too long for one line: the box must stop at the view's width and the text must grow in
    // height instead.
    hud->setDetailsLabelText(std::string(200, 'x'));
    hud->layoutIfNeeded();
    EXPECT_EQ(icon->superview(), hud);
    EXPECT_LT(icon->frame().maxY(), hud->label()->frame().minY());
    EXPECT_LT(hud->label()->frame().maxY(), hud->detailsLabel()->frame().minY());
    EXPECT_LE(hud->bezelFrame().width(), screen->bounds().width());
    EXPECT_GT(hud->detailsLabel()->frame().height(), hud->label()->frame().height()) << "the detail wraps";

    // A covered view takes no touches while the overlay is up.
    EXPECT_EQ(window->hitTest({100, 300}), hud);
}

TEST_F(ProgressHUDTest, ShowingAgainCancelsAPendingHide)
{
    auto hud = ProgressHUD::showHUDAddedTo(screen, true);
    hud->hide(true, 1.0);
    clock->advance(0.5);
    hud->show(false);
    // Takes the clock to 3.5 s, well past the hide that was due at 1.0 s. Had the second show left
    // that timer alive, the overlay would be gone.
    clock->advance(3);
    EXPECT_TRUE(hud->isShowing());
    EXPECT_EQ(hud->superview(), screen);
    EXPECT_TRUE(ProgressHUD::showHUDAddedTo(nullptr, false));
    Application::sharedApplication().reset();
    EXPECT_FALSE(ProgressHUD::showHUDAddedTo(nullptr, false)) << "no key window, nothing to cover";
}

}
