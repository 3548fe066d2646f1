#pragma once

#include "platform/display/DesktopWindow.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Screen.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "tests/support/BrowserDisplay.h"
#include "tests/support/MainLoopFixture.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <memory>
#include <string>

namespace vqtest {

// A new window's first events (shown, exposed, focused) handled, and the frame they ask for
// painted.
inline void settleNewWindow(platform::display::DesktopWindow& display)
{
    for (int i = 0; i < 5; ++i) {
        display.dispatchEvents();
        display.waitForEvents(0.1, false);
    }
    display.dispatchEvents();
}

// The desktop library's own window behind the desktop window the test opened; nullptr without one.
inline SDL_Window* shownSdlWindow()
{
    SDL_Window* shown = nullptr;
    for (Uint32 id = 1; id < 256 && !shown; ++id)
        shown = SDL_GetWindowFromID(id);
    return shown;
}

// How a test's desktop window opens; the defaults are the client's.
struct DesktopWindowSetup {
    double scale = 1;
    // The clock is the system's, for what runs on real time (the scanner's beat).
    bool realTime = false;
    // The window is the run loop's event source, as in the client.
    bool loopSource = true;
};

// A key window of the phone's 320x480 with a plain screen, shown in a desktop window on the
// test's virtual display and settled there.
class DesktopWindowTest : public MainLoopTest {
protected:
    explicit DesktopWindowTest(DesktopWindowSetup setup = {}) : m_setup(setup) {}

    void SetUp() override
    {
        MainLoopTest::SetUp();
        if (m_setup.realTime)
            platform::Clock::useSystemClock();
        ASSERT_TRUE(useBrowserDisplay());
        window = platform::ui::Window::make({0, 0, 320, 480});
        window->setRootViewController(platform::ui::ViewController::make());
        window->makeKeyAndVisible();
        screen = window->rootViewController()->view();
        compose();
        std::string why;
        display = platform::display::DesktopWindow::open({{320, 480}, m_setup.scale, {}}, why);
        ASSERT_TRUE(display) << why;
        settleNewWindow(*display);
        if (m_setup.loopSource)
            platform::RunLoop::main().setEventSource(display.get());
    }

    void TearDown() override
    {
        platform::RunLoop::main().setEventSource(nullptr);
        display.reset();
        // A field left editing gives its focus up before its window goes.
        if (window)
            window->endEditing(true);
        window.reset();
        MainLoopTest::TearDown();
        // The window gave the screen its own size and scale: later tests expect the phone's.
        platform::Screen::main().reset();
    }

    // Fills the screen before the window opens, so the first frame shows it.
    virtual void compose() {}

    // A white line across the screen, two points high at y 100: the scanner's.
    void addLine()
    {
        line = platform::ui::View::make({0, 100, 320, 2});
        line->setBackgroundColor(platform::Color::white());
        screen->addSubview(line);
    }

    std::shared_ptr<platform::ui::Window> window;
    std::shared_ptr<platform::ui::View> screen;
    std::shared_ptr<platform::ui::View> line;
    std::unique_ptr<platform::display::DesktopWindow> display;

private:
    DesktopWindowSetup m_setup;
};

}
