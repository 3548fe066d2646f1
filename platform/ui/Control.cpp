/*
 * Turns a touch sequence into event masks and runs the registered actions whose masks overlap
 * them. touchesBegan opens tracking, and the move, end and cancel handlers do nothing unless it is
 * open. These handlers update the flags and the highlight before sending, so an action that reads
 * the control sees the new state.
 */
#include "platform/ui/Control.h"

namespace platform::ui {

namespace {

// How far outside its bounds a finger may go and still count as inside the control.
constexpr double kTrackingSlop = 70;

}

Control::Control(const Rect& frame) : View(frame) {}

Control::Token Control::addTarget(unsigned events, Action action)
{
    const Token token = m_nextToken++;
    // An empty action still uses up a token but is not stored, so removing that token later does
    // nothing.
    if (action)
        m_actions.emplace(token, Registration{events, std::move(action)});
    return token;
}

Control::Token Control::addTarget(unsigned events, std::function<void(Control&)> action)
{
    // Wrapped in the lambda, an empty function would look like a real action and throw when run,
    // so it is passed on as an empty Action.
    if (!action)
        return addTarget(events, Action{});
    return addTarget(events, Action{[action = std::move(action)](Control& sender, unsigned) { action(sender); }});
}

void Control::removeTarget(Token token)
{
    m_actions.erase(token);
}

void Control::removeAllTargets()
{
    m_actions.clear();
}

bool Control::hasActions(unsigned events) const
{
    for (const auto& [token, registration] : m_actions)
        if (registration.events & events)
            return true;
    return false;
}

void Control::sendActions(unsigned events)
{
    // An action may drop the last outside reference to the control; this keeps it alive until the
    // loop ends, and needs the control to be owned by a shared_ptr.
    auto self = shared_from_this();
    // Actions may add or remove targets while they run, so the loop walks a copy. The count check
    // below skips those an earlier action removed; those added wait for the next send.
    const auto actions = m_actions;
    for (const auto& [token, registration] : actions) {
        const unsigned matched = registration.events & events;
        if (matched && m_actions.count(token))
            registration.action(*this, matched);
    }
}

void Control::setEnabled(bool enabled)
{
    if (m_enabled == enabled)
        return;
    m_enabled = enabled;
    setNeedsDisplay();
    stateDidChange();
}

void Control::setSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    setNeedsDisplay();
    stateDidChange();
}

void Control::setHighlighted(bool highlighted)
{
    if (m_highlighted == highlighted)
        return;
    m_highlighted = highlighted;
    setNeedsDisplay();
    stateDidChange();
}

unsigned Control::state() const
{
    unsigned s = Normal;
    if (m_highlighted)
        s |= Highlighted;
    if (!m_enabled)
        s |= Disabled;
    if (m_selected)
        s |= Selected;
    return s;
}

std::shared_ptr<View> Control::hitTest(Point point)
{
    if (!m_enabled)
        return nullptr;
    return View::hitTest(point);
}

bool Control::isInsideTrackingArea(const Touch& touch) const
{
    // A negative inset grows the rectangle on every side: with bounds from x 0 to 100, a finger at
    // x -60 is still inside and one at -80 is not.
    return bounds().insetBy(-kTrackingSlop, -kTrackingSlop).contains(touch.locationIn(this));
}

void Control::touchesBegan(const Touch& touch)
{
    if (!m_enabled)
        return;
    m_tracking = true;
    m_touchInside = true;
    setHighlighted(true);
    sendActions(touch.tapCount > 1 ? (TouchDown | TouchDownRepeat) : TouchDown);
}

void Control::touchesMoved(const Touch& touch)
{
    if (!m_tracking)
        return;
    const bool inside = isInsideTrackingArea(touch);
    unsigned events = inside ? TouchDragInside : TouchDragOutside;
    // Enter and exit go out only on a crossing, in the same mask as the drag: leaving sends
    // TouchDragOutside and TouchDragExit together.
    if (inside != m_touchInside)
        events |= inside ? TouchDragEnter : TouchDragExit;
    m_touchInside = inside;
    setHighlighted(inside);
    sendActions(events);
}

void Control::touchesEnded(const Touch& touch)
{
    if (!m_tracking)
        return;
    m_tracking = false;
    const bool inside = isInsideTrackingArea(touch);
    m_touchInside = false;
    setHighlighted(false);
    if (inside) {
        // sendActions takes its own hold only once it starts, so this one covers whatever an
        // override of didTap lets go.
        auto self = shared_from_this();
        didTap(touch);
        sendActions(TouchUpInside);
    } else {
        sendActions(TouchUpOutside);
    }
}

void Control::touchesCancelled(const Touch&)
{
    if (!m_tracking)
        return;
    m_tracking = false;
    m_touchInside = false;
    setHighlighted(false);
    sendActions(TouchCancel);
}

}
