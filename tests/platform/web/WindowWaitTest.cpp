// The desktop window sleeps for the run loop in GLib's poll (the browser engine's toolkit lives
// there). A wake from the loop's own thread (a timer set for its next step, a post made while a
// frame is painted) must end the next wait and nothing after it: every further wake would cost a
// turn of the loop and reads of the X connection that find nothing. A wake from another thread
// still ends a wait at once.
#include "platform/display/DesktopWindow.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/Screen.h"
#include "tests/support/BrowserDisplay.h"
#include "tests/support/DesktopWindowFixture.h"
#include "tests/support/MainLoopFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

using namespace platform;

namespace {

class WindowWaitTest : public vqtest::MainLoopTest {
protected:
    void SetUp() override
    {
        MainLoopTest::SetUp();
        ASSERT_TRUE(vqtest::useBrowserDisplay());
        std::string why;
        display = display::DesktopWindow::open({{320, 480}, 2, {}}, why);
        ASSERT_TRUE(display) << why;
        vqtest::settleNewWindow(*display);
    }

    void TearDown() override
    {
        display.reset();
        MainLoopTest::TearDown();
        // The window gave the screen its own size and scale: later tests expect the phone's.
        Screen::main().reset();
    }

    // How long a wait of `limit` seconds lasts.
    double waitLasts(double limit)
    {
        const auto start = std::chrono::steady_clock::now();
        display->waitForEvents(limit, false);
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }

    std::unique_ptr<display::DesktopWindow> display;
};

TEST_F(WindowWaitTest, AWakeFromTheLoopsOwnThreadEndsTheNextWaitOnly)
{
    ASSERT_TRUE(RunLoop::main().isCurrentThread());
    // A window event of the desktop's that comes late (a loaded machine) also ends a wait: the whole
    // round is tried again then, each round with a wake of its own.
    double slept = 0;
    for (int round = 0; round < 3 && slept < 0.25; ++round) {
        display->wake();
        EXPECT_LT(waitLasts(5), 1) << "the wait after the wake ends at once";
        display->dispatchEvents();
        slept = waitLasts(0.3);
    }
    EXPECT_GE(slept, 0.25) << "the wait after that sleeps";
}

TEST_F(WindowWaitTest, AWakeFromAnotherThreadEndsAWaitAtOnce)
{
    std::thread waker([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        display->wake();
    });
    const double lasted = waitLasts(30);
    waker.join();
    EXPECT_LT(lasted, 10) << "the wake ended the wait, not its limit";
}

}
