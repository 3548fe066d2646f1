// A change made by a task of the main loop reaches the desktop window whichever way the loop was
// turned when the task ran. The page's repaint notice is such a task: a frame left out showed the
// page a wheel notch behind until something else happened.
#include "platform/display/DesktopWindow.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Screen.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "tests/platform/web/ShownWindow.h"
#include "tests/support/BrowserDisplay.h"
#include "tests/support/MainLoopFixture.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

using namespace platform;

namespace {

// A key window with one plain view over it, shown in the desktop window, which is the run loop's
// event source as in the client.
class WindowFrameAfterTaskTest : public vqtest::MainLoopTest {
protected:
    void SetUp() override
    {
        MainLoopTest::SetUp();
        ASSERT_TRUE(vqtest::useBrowserDisplay());
        window = ui::Window::make({0, 0, 320, 480});
        window->setRootViewController(ui::ViewController::make());
        window->makeKeyAndVisible();
        cover = ui::View::make({0, 0, 320, 480});
        window->rootViewController()->view()->addSubview(cover);
        std::string why;
        display = display::DesktopWindow::open({{320, 480}, 2, {}}, why);
        ASSERT_TRUE(display) << why;
        vqtest::settleNewWindow(*display);
        RunLoop::main().setEventSource(display.get());
    }

    void TearDown() override
    {
        RunLoop::main().setEventSource(nullptr);
        display.reset();
        window.reset();
        MainLoopTest::TearDown();
        // The window gave the screen its own size and scale: later tests expect the phone's.
        Screen::main().reset();
    }

    // Runs the client's loop until the window shows `colour` at the pixel or the limit passes.
    static bool runUntilShown(int x, int y, std::uint32_t colour, double seconds)
    {
        struct Watch {
            int x, y;
            std::uint32_t colour;
            std::chrono::steady_clock::time_point deadline;
            bool shown = false;
        } watch{x, y, colour, std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(seconds))};
        // A GLib source looks: a task of the loop's own would itself ask the window for a frame.
        g_timeout_add(5, [](gpointer data) -> gboolean {
            auto& w = *static_cast<Watch*>(data);
            w.shown = vqtest::shownPixel(w.x, w.y) == w.colour;
            if (!w.shown && std::chrono::steady_clock::now() < w.deadline)
                return G_SOURCE_CONTINUE;
            RunLoop::main().stop();
            return G_SOURCE_REMOVE;
        }, &watch);
        RunLoop::main().run();
        return watch.shown;
    }

    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::View> cover;
    std::unique_ptr<display::DesktopWindow> display;
};

TEST_F(WindowFrameAfterTaskTest, AChangeMadeByATaskIsShownHoweverTheLoopRanIt)
{
    struct Turn {
        const char* name;
        std::function<void(std::function<void()>)> run;
    };
    const Turn turns[] = {
        {"in the turn that stopped the loop", [](std::function<void()> task) {
            RunLoop::main().post([task] {
                task();
                RunLoop::main().stop();
            });
            RunLoop::main().run();
        }},
        {"while the loop waited for a condition", [](std::function<void()> task) {
            bool ran = false;
            RunLoop::main().post([task, &ran] {
                task();
                ran = true;
            });
            RunLoop::main().runUntil([&ran] { return ran; }, 5);
        }},
        {"by a pump of what is ready", [](std::function<void()> task) {
            RunLoop::main().post(task);
            RunLoop::main().pump();
        }},
    };
    for (const Turn& turn : turns) {
        SCOPED_TRACE(turn.name);
        cover->setBackgroundColor(Color::rgb(1, 0, 0));
        display->present();
        ASSERT_EQ(vqtest::shownPixel(320, 480), 0xff0000u);
        turn.run([this] { cover->setBackgroundColor(Color::rgb(0, 1, 0)); });
        EXPECT_TRUE(runUntilShown(320, 480, 0x00ff00, 2)) << "the window kept its frame from before the task";
    }
}

}
