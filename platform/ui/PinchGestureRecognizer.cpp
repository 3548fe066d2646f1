/*
 * Feeds a pinch through the base recogniser's touch calls: each pinch call sends one made-up touch
 * at the fingers' centre, and the scale is kept beside it in m_scale. The began, moved and ended
 * overrides set the matching state at once, without a movement threshold.
 */
#include "platform/ui/PinchGestureRecognizer.h"

#include "platform/foundation/Clock.h"

namespace platform::ui {

std::shared_ptr<PinchGestureRecognizer> PinchGestureRecognizer::make(Action action)
{
    auto r = std::make_shared<PinchGestureRecognizer>();
    r->addTarget(std::move(action));
    return r;
}

Touch PinchGestureRecognizer::centreTouch(Point centre, Touch::Phase phase) const
{
    Touch touch;
    touch.phase = phase;
    touch.locationInWindow = centre;
    touch.previousLocationInWindow = phase == Touch::Phase::Began ? centre : lastTouch().locationInWindow;
    touch.timestamp = Clock::shared().now();
    touch.view = view();
    return touch;
}

void PinchGestureRecognizer::pinchBegan(Point centre)
{
    m_scale = 1;
    touchBegan(centreTouch(centre, Touch::Phase::Began));
}

void PinchGestureRecognizer::pinchChanged(Point centre, double scale)
{
    // Stored before the touch goes out, so that actions run by it read the new scale. Zero or less
    // keeps the last scale while the centre still moves.
    if (scale > 0)
        m_scale = scale;
    touchMoved(centreTouch(centre, Touch::Phase::Moved));
}

void PinchGestureRecognizer::pinchEnded(Point centre)
{
    touchEnded(centreTouch(centre, Touch::Phase::Ended));
}

void PinchGestureRecognizer::pinchCancelled()
{
    touchCancelled(centreTouch(lastTouch().locationInWindow, Touch::Phase::Cancelled));
}

void PinchGestureRecognizer::began(const Touch&)
{
    setState(State::Began);
}

void PinchGestureRecognizer::moved(const Touch&)
{
    setState(State::Changed);
}

void PinchGestureRecognizer::ended(const Touch&)
{
    setState(State::Ended);
}

}
