/*
 * Runs two windows side by side, each fed by an InputTranslator of its own, and checks that a
 * window keeps its field's focus while Responder::firstResponder() follows whichever window is
 * key. Input sent through `input` reaches the fixture's window and input sent through `otherInput`
 * the second one. Both fields have the same frame, so the point {50, 120} lands in either.
 * Switching windows means making the target key before clicking in it.
 */
#include "platform/display/InputTranslator.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Responder.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "tests/platform/display/DesktopInputFixture.h"
#include "tests/support/EditingKeys.h"

#include <gtest/gtest.h>

#include <memory>

using namespace platform;
using namespace platform::ui;
using platform::display::InputTranslator;

namespace {

// The fixture's window and a second one beside it, each with the desktop's input of its own.
class TwoWindows : public vqtest::DesktopInputTest {
protected:
    void SetUp() override
    {
        DesktopInputTest::SetUp();
        other = Window::make({0, 0, 375, 667});
        other->setRootViewController(ViewController::make());
        other->rootViewController()->view()->setFrame({0, 0, 375, 667});
        otherInput = std::make_unique<InputTranslator>(other);
        field = addField({10, 100, 300, 40});
        otherField = addField({10, 100, 300, 40}, other->rootViewController()->view());
    }

    void TearDown() override
    {
        // Focus is given up first, while the second window's translator and the fixture are both
        // still there.
        other->endEditing(true);
        otherInput.reset();
        DesktopInputTest::TearDown();
    }

    // The parent turns to the other window and clicks into its field.
    void clickInOther(Point point)
    {
        other->makeKeyAndVisible();
        otherInput->buttonDown(point);
        otherInput->buttonUp(point);
    }

    std::shared_ptr<Window> other;
    std::unique_ptr<InputTranslator> otherInput;
    std::shared_ptr<TextField> field;
    std::shared_ptr<TextField> otherField;
};

TEST_F(TwoWindows, FocusInOneWindowLeavesTheOthersFocusAndKeysGoToEachWindowsOwn)
{
    click({50, 120});
    input->text("12");
    clickInOther({50, 120});
    otherInput->text("34");
    EXPECT_TRUE(otherField->isFirstResponder());
    EXPECT_TRUE(field->isFirstResponder()) << "the first window keeps its field's focus";
    EXPECT_EQ(Responder::firstResponder(), otherField.get()) << "the key window's focus";

    window->makeKeyAndVisible();
    EXPECT_EQ(Responder::firstResponder(), field.get());
    input->text("5");
    // The first field goes from "12" to "125" and, after two backspaces, to "1"; the single one
    // sent through `otherInput` turns "34" into "3" although its window is no longer key.
    input->key(vqtest::keys::kBackspace);
    input->key(vqtest::keys::kBackspace);
    otherInput->key(vqtest::keys::kBackspace);
    EXPECT_EQ(field->text(), "1");
    EXPECT_EQ(otherField->text(), "3");
}

TEST_F(TwoWindows, AnAlertGivesItsWindowsFieldBackThoughAnotherWindowTookFocusMeanwhile)
{
    click({50, 120});
    input->text("12");
    auto alert = AlertController::make("", "确定要退出当前账号?");
    alert->addAction(AlertAction::make("确定"));
    ASSERT_TRUE(window->rootViewController()->present(alert, true));
    clock->advance(1);
    window->layoutIfNeeded();
    EXPECT_FALSE(field->isFirstResponder()) << "the alert holds the keyboard";

    clickInOther({50, 120});
    ASSERT_TRUE(otherField->isFirstResponder());
    window->makeKeyAndVisible();
    const auto button = alert->actionButtons().front();
    // The button's centre is converted out of its own coordinates, so the click lands wherever
    // layout put the button.
    click(button->convertRect(button->bounds(), nullptr).center());
    clock->advance(1);
    // Focus is only worth checking once the alert is gone, which the root controller being topmost
    // again shows.
    ASSERT_EQ(window->topPresentedViewController(), window->rootViewController());
    EXPECT_TRUE(field->isFirstResponder());
    EXPECT_TRUE(otherField->isFirstResponder());
    // "12" becoming "123" shows that keys reach the old field again with its text intact.
    input->text("3");
    EXPECT_EQ(field->text(), "123");
    EXPECT_EQ(otherField->text(), "");
}

}
