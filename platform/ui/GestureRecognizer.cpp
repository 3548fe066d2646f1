/*
 * Runs touch sequences through a small state machine and calls the registered actions as the state
 * moves. The public touch methods store each touch and pass it to the subclass hooks while the
 * sequence is unfinished; the hooks answer through setState or recognize. A tap or swipe can be
 * held back by gestures it requires to fail, and setState tells dependents about a recognition or
 * failure, which settles those held back. Timers for multi-taps and long presses run on the main
 * run loop and capture weak references, so a pending timer does not keep its recognizer alive.
 */
#include "platform/ui/GestureRecognizer.h"

#include "platform/ui/View.h"

#include <cmath>

namespace platform::ui {

namespace {

double distance(Point a, Point b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

// Cancels the pending timer, if any, and forgets it.
void cancelTimer(RunLoop::TimerId& timer)
{
    if (timer) {
        RunLoop::main().cancel(timer);
        timer = 0;
    }
}

// How far a finger may drift before a tap or press no longer counts.
constexpr double kAllowableMovement = 10;
// How far a finger must travel for a swipe.
constexpr double kSwipeDistance = 30;

}

GestureRecognizer::~GestureRecognizer() = default;

// An empty action still uses up a token but is not stored, so removing that token later does
// nothing.
GestureRecognizer::Token GestureRecognizer::addTarget(Action action)
{
    const Token token = m_nextToken++;
    if (action)
        m_actions.emplace(token, std::move(action));
    return token;
}

void GestureRecognizer::removeTarget(Token token)
{
    m_actions.erase(token);
}

void GestureRecognizer::setEnabled(bool enabled)
{
    m_enabled = enabled;
    // A gesture under way reports Cancelled to its actions before the reset returns it to
    // Possible; one that has not begun is reset without a call.
    if (!enabled && (m_state == State::Began || m_state == State::Changed)) {
        m_state = State::Cancelled;
        fire();
    }
    if (!enabled)
        reset();
}

void GestureRecognizer::requireToFail(const std::shared_ptr<GestureRecognizer>& other)
{
    // A gesture that required itself would wait on its own Possible state.
    if (!other || other.get() == this)
        return;
    // The links are weak both ways, so neither gesture keeps the other alive.
    m_requiredToFail.push_back(other);
    other->m_dependents.push_back(weak_from_this());
}

Point GestureRecognizer::locationIn(const View* v) const
{
    return m_touch.locationIn(v);
}

void GestureRecognizer::touchBegan(const Touch& touch)
{
    // The reset waits for the next touch, so the finished state stays readable until then. A
    // multi-tap between taps is still Possible and is not reset.
    if (isFinished())
        reset();
    m_touch = touch;
    began(touch);
}

void GestureRecognizer::touchMoved(const Touch& touch)
{
    m_touch = touch;
    if (!isFinished())
        moved(touch);
}

void GestureRecognizer::touchEnded(const Touch& touch)
{
    m_touch = touch;
    if (!isFinished())
        ended(touch);
}

void GestureRecognizer::touchCancelled(const Touch& touch)
{
    m_touch = touch;
    // Only a gesture that had begun tells its actions. One still Possible fails silently, through
    // setState so that its dependents hear of it.
    if (m_state == State::Began || m_state == State::Changed) {
        m_state = State::Cancelled;
        fire();
    } else if (!isFinished()) {
        setState(State::Failed);
    }
}

bool GestureRecognizer::isFinished() const
{
    return m_state == State::Ended || m_state == State::Cancelled || m_state == State::Failed;
}

void GestureRecognizer::reset()
{
    m_state = State::Possible;
    m_pending = false;
    didReset();
}

void GestureRecognizer::setState(State state)
{
    // Repeating a state is ignored, except Changed, which fires on every move.
    if (m_state == state && state != State::Changed)
        return;
    m_state = state;
    switch (state) {
    case State::Began:
    case State::Changed:
    case State::Ended:
    case State::Cancelled:
        fire();
        break;
    case State::Failed:
        m_pending = false;
        break;
    case State::Possible:
        break;
    }
    // Tests the argument, not m_state, because an action run by fire may have changed the state.
    // Began already counts as recognition, so a waiting tap fails as soon as a pan starts.
    if (state == State::Began || state == State::Ended)
        notifyDependents(true);
    else if (state == State::Failed)
        notifyDependents(false);
}

void GestureRecognizer::recognize()
{
    // While held back, the state stays Possible and m_pending alone records that the gesture
    // happened; dependencyFailed or dependencyRecognized settles it.
    if (waitsOnPossible()) {
        m_pending = true;
        return;
    }
    for (const auto& weak : m_requiredToFail)
        if (auto other = weak.lock(); other && other->m_state == State::Ended) {
            setState(State::Failed);
            return;
        }
    setState(State::Ended);
}

bool GestureRecognizer::waitsOnPossible() const
{
    // A gesture that has expired, is disabled or has no view cannot hold this one back.
    for (const auto& weak : m_requiredToFail)
        if (auto other = weak.lock(); other && other->m_enabled && other->view() && other->m_state == State::Possible)
            return true;
    return false;
}

void GestureRecognizer::fire()
{
    // Holding self keeps the recognizer alive if an action drops its last owner. The copied map
    // lets actions add or remove targets during the loop; such changes count from the next call.
    auto self = shared_from_this();
    const auto actions = m_actions;
    for (const auto& [token, action] : actions)
        action(*this);
}

void GestureRecognizer::notifyDependents(bool recognized)
{
    const auto dependents = m_dependents;
    for (const auto& weak : dependents)
        if (auto other = weak.lock())
            recognized ? other->dependencyRecognized() : other->dependencyFailed();
}

void GestureRecognizer::dependencyFailed()
{
    // With two required gestures, the first failure leaves the other Possible and nothing happens;
    // the second failure releases this gesture.
    if (m_pending && !waitsOnPossible()) {
        m_pending = false;
        setState(State::Ended);
    }
}

void GestureRecognizer::dependencyRecognized()
{
    if (m_pending)
        setState(State::Failed);
}

std::shared_ptr<TapGestureRecognizer> TapGestureRecognizer::make(Action action)
{
    auto r = std::make_shared<TapGestureRecognizer>();
    r->addTarget(std::move(action));
    return r;
}

void TapGestureRecognizer::began(const Touch& touch)
{
    // The next tap came in time, so the previous tap's timeout must no longer fail the sequence.
    cancelTimer(m_timeout);
    m_start = touch.locationInWindow;
}

void TapGestureRecognizer::moved(const Touch& touch)
{
    if (distance(touch.locationInWindow, m_start) > kAllowableMovement)
        setState(State::Failed);
}

void TapGestureRecognizer::ended(const Touch& touch)
{
    if (distance(touch.locationInWindow, m_start) > kAllowableMovement) {
        setState(State::Failed);
        return;
    }
    // With two taps required, tapCount 1 leaves a remainder of 1 and starts the timer, while
    // tapCount 2 leaves 0 and recognizes.
    if (touch.tapCount % m_tapsRequired == 0) {
        recognize();
        return;
    }
    // Waiting for the next tap of a multi-tap; it fails when none comes in time.
    std::weak_ptr<GestureRecognizer> weak = weak_from_this();
    m_timeout = RunLoop::main().schedule(kMultiTapInterval, [weak] {
        if (auto self = weak.lock(); self && self->state() == State::Possible)
            static_cast<TapGestureRecognizer&>(*self).timedOut();
    });
}

void TapGestureRecognizer::timedOut()
{
    m_timeout = 0;
    setState(State::Failed);
}

void TapGestureRecognizer::didReset()
{
    cancelTimer(m_timeout);
}

std::shared_ptr<LongPressGestureRecognizer> LongPressGestureRecognizer::make(Action action)
{
    auto r = std::make_shared<LongPressGestureRecognizer>();
    r->addTarget(std::move(action));
    return r;
}

void LongPressGestureRecognizer::began(const Touch& touch)
{
    m_start = touch.locationInWindow;
    std::weak_ptr<GestureRecognizer> weak = weak_from_this();
    m_timer = RunLoop::main().schedule(m_minimumDuration, [weak] {
        if (auto self = weak.lock(); self && self->state() == State::Possible)
            static_cast<LongPressGestureRecognizer&>(*self).pressed();
    });
}

void LongPressGestureRecognizer::pressed()
{
    m_timer = 0;
    setState(State::Began);
}

void LongPressGestureRecognizer::moved(const Touch& touch)
{
    if (state() == State::Possible) {
        if (distance(touch.locationInWindow, m_start) > kAllowableMovement) {
            // Called here only to stop the timer; the state changes on the next line.
            didReset();
            setState(State::Failed);
        }
        return;
    }
    setState(State::Changed);
}

void LongPressGestureRecognizer::ended(const Touch&)
{
    if (state() == State::Began || state() == State::Changed) {
        setState(State::Ended);
        return;
    }
    didReset();
    setState(State::Failed);
}

void LongPressGestureRecognizer::didReset()
{
    cancelTimer(m_timer);
}

std::shared_ptr<SwipeGestureRecognizer> SwipeGestureRecognizer::make(unsigned direction, Action action)
{
    auto r = std::make_shared<SwipeGestureRecognizer>();
    r->setDirection(direction);
    r->addTarget(std::move(action));
    return r;
}

void SwipeGestureRecognizer::began(const Touch& touch)
{
    m_start = touch.locationInWindow;
}

void SwipeGestureRecognizer::moved(const Touch& touch)
{
    check(touch);
}

void SwipeGestureRecognizer::ended(const Touch& touch)
{
    check(touch);
    if (state() == State::Possible)
        setState(State::Failed);
}

void SwipeGestureRecognizer::check(const Touch& touch)
{
    const double dx = touch.locationInWindow.x - m_start.x;
    const double dy = touch.locationInWindow.y - m_start.y;
    unsigned seen = 0;
    // The main axis needs 30 of travel and the other at most half of that: (40, 15) is a right
    // swipe, while (40, 25) matches neither test and the gesture keeps watching.
    if (std::abs(dx) >= kSwipeDistance && std::abs(dy) <= std::abs(dx) / 2)
        seen = dx > 0 ? Right : Left;
    else if (std::abs(dy) >= kSwipeDistance && std::abs(dx) <= std::abs(dy) / 2)
        seen = dy > 0 ? Down : Up;
    if (seen == 0)
        return;
    // m_direction is a bit set: Left | Right is 3, so a left swipe (2) matches and an up swipe (4)
    // fails the gesture.
    if (seen & m_direction)
        recognize();
    else
        setState(State::Failed);
}

std::shared_ptr<PanGestureRecognizer> PanGestureRecognizer::make(Action action)
{
    auto r = std::make_shared<PanGestureRecognizer>();
    r->addTarget(std::move(action));
    return r;
}

Point PanGestureRecognizer::translationIn(const View* v) const
{
    const Point now = lastTouch().locationIn(v);
    // Both points are converted before subtracting, so the result is in the view's own scale.
    const Point start = v ? v->convertPointFrom(m_start, nullptr) : m_start;
    return {now.x - start.x, now.y - start.y};
}

void PanGestureRecognizer::setTranslation(Point translation, const View* v)
{
    // Places the start so that translationIn returns the given value now. With the touch at x 120
    // and a zero translation the start becomes 120, and a move to 125 then reads 5.
    const Point now = lastTouch().locationIn(v);
    const Point start{now.x - translation.x, now.y - translation.y};
    m_start = v ? v->convertPoint(start, nullptr) : start;
}

void PanGestureRecognizer::began(const Touch& touch)
{
    m_start = touch.locationInWindow;
}

void PanGestureRecognizer::moved(const Touch& touch)
{
    if (state() == State::Possible) {
        // m_start stays at the touch-down point, so the first translation reported already
        // includes this travel.
        if (distance(touch.locationInWindow, m_start) >= kAllowableMovement)
            setState(State::Began);
        return;
    }
    setState(State::Changed);
}

void PanGestureRecognizer::ended(const Touch&)
{
    setState(state() == State::Possible ? State::Failed : State::Ended);
}

}
