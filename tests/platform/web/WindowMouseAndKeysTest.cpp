// What the desktop window does with the events the display hands it, in the client's own
// handling: which mouse buttons tap, and in what order a click, the keys typed behind it and a
// step of the screen's that came due meanwhile are taken.
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextField.h"
#include "tests/support/DesktopWindowFixture.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <string>

using namespace platform;

namespace {

class WindowMouseAndKeysTest : public vqtest::DesktopWindowTest {
protected:
    // A press and a release of the button at a point, queued as the display would hand them over.
    static void queueClick(Uint8 button, int x, int y)
    {
        for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
            SDL_Event event{};
            event.type = type;
            event.button.button = button;
            event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            event.button.clicks = 1;
            event.button.x = x;
            event.button.y = y;
            ASSERT_EQ(SDL_PushEvent(&event), 1);
        }
    }

    static void queueText(const std::string& typed)
    {
        for (char character : typed) {
            SDL_Event event{};
            event.type = SDL_TEXTINPUT;
            event.text.text[0] = character;
            ASSERT_EQ(SDL_PushEvent(&event), 1);
        }
    }
};

// Only the left button is the finger: a right or a middle click on a button does not tap it.
TEST_F(WindowMouseAndKeysTest, OnlyTheLeftButtonTapsAButton)
{
    auto button = ui::Button::make();
    button->setTitle("登录");
    button->setFrame({60, 200, 200, 44});
    screen->addSubview(button);
    int taps = 0;
    button->addTarget(ui::Control::TouchUpInside, [&taps](ui::Control&) { ++taps; });
    struct Row {
        const char* name;
        Uint8 button;
        int taps;
    };
    for (const Row& row : {Row{"right", SDL_BUTTON_RIGHT, 0}, Row{"middle", SDL_BUTTON_MIDDLE, 0}, Row{"left", SDL_BUTTON_LEFT, 1}}) {
        SCOPED_TRACE(row.name);
        taps = 0;
        queueClick(row.button, 160, 222);
        display->dispatchEvents();
        EXPECT_EQ(taps, row.taps);
        clock->advance(1);  // no double click of the next row's
    }
}

// A parent clicks the phone field and types at once while the client is busy: the click, the
// keys behind it and a step of the screen's that came due meanwhile (the panel's slide, which
// puts the password field under the pointer) wait together. The display's events go first, in
// the order it sent them: the number is in the phone field.
TEST_F(WindowMouseAndKeysTest, AClickAndTheKeysTypedBehindItGoBeforeAStepThatCameDue)
{
    auto panel = ui::View::make({20, 180, 280, 200});
    screen->addSubview(panel);
    auto phone = ui::TextField::make({0, 0, 280, 45});
    auto password = ui::TextField::make({0, 60, 280, 45});
    panel->addSubview(phone);
    panel->addSubview(password);
    display->present();
    RunLoop::main().schedule(0, [panel] { panel->setFrame({20, 111, 280, 200}); });
    queueClick(SDL_BUTTON_LEFT, 160, 203);
    queueText("13800000000");
    RunLoop::main().post([] { RunLoop::main().stop(); });
    RunLoop::main().run();
    EXPECT_EQ(phone->text(), "13800000000");
    EXPECT_EQ(password->text(), "");
    EXPECT_TRUE(phone->isFirstResponder());
}

}
