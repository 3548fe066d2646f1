/*
 * Plays one finger's contact, movement and lift into a view tree. The first contact fixes the hit
 * view and the list of recognisers; later phases reuse both and do nothing when no touch is
 * active. In each phase the recognisers run before the view, because delivery to the view depends
 * on whether one of them has claimed the touch. Taps, long presses and drags are composed from
 * these phases, and the last lift's time, place and count are kept to number quick taps.
 */
#include "platform/ui/TouchDriver.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Control.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/PinchGestureRecognizer.h"
#include "platform/ui/TextEditor.h"
#include "platform/ui/View.h"

#include <cmath>

namespace platform::ui {

namespace {

// Picks the recognisers that still work around a control, so a list can scroll from a finger that
// lands on a button.
bool isContinuousOrSwipe(const GestureRecognizer& r)
{
    return dynamic_cast<const SwipeGestureRecognizer*>(&r) || dynamic_cast<const PanGestureRecognizer*>(&r);
}

}

TouchDriver::TouchDriver(std::shared_ptr<View> root) : m_root(std::move(root)) {}

void TouchDriver::collectRecognizers(const std::shared_ptr<View>& hit)
{
    m_recognizers.clear();
    // A control's own tracking wins over taps and presses watched by the views around it; so does
    // a text input's, whose clicks place the caret and select words (a screen's tap that ends
    // editing must not take them from it).
    const auto* control = dynamic_cast<const Control*>(hit.get());
    const bool textInput = hit && dynamic_cast<const TextEditor*>(hit.get()) && hit->canBecomeFirstResponder();
    // A disabled control does not count, so taps watched by the views around it still work.
    const bool controlTakesTaps = (control && control->isEnabled()) || textInput;
    // In text being typed in, a drag selects, as it does in any desktop editor: the lists around
    // it do not move with the pointer.
    const bool editing = textInput && hit->isFirstResponder();
    for (auto v = hit; v; v = v->superview()) {
        for (const auto& r : v->gestureRecognizers()) {
            // One finger is no pinch: those take the pinch driver's two.
            if (!r->isEnabled() || dynamic_cast<const PinchGestureRecognizer*>(r.get()))
                continue;
            // Drops only what ancestors watch; the hit view's own recognisers stay.
            if (controlTakesTaps && v != hit && !isContinuousOrSwipe(*r))
                continue;
            if (editing && v != hit && dynamic_cast<const PanGestureRecognizer*>(r.get()))
                continue;
            m_recognizers.push_back(r);
        }
    }
}

bool TouchDriver::recognizerClaimsTouch() const
{
    for (const auto& r : m_recognizers) {
        const auto s = r->state();
        if (r->cancelsTouchesInView()
            && (s == GestureRecognizer::State::Began || s == GestureRecognizer::State::Changed
                || s == GestureRecognizer::State::Ended))
            return true;
    }
    return false;
}

void TouchDriver::deliverToView(Touch::Phase phase)
{
    if (!m_hit || m_viewCancelled)
        return;
    if (recognizerClaimsTouch()) {
        // Set before the call, so the view is cancelled once and hears no more of this touch. If a
        // pan begins on the second move, the view gets touchesCancelled in place of that move,
        // then neither later moves nor the lift.
        m_viewCancelled = true;
        // A copy, so the driver's own touch keeps its real phase.
        Touch t = m_touch;
        t.phase = Touch::Phase::Cancelled;
        m_hit->touchesCancelled(t);
        return;
    }
    switch (phase) {
    case Touch::Phase::Began:
        m_hit->touchesBegan(m_touch);
        break;
    case Touch::Phase::Moved:
    case Touch::Phase::Stationary:
        m_hit->touchesMoved(m_touch);
        break;
    case Touch::Phase::Ended:
        m_hit->touchesEnded(m_touch);
        break;
    case Touch::Phase::Cancelled:
        m_hit->touchesCancelled(m_touch);
        break;
    }
}

std::shared_ptr<View> TouchDriver::began(Point p)
{
    // Finishes a touch still in progress, so its view and recognisers are not left waiting. This
    // also resets the tap count.
    if (m_touching)
        cancelled();
    // Hit testing needs current frames.
    m_root->layoutIfNeeded();
    m_hit = m_root->hitTest(p);
    const double now = Clock::shared().now();
    // Time runs from the last lift to this contact, and a negative time means there is no tap to
    // follow. After a lift at (100, 100), a contact at (112, 116) is exactly 20 away and still
    // counts, so a count of 1 becomes 2.
    const bool quick = m_lastTapTime >= 0 && now - m_lastTapTime <= TapGestureRecognizer::kMultiTapInterval
        && std::hypot(p.x - m_lastTapPoint.x, p.y - m_lastTapPoint.y) <= 20;
    m_touch = Touch{};
    m_touch.phase = Touch::Phase::Began;
    m_touch.locationInWindow = p;
    m_touch.previousLocationInWindow = p;
    m_touch.tapCount = quick ? m_lastTapCount + 1 : 1;
    m_touch.timestamp = now;
    m_touch.view = m_hit;
    m_touching = true;
    m_viewCancelled = false;
    // The touch stays active without a view, so its lift still runs and is recorded as a tap.
    if (!m_hit) {
        m_recognizers.clear();
        return nullptr;
    }
    collectRecognizers(m_hit);
    // A copy, since a handler may change the list by starting or cancelling a touch; it also keeps
    // the recognisers alive.
    const auto recognizers = m_recognizers;
    for (const auto& r : recognizers)
        r->touchBegan(m_touch);
    deliverToView(Touch::Phase::Began);
    return m_hit;
}

void TouchDriver::moved(Point p)
{
    if (!m_touching)
        return;
    m_touch.previousLocationInWindow = m_touch.locationInWindow;
    m_touch.locationInWindow = p;
    m_touch.phase = Touch::Phase::Moved;
    m_touch.timestamp = Clock::shared().now();
    const auto recognizers = m_recognizers;
    for (const auto& r : recognizers)
        r->touchMoved(m_touch);
    deliverToView(Touch::Phase::Moved);
}

void TouchDriver::ended(Point p)
{
    if (!m_touching)
        return;
    m_touch.previousLocationInWindow = m_touch.locationInWindow;
    m_touch.locationInWindow = p;
    m_touch.phase = Touch::Phase::Ended;
    m_touch.timestamp = Clock::shared().now();
    // Cleared before the handlers run, so a nested ended or cancelled returns at once.
    m_touching = false;
    const auto recognizers = m_recognizers;
    for (const auto& r : recognizers)
        r->touchEnded(m_touch);
    deliverToView(Touch::Phase::Ended);
    m_lastTapTime = m_touch.timestamp;
    m_lastTapPoint = p;
    m_lastTapCount = m_touch.tapCount;
    m_hit.reset();
    m_recognizers.clear();
}

void TouchDriver::cancelled()
{
    if (!m_touching)
        return;
    m_touch.phase = Touch::Phase::Cancelled;
    m_touching = false;
    const auto recognizers = m_recognizers;
    for (const auto& r : recognizers)
        r->touchCancelled(m_touch);
    deliverToView(Touch::Phase::Cancelled);
    // Makes the next contact count as a first tap.
    m_lastTapTime = -1;
    m_hit.reset();
    m_recognizers.clear();
}

std::shared_ptr<View> TouchDriver::tap(Point p)
{
    auto hit = began(p);
    ended(p);
    return hit;
}

std::shared_ptr<View> TouchDriver::tap(const View& view)
{
    // A view elsewhere has no place on this screen to touch.
    if (&view != m_root.get() && !view.isDescendantOf(m_root.get()))
        return nullptr;
    m_root->layoutIfNeeded();
    // In a root 320 wide, a view spanning x 300 to 360 is touched at x 310. A view wholly outside
    // falls back to its own centre.
    Rect visible = view.convertRect(view.bounds(), nullptr).intersection(m_root->bounds());
    if (visible.isEmpty())
        visible = view.convertRect(view.bounds(), nullptr);
    return tap(visible.center());
}

std::shared_ptr<View> TouchDriver::longPress(Point p, double seconds)
{
    auto hit = began(p);
    // The cast relies on isVirtual being true only for a VirtualClock. On a real clock the
    // condition is never met, so the time limit ends the wait.
    if (Clock::shared().isVirtual())
        static_cast<VirtualClock&>(Clock::shared()).advance(seconds);
    else
        RunLoop::main().runUntil([] { return false; }, seconds);
    ended(p);
    return hit;
}

std::shared_ptr<View> TouchDriver::drag(Point from, Point to, int steps)
{
    auto hit = began(from);
    // At least one step, which also avoids a division by zero. From 0 to 100 in 5 steps the moves
    // land on 20, 40, 60, 80 and 100.
    steps = steps < 1 ? 1 : steps;
    for (int i = 1; i <= steps; ++i) {
        const double f = double(i) / steps;
        moved({from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f});
    }
    ended(to);
    return hit;
}

}
