#include "tests/platform/web/BrowserEngineFixture.h"
#include "tests/platform/web/ShownWindow.h"

#include "platform/display/DesktopWindow.h"
#include "platform/graphics/Screen.h"

#include <SDL.h>
#include <glib.h>
#include <gtk/gtk.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

using namespace platform;

namespace {

// A web view filling the desktop window at scale 2, the window being the run loop's event source
// as in the client.
class PageRepaintInWindowTest : public vqtest::BrowserEngineTest {
protected:
    void SetUp() override
    {
        BrowserEngineTest::SetUp();
        std::string why;
        display = display::DesktopWindow::open({{320, 480}, 2, {}}, why);
        ASSERT_TRUE(display) << why;
        window->layoutIfNeeded();
        RunLoop::main().setEventSource(display.get());
    }

    void TearDown() override
    {
        RunLoop::main().setEventSource(nullptr);
        BrowserEngineTest::TearDown();
        display.reset();
        // The window gave the screen its own size and scale: later tests expect the phone's.
        Screen::main().reset();
    }

    // Serves `html` at `path`, loads it into the page and shows the window's first frame of it.
    void showServedPage(const std::string& path, const std::string& html)
    {
        servePage(path, html);
        load(server->url(path));
        ASSERT_EQ(recorder.finished, 1);
        display->present();
    }

    // Turns the wheel `notches` notches (negative: down the page), as the desktop delivers it.
    static void pushWheelNotch(int notches = -1)
    {
        SDL_Event wheel{};
        wheel.type = SDL_MOUSEWHEEL;
        wheel.wheel.y = notches;
        wheel.wheel.preciseY = static_cast<float>(notches);
        wheel.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
        SDL_PushEvent(&wheel);
    }

    // Shows a page whose every row of its top has its own blue (the shown blue says how far the
    // page moved) and returns the blue shown at the window's middle.
    std::uint32_t showBlueRamp()
    {
        showServedPage("/web/ramp.html",
            "<style>html{height:4000px;margin:0;background:linear-gradient(#000000 0, #0000ff 1000px, #0000ff 4000px) no-repeat}"
            "body{margin:0}</style>");
        EXPECT_TRUE(vqtest::runUntilPixel(320, 480, [](std::uint32_t blue) { return blue != 0 && blue < 0x0000ff; }, platform::RunLoop::kHangGuardSeconds)) << "the page never showed";
        return vqtest::shownPixel(320, 480);
    }

    // The client's loop, with the window as its event source, for a while.
    static void runFor(double seconds)
    {
        g_timeout_add(static_cast<guint>(seconds * 1000), [](gpointer) -> gboolean {
            RunLoop::main().stop();
            return G_SOURCE_REMOVE;
        }, nullptr);
        RunLoop::main().run();
    }

    // One notch of the wheel through the window, as the desktop sends it; answers the page's
    // scroll position it moved to, in points.
    double wheelNotch(int notches)
    {
        const auto scrollY = [this] { return std::stod(page("String(window.scrollY)")); };
        const double before = scrollY();
        pushWheelNotch(notches);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(platform::RunLoop::kHangGuardSeconds);
        double after = before;
        while (after == before && std::chrono::steady_clock::now() < deadline) {
            runFor(0.02);
            after = scrollY();
        }
        return after;
    }

