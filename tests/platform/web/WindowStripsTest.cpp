// A frame's change reaches the X server as the parent sees it: a strip (the scanner's line moved)
// goes as requests that carry its pixels, with no wait for the server's reply; a change of the
// whole window goes through shared memory. Each is read back from the server.
#include "platform/display/DesktopWindow.h"
#include "platform/graphics/Screen.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "tests/platform/web/ShownWindow.h"
#include "tests/support/BrowserDisplay.h"
#include "tests/support/MainLoopFixture.h"

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xutil.h>

#include <cstdint>
#include <memory>
#include <string>

using namespace platform;

namespace {

class WindowStripsTest : public vqtest::MainLoopTest {
protected:
    void SetUp() override
    {
        MainLoopTest::SetUp();
        ASSERT_TRUE(vqtest::useBrowserDisplay());
        window = ui::Window::make({0, 0, 320, 480});
        window->setRootViewController(ui::ViewController::make());
        window->makeKeyAndVisible();
        screen = window->rootViewController()->view();
        screen->setBackgroundColor(Color::black());
        line = ui::View::make({0, 100, 320, 2});
        line->setBackgroundColor(Color::white());
        screen->addSubview(line);
        std::string why;
        display = display::DesktopWindow::open({{320, 480}, 1, {}}, why);
        ASSERT_TRUE(display) << why;
        vqtest::settleNewWindow(*display);
        SDL_Window* shown = nullptr;
        for (Uint32 id = 1; id < 256 && !shown; ++id)
            shown = SDL_GetWindowFromID(id);
        ASSERT_TRUE(shown);
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        ASSERT_TRUE(SDL_GetWindowWMInfo(shown, &info));
        ASSERT_EQ(info.subsystem, SDL_SYSWM_X11);
        x = info.info.x11.display;
        xWindow = info.info.x11.window;
    }

    void TearDown() override
    {
        display.reset();
        window.reset();
        MainLoopTest::TearDown();
        platform::Screen::main().reset();
    }

    // The pixel the X server holds for the window.
    std::uint32_t serverPixel(int px, int py)
    {
        XImage* image = XGetImage(x, xWindow, px, py, 1, 1, AllPlanes, ZPixmap);
        if (!image)
            return 0xdeadbeef;
        const auto pixel = static_cast<std::uint32_t>(XGetPixel(image, 0, 0)) & 0xffffff;
        XDestroyImage(image);
        return pixel;
    }

    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::View> screen;
    std::shared_ptr<ui::View> line;
    std::unique_ptr<display::DesktopWindow> display;
    Display* x = nullptr;
    ::Window xWindow = 0;
};

TEST_F(WindowStripsTest, AChangeReachesTheServerAndOnlyAStripGoesWithoutAReply)
{
    struct Row {
        const char* name;
        bool whole;  // the whole window changes, not a strip
    };
    for (const Row& row : {Row{"the line moved down a point", false}, Row{"the whole window turned white", true}}) {
        SCOPED_TRACE(row.name);
        if (row.whole) {
            screen->setBackgroundColor(Color::white());
        } else {
            auto frame = line->frame();
            frame.origin.y += 1;
            line->setFrame(frame);
        }
        XSync(x, False);
        const unsigned long before = NextRequest(x);
        ASSERT_TRUE(display->present());
        const bool sent = NextRequest(x) != before;
        const bool replied = LastKnownRequestProcessed(x) == NextRequest(x) - 1;
        EXPECT_TRUE(sent);
        if (!row.whole) {
            EXPECT_FALSE(replied) << "a strip waits for no reply of the server's";
        }
        const int lineY = static_cast<int>(line->frame().y());
        EXPECT_EQ(serverPixel(10, lineY + 1), 0xffffffu) << "the line where it is now";
        EXPECT_EQ(serverPixel(10, lineY - 1), row.whole ? 0xffffffu : 0u) << "above it: the line's old place";
        EXPECT_EQ(serverPixel(10, 400), row.whole ? 0xffffffu : 0u) << "far from it";
    }
}

}
