/*
 * Keeps one shared beat record naming the input in focus; a repeating timer flips its shown flag
 * and asks that input to redraw. begin() replaces whatever beat was running, while end() and
 * restart() ignore an input that does not own the beat.
 */
#include "platform/ui/CaretBlink.h"

#include "platform/foundation/Dispatch.h"
#include "platform/ui/View.h"

#include <memory>

namespace platform::ui::caretblink {

namespace {

struct Beat {
    // Compared by address and never dereferenced; the timer reaches the view through the weak
    // pointer.
    const View* input = nullptr;
    std::weak_ptr<View> held;
    std::shared_ptr<dispatch::Timer> timer;
    bool shown = false;
};

Beat& beat()
{
    static Beat current;
    return current;
}

void stop()
{
    auto& current = beat();
    if (current.timer)
        current.timer->invalidate();
    current = Beat{};
}

}

void begin(View& input)
{
    stop();
    auto& current = beat();
    current.input = &input;
    // Empty for a view no shared_ptr owns, in which case the first tick ends the beat.
    current.held = input.weak_from_this();
    current.shown = true;
    current.timer = dispatch::Timer::scheduled(kInterval, true, [](dispatch::Timer&) {
        auto& now = beat();
        auto view = now.held.lock();
        if (!view) {
            stop();
            return;
        }
        now.shown = !now.shown;
        view->setNeedsDisplay();
    });
    input.setNeedsDisplay();
}

void end(const View& input)
{
    if (beat().input == &input)
        stop();
}

void restart(View& input)
{
    if (beat().input == &input)
        begin(input);
}

bool isShown(const View& input)
{
    return beat().input == &input && beat().shown;
}

}