    std::unique_ptr<display::DesktopWindow> display;
};

// The toolkit's windows that hold pages off screen, kept from painting while this lives: as when
// the toolkit's own clock comes late.
class ToolkitPaintsHeld {
public:
    ToolkitPaintsHeld()
    {
        GList* toplevels = gtk_window_list_toplevels();
        for (GList* it = toplevels; it; it = it->next) {
            if (GTK_IS_OFFSCREEN_WINDOW(it->data)) {
                if (GdkWindow* window = gtk_widget_get_window(GTK_WIDGET(it->data))) {
                    gdk_window_freeze_updates(window);
                    m_held.push_back(GDK_WINDOW(g_object_ref(window)));
                }
            }
        }
        g_list_free(toplevels);
    }
    ~ToolkitPaintsHeld()
    {
        for (GdkWindow* window : m_held) {
            gdk_window_thaw_updates(window);
            g_object_unref(window);
        }
    }
    ToolkitPaintsHeld(const ToolkitPaintsHeld&) = delete;
    ToolkitPaintsHeld& operator=(const ToolkitPaintsHeld&) = delete;
    bool holdsAny() const { return !m_held.empty(); }

private:
    std::vector<GdkWindow*> m_held;
};

// What the page paints by itself (its script's change, a scroll's step, a picture come in) reaches
// the window though nothing else happens in the client.
TEST_F(PageRepaintInWindowTest, WhatThePagePaintsByItselfIsShown)
{
    ASSERT_NO_FATAL_FAILURE(showServedPage("/web/turns.html", "<style>html,body{margin:0;height:100%;background:#fff}</style>"
        "<body onload=\"setTimeout(function () { document.body.style.background = '#0000ff'; }, 400)\">"));
    EXPECT_TRUE(vqtest::runUntilShown(320, 480, 0x0000ff, 10)) << "the page's blue never reached the window";
}

// The web process paints the page and this process only copies its pixels: no graphics driver
// (Mesa's GL and EGL drivers, LLVM under them) is loaded here for it, while the page still shows.
TEST_F(PageRepaintInWindowTest, APageIsShownWithoutAGraphicsDriverInTheClient)
{
    ASSERT_NO_FATAL_FAILURE(showServedPage("/web/plain.html", "<style>html,body{margin:0;height:100%;background:#0000ff}</style>"));
    ASSERT_TRUE(vqtest::runUntilShown(320, 480, 0x0000ff, 10)) << "the page's blue never reached the window";
    std::ifstream maps("/proc/self/maps");
    std::set<std::string> drivers;
    for (std::string line; std::getline(maps, line);) {
        for (const char* driver : {"libLLVM", "_dri.so", "libEGL_mesa", "libGLX_mesa"}) {
            if (line.find(driver) != std::string::npos)
                drivers.insert(line.substr(line.rfind(' ') + 1));
        }
    }
    EXPECT_TRUE(drivers.empty()) << "mapped: " << ::testing::PrintToString(drivers);
}

// The wheel's turn paints nothing of ours (the engine scrolls the page in its own time): the frame
// of that turn shows nothing and must not hold the engine's repaint back by a whole frame.
TEST_F(PageRepaintInWindowTest, AFrameThatShowedNothingHoldsBackNoChange)
{
    // A plain view stands in for the engine's pixels, whose moments are the engine's own.
    webView->removeFromSuperview();
    auto cover = ui::View::make({0, 0, 320, 480});
    cover->setBackgroundColor(Color::rgb(1, 0, 0));
    window->rootViewController()->view()->addSubview(cover);
    display->present();
    ASSERT_EQ(vqtest::shownPixel(320, 480), 0xff0000u);
    const auto shown = display->lastFrameShown();
    // A frame's time passes, then a turn that changes nothing paints its frame.
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return std::chrono::steady_clock::now() - shown > std::chrono::milliseconds(40); }, 5));
    display->present();
    // What changes next goes to the screen on the very next turn.
    cover->setBackgroundColor(Color::rgb(0, 1, 0));
    display->waitForEvents(0, true);
    EXPECT_EQ(vqtest::shownPixel(320, 480), 0x00ff00u) << "the change waited for a frame after one that showed nothing";
}

// A view whose painting takes a long time, as a large page's copy on a busy machine can.
class SlowView : public ui::View {
public:
    using View::View;
    void draw(GraphicsContext& context, const Rect& dirty) override
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(40);
        while (std::chrono::steady_clock::now() < until) {
        }
        View::draw(context, dirty);
    }
};

// Frames are paced from the start of one to the start of the next, as the display shows them: the
// time a frame took to paint is not added again before the next may start.
TEST_F(PageRepaintInWindowTest, APaintingsOwnTimeDoesNotDelayTheNextFrame)
{
    webView->removeFromSuperview();
    auto slow = std::make_shared<SlowView>(Rect{0, 0, 320, 480});
    slow->setBackgroundColor(Color::rgb(1, 0, 0));
    window->rootViewController()->view()->addSubview(slow);
    display->present();
    ASSERT_EQ(vqtest::shownPixel(320, 480), 0xff0000u);
    // Longer than a frame went by while that frame painted: the next change is shown at once.
    slow->setBackgroundColor(Color::rgb(0, 1, 0));
    display->waitForEvents(0, true);
    EXPECT_EQ(vqtest::shownPixel(320, 480), 0x00ff00u) << "the next frame waited a frame's time after the slow one ended";
}

