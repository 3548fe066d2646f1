// A change made by a task of the main loop reaches the desktop window whichever way the loop was
// turned when the task ran. The page's repaint notice is such a task: a frame left out showed the
// page a wheel notch behind until something else happened.
#include "platform/foundation/RunLoop.h"
#include "tests/platform/web/ShownWindow.h"
#include "tests/support/DesktopWindowFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace platform;

namespace {

// A key window with one plain view over it, shown in the desktop window, which is the run loop's
// event source as in the client.
class WindowFrameAfterTaskTest : public vqtest::DesktopWindowTest {
protected:
    WindowFrameAfterTaskTest() : DesktopWindowTest({.scale = 2}) {}

    void compose() override
    {
        cover = ui::View::make({0, 0, 320, 480});
        screen->addSubview(cover);
    }

    std::shared_ptr<ui::View> cover;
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
            RunLoop::main().runUntil([&ran] { return ran; });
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
        EXPECT_TRUE(vqtest::runUntilShown(320, 480, 0x00ff00, 2)) << "the window kept its frame from before the task";
    }
}

}
