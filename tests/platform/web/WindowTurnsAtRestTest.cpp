// A screen whose only life is a line moved on a beat (the scanner's) costs the loop one turn a
// beat and one look at the display's connection: the beat's own timer set again must not wake
// the window for a second turn, and the turn after the wait does not read the connection again
// when the wait's look took everything. A click sent through the display while the loop sleeps,
// or read off the connection by a frame's present, is still handled at once.
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Button.h"
#include "tests/support/DesktopWindowFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <thread>
#include <vector>

// Xlib's macros (None, Bool, Status) must not reach the headers above.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

using namespace platform;

namespace {

constexpr double kBeat = 0.05;
constexpr int kBeats = 21;

class WindowTurnsAtRestTest : public vqtest::DesktopWindowTest {
protected:
    // The beat runs on real time, as the scanner's does.
    WindowTurnsAtRestTest() : DesktopWindowTest({.realTime = true}) {}

    void compose() override { addLine(); }
};

TEST_F(WindowTurnsAtRestTest, ALineMovedOnABeatCostsOneTurnAndOneLookABeat)
{
    struct Mark {
        std::uint64_t turn;
        std::uint64_t looks;
    };
    std::vector<Mark> marks;
    auto beat = dispatch::Timer::scheduled(kBeat, true, [&](dispatch::Timer& timer) {
        marks.push_back({RunLoop::main().turn(), display->connectionLooks()});
        auto frame = line->frame();
        frame.origin.y += 1;
        line->setFrame(frame);
        if (static_cast<int>(marks.size()) == kBeats) {
            timer.invalidate();
            RunLoop::main().stop();
        }
    });
    RunLoop::main().run();
    ASSERT_EQ(static_cast<int>(marks.size()), kBeats);
    // Per beat; the median, so a beat a loaded machine let run late (a turn of its own) counts once.
    std::vector<std::uint64_t> turns, looks;
    for (std::size_t i = 1; i < marks.size(); ++i) {
        turns.push_back(marks[i].turn - marks[i - 1].turn);
        looks.push_back(marks[i].looks - marks[i - 1].looks);
    }
    const auto median = [](std::vector<std::uint64_t> values) {
        std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
        return values[values.size() / 2];
    };
    EXPECT_EQ(median(turns), 1u) << "turns of the loop a beat";
    EXPECT_EQ(median(looks), 1u) << "looks at the display's connection a beat";
}

// A click through the display (the X server's test extension): the loop handles it with no other
// wake, whether it arrives while the loop sleeps or a frame's present read it off the connection
// before the loop slept.
TEST_F(WindowTurnsAtRestTest, AClickIsHandledAtOnceWhicheverWayItArrives)
{
    Display* sender = XOpenDisplay(nullptr);
    ASSERT_TRUE(sender);
    int event = 0, error = 0, major = 0, minor = 0;
    ASSERT_TRUE(XTestQueryExtension(sender, &event, &error, &major, &minor));
    int x = 0, y = 0;
    SDL_Window* shown = vqtest::shownSdlWindow();
    ASSERT_TRUE(shown);
    SDL_GetWindowPosition(shown, &x, &y);
    XTestFakeMotionEvent(sender, DefaultScreen(sender), x + 160, y + 222, CurrentTime);
    XSync(sender, False);

    auto button = ui::Button::make();
    button->setTitle("登录");
    button->setFrame({60, 200, 200, 44});
    screen->addSubview(button);
    int taps = 0;
    button->addTarget(ui::Control::TouchUpInside, [&taps](ui::Control&) {
        ++taps;
        RunLoop::main().stop();
    });
    const auto click = [sender] {
        XTestFakeButtonEvent(sender, 1, True, CurrentTime);
        XTestFakeButtonEvent(sender, 1, False, CurrentTime);
        // Processed by the server: the click is on the window's connection now.
        XSync(sender, False);
    };
    struct Road {
        const char* name;
        bool sentWhileAsleep;
    };
    for (const Road& road : {Road{"sent while the loop sleeps", true}, Road{"read off by a frame's present", false}}) {
        SCOPED_TRACE(road.name);
        taps = 0;
        std::thread sending;
        if (road.sentWhileAsleep) {
            // The loop has nothing else to wake it: only the click can.
            sending = std::thread(click);
        } else {
            // The frame's present waits for the server's reply, reading the click off the
            // connection before it: the poll the loop sleeps in would not see it.
            RunLoop::main().post([&] {
                click();
                auto frame = line->frame();
                frame.origin.y += 1;
                line->setFrame(frame);
                display->present();
            });
        }
        // A guard against a hang only: the click ends the run long before.
        const auto guard = RunLoop::main().schedule(RunLoop::kHangGuardSeconds, [] { RunLoop::main().stop(); });
        RunLoop::main().run();
        RunLoop::main().cancel(guard);
        if (sending.joinable())
            sending.join();
        EXPECT_EQ(taps, 1);
    }
    XCloseDisplay(sender);
}

}