// A notch of the wheel moves the page its whole step in the engine's first repaint: an animated
// step would show the page where the wheel left it only some frames later.
TEST_F(PageRepaintInWindowTest, AWheelNotchIsShownWholeInTheFirstRepaint)
{
    const std::uint32_t before = showBlueRamp();
    ASSERT_FALSE(HasFailure());

    pushWheelNotch();
    ASSERT_TRUE(vqtest::runUntilPixel(320, 480, [before](std::uint32_t blue) { return blue != before; }, platform::RunLoop::kHangGuardSeconds)) << "the notch never moved the page";
    const std::uint32_t first = vqtest::shownPixel(320, 480);
    EXPECT_GT(first, before);
    EXPECT_FALSE(vqtest::runUntilPixel(320, 480, [first](std::uint32_t blue) { return blue != first; }, 1)) << "the page went on moving after the notch's first repaint";
}

// The engine's repaint goes from the engine straight into the window's next frame: the
// toolkit's own paint of the window holding the page, at its own clock and out of step with the
// window's frames, is not waited for.
TEST_F(PageRepaintInWindowTest, AWheelNotchIsShownWithoutWaitingForTheToolkitsPaint)
{
    const std::uint32_t before = showBlueRamp();
    ASSERT_FALSE(HasFailure());

    bool moved = false;
    {
        ToolkitPaintsHeld held;
        ASSERT_TRUE(held.holdsAny()) << "no window of the toolkit holds the page";
        pushWheelNotch();
        moved = vqtest::runUntilPixel(320, 480, [before](std::uint32_t blue) { return blue != before; }, platform::RunLoop::kHangGuardSeconds);
    }
    EXPECT_TRUE(moved) << "the notch's repaint waited for the toolkit to paint the page's window";
}

}

// Scrolling a page down and back shows nothing but the page's own colours: the engine leaves no
// mark of its own in the page's left column, nor in its top-left corner, on a light page or a dark.
TEST_F(PageRepaintInWindowTest, AWheeledPageShowsOnlyItsOwnColours)
{
    struct Page {
        const char* ground;
        const char* card;
        std::uint32_t groundShown;
        std::uint32_t cardShown;
    };
    // A ground with a card on it, as the discover page is; the card's top edge says where the
    // shown page stands.
    for (const Page& colours : {Page{"#f4f5f7", "#ffffff", 0xf4f5f7, 0xffffff}, Page{"#202020", "#000000", 0x202020, 0x000000}}) {
        SCOPED_TRACE(colours.ground);
        recorder.finished = 0;
        ASSERT_NO_FATAL_FAILURE(showServedPage(std::string("/web/ground") + (colours.ground + 1) + ".html",
            std::string("<style>html{height:4000px;background:") + colours.ground + "}body{margin:0}"
                "div{margin:400px 0 0 40px;width:200px;height:3000px;background:" + colours.card + "}</style><div></div>"));
        ASSERT_TRUE(vqtest::runUntilShown(200, 801, colours.cardShown, 10)) << "the page never showed";

        double scrolled = 0;
        // Down and back leaves the card's top edge in the window.
        for (int notch = 0; notch < 8; ++notch)
            scrolled = wheelNotch(-1);
        for (int notch = 0; notch < 5; ++notch)
            scrolled = wheelNotch(1);
        ASSERT_GT(scrolled, 0) << "the wheel never moved the page";
        // The card's top edge is where the page's scroll position puts it: the window shows the
        // page where the wheel left it. The position is told in whole points, the page moves in pixels.
        const auto cardTop = [&] {
            for (int y = 0; y < 960; ++y)
                if (vqtest::shownPixel(200, y) == colours.cardShown)
                    return y;
            return -1;
        };
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(platform::RunLoop::kHangGuardSeconds);
        int edge = 0;
        do {
            runFor(0.02);
            edge = static_cast<int>((400 - std::stod(page("String(window.scrollY)"))) * 2);
        } while (std::abs(cardTop() - edge) > 2 && std::chrono::steady_clock::now() < deadline);
        ASSERT_LE(std::abs(cardTop() - edge), 2) << "the window never showed the page where the wheel left it";

        int foreign = 0;
        std::string first;
        for (int y = 0; y < 960; ++y) {
            for (int x = 0; x < 640; ++x) {
                const std::uint32_t shown = vqtest::shownPixel(x, y);
                if (shown == colours.groundShown || shown == colours.cardShown)
                    continue;
                if (!foreign++) {
                    char at[64];
                    std::snprintf(at, sizeof at, "(%d, %d) #%06x", x, y, shown);
                    first = at;
                }
            }
        }
        EXPECT_EQ(foreign, 0) << "pixels of no colour of the page's, the first at " << first;
    }
}
