#include "platform/ui/Application.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "tests/support/MainLoopFixture.h"

#include <gtest/gtest.h>

using namespace platform;
using namespace platform::ui;

namespace {

class FocusSlots : public vqtest::MainLoopTest {
protected:
    void SetUp() override
    {
        MainLoopTest::SetUp();
        Application::sharedApplication().reset();
        Keyboard::shared().reset();
    }
    void TearDown() override
    {
        for (const auto& window : windows)
            window->endEditing(true);
        windows.clear();
        Application::sharedApplication().reset();
        Keyboard::shared().reset();
        MainLoopTest::TearDown();
    }

    // A window that is not the key one, with one text field.
    std::shared_ptr<TextField> fieldInAWindowOfItsOwn()
    {
        auto window = Window::make({0, 0, 375, 667});
        window->setRootViewController(ViewController::make());
        auto field = TextField::make({10, 100, 300, 40});
        window->rootViewController()->view()->addSubview(field);
        windows.push_back(window);
        return field;
    }

    std::vector<std::shared_ptr<Window>> windows;
};

}

// With no key window holding the keyboard, keys go to the field focused last, whichever of the
// windows (or none) it is in: the one focused before keeps its focus but hears no key.
TEST_F(FocusSlots, KeysGoToTheFieldFocusedLastAcrossWindows)
{
    auto first = fieldInAWindowOfItsOwn();
    auto second = fieldInAWindowOfItsOwn();
    auto outside = TextField::make({10, 100, 300, 40});

    ASSERT_TRUE(first->becomeFirstResponder());
    ASSERT_TRUE(second->becomeFirstResponder());
    Keyboard::shared().type("2");
    EXPECT_EQ(second->text(), "2");
    EXPECT_EQ(first->text(), "");

    ASSERT_TRUE(outside->becomeFirstResponder());
    Keyboard::shared().type("3");
    EXPECT_EQ(outside->text(), "3");

    // The first is focused again: now it is the latest.
    ASSERT_TRUE(first->resignFirstResponder());
    ASSERT_TRUE(first->becomeFirstResponder());
    Keyboard::shared().type("1");
    EXPECT_EQ(first->text(), "1");
    EXPECT_EQ(second->text(), "2");
    EXPECT_EQ(outside->text(), "3");

    // The latest gives up focus: the one focused before it takes the keys again.
    ASSERT_TRUE(first->resignFirstResponder());
    Keyboard::shared().type("3");
    EXPECT_EQ(outside->text(), "33");
    EXPECT_EQ(second->text(), "2");
    outside->resignFirstResponder();
}
