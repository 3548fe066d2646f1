/*
 * Ties the blocking of interaction events to the lifetime of a shield object, and uses an
 * animation with no changes as the timer that releases it.
 */
#include "platform/ui/TouchHold.h"

#include "platform/ui/Application.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewAnimations.h"

#include <memory>

namespace platform::ui {

namespace {

// Holds the application's touches off for as long as it lives.
class TouchShield {
public:
    TouchShield() { Application::sharedApplication().beginIgnoringInteractionEvents(); }
    ~TouchShield() { Application::sharedApplication().endIgnoringInteractionEvents(); }
    TouchShield(const TouchShield&) = delete;
    TouchShield& operator=(const TouchShield&) = delete;
};

}

void holdTouchesFor(double seconds, std::function<void()> done)
{
    const bool live = animations::isLive();
    if (!live && !done)
        return;
    auto shield = live ? std::make_shared<TouchShield>() : nullptr;
    View::animate(seconds, std::function<void()>(), [shield, done = std::move(done)](bool) mutable {
        // Released before done runs, so done finds this hold already over and may start another.
        shield.reset();
        if (done)
            done();
    });
}

}
