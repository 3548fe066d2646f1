/*
 * Checks how first-responder status is taken, given up and forgotten. The fixture puts a focusable
 * field in a plain panel, inside a controller's view in the key window; the tests focus the field,
 * then end editing by a tap, by a direct call or by taking views away. That status is shared by
 * all views, so the shared application is reset before the window is built and again after each
 * test.
 */
#include "platform/ui/Application.h"
#include "platform/ui/TouchDriver.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "tests/support/MainLoopFixture.h"

#include <gtest/gtest.h>

namespace platform::ui {
namespace {

class FocusableView : public View {
public:
    using View::View;
    bool canBecomeFirstResponder() const override { return true; }
    bool canResignFirstResponder() const override { return !stubborn; }
    bool stubborn = false;
};

class BackgroundTapScreen : public ViewController {
public:
    // Passing true forces the field to let go even when it objects; the count shows that the touch
    // got as far as the controller.
    void touchesEnded(const Touch&) override { view()->endEditing(true); ++endings; }
    int endings = 0;
};

class Responders : public vqtest::MainLoopTest {
protected:
    void SetUp() override
    {
        MainLoopTest::SetUp();
        Application::sharedApplication().reset();
        window = Window::make();
        screen = std::make_shared<BackgroundTapScreen>();
        window->setRootViewController(screen);
        window->makeKeyAndVisible();
        field = std::make_shared<FocusableView>(Rect{20, 100, 200, 40});
        panel = View::make({0, 300, 375, 200});
        screen->view()->addSubview(panel);
        panel->addSubview(field);
    }
    void TearDown() override
    {
        Application::sharedApplication().reset();
        MainLoopTest::TearDown();
    }

    std::shared_ptr<Window> window;
    std::shared_ptr<BackgroundTapScreen> screen;
    std::shared_ptr<FocusableView> field;
    std::shared_ptr<View> panel;
};

TEST_F(Responders, TouchOnAPlainViewTravelsUpToTheScreen)
{
    ASSERT_TRUE(field->becomeFirstResponder());
    TouchDriver touch{window};
    // The point is inside the panel but above the field, which starts 100 points down the panel,
    // at y 400. The panel takes the hit and the controller handles it.
    EXPECT_EQ(touch.tap(Point{300, 350}), panel);
    EXPECT_EQ(screen->endings, 1);
    EXPECT_FALSE(field->isFirstResponder()) << "a touch on the background ends editing";
}

TEST_F(Responders, EndEditingRespectsAnObjectionUnlessForced)
{
    field->becomeFirstResponder();
    field->stubborn = true;
    EXPECT_FALSE(panel->endEditing(false));
    EXPECT_TRUE(field->isFirstResponder());
    auto elsewhere = View::make();
    // True here means that nothing in this view's own subtree is still focused, so the field
    // elsewhere keeps its focus.
    EXPECT_TRUE(elsewhere->endEditing(false)) << "nothing to end outside the subtree";
    EXPECT_TRUE(field->isFirstResponder());
    EXPECT_TRUE(screen->view()->endEditing(true));
    EXPECT_EQ(Responder::firstResponder(), nullptr);
}

TEST_F(Responders, RemovingTheFocusedViewGivesUpFocusAndDestructionForgetsIt)
{
    field->becomeFirstResponder();
    panel->removeFromSuperview();
    EXPECT_EQ(Responder::firstResponder(), nullptr);
    {
        auto temporary = std::make_shared<FocusableView>();
        temporary->becomeFirstResponder();
        EXPECT_EQ(Responder::firstResponder(), temporary.get());
    }
    // The block released the view while it had focus, so the shared pointer to it must be cleared
    // or it would dangle.
    EXPECT_EQ(Responder::firstResponder(), nullptr);
}

}
}
