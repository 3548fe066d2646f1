// A frame's change reaches the X server as the parent sees it: a strip (the scanner's line moved)
// goes as requests that carry its pixels, with no wait for the server's reply; a change of the
// whole window goes through shared memory. Each is read back from the server.
#include "tests/support/DesktopWindowFixture.h"

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xutil.h>

#include <cstdint>

using namespace platform;

namespace {

class WindowStripsTest : public vqtest::DesktopWindowTest {
protected:
    // The test presents each frame itself: the window is not the loop's event source.
    WindowStripsTest() : DesktopWindowTest({.loopSource = false}) {}

    void compose() override
    {
        screen->setBackgroundColor(Color::black());
        addLine();
    }

    void SetUp() override
    {
        DesktopWindowTest::SetUp();
        if (HasFatalFailure())
            return;
        SDL_Window* shown = vqtest::shownSdlWindow();
        ASSERT_TRUE(shown);
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        ASSERT_TRUE(SDL_GetWindowWMInfo(shown, &info));
        ASSERT_EQ(info.subsystem, SDL_SYSWM_X11);
        x = info.info.x11.display;
        xWindow = info.info.x11.window;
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
