/*
 * Feeds a pinch to one recognizer, chosen at the start and kept until the pinch ends or is
 * cancelled. Calls to changed, ended or cancelled without a running pinch do nothing.
 */
#include "platform/ui/PinchDriver.h"

#include "platform/ui/PinchGestureRecognizer.h"
#include "platform/ui/View.h"

#include <cmath>

namespace platform::ui {

PinchDriver::PinchDriver(std::shared_ptr<View> root) : m_root(std::move(root)) {}

std::shared_ptr<View> PinchDriver::began(Point centre)
{
    if (m_pinching)
        cancelled();
    m_root->layoutIfNeeded();
    m_recognizer.reset();
    // Walks from the view hit up through its parents, so the nearest enabled pinch recognizer
    // wins. With none found the pinch still counts as running, but reaches nobody.
    for (auto v = m_root->hitTest(centre); v && !m_recognizer; v = v->superview())
        for (const auto& r : v->gestureRecognizers())
            if (auto pinch = std::dynamic_pointer_cast<PinchGestureRecognizer>(r); pinch && pinch->isEnabled()) {
                m_recognizer = pinch;
                break;
            }
    m_pinching = true;
    m_centre = centre;
    if (!m_recognizer)
        return nullptr;
    m_recognizer->pinchBegan(centre);
    return m_recognizer->view();
}

void PinchDriver::changed(Point centre, double scale)
{
    if (!m_pinching)
        return;
    m_centre = centre;
    if (auto r = m_recognizer)
        r->pinchChanged(centre, scale);
}

void PinchDriver::ended()
{
    if (!m_pinching)
        return;
    // The state is cleared before the recognizer is told, so its callbacks can begin a new pinch.
    m_pinching = false;
    if (auto r = std::move(m_recognizer))
        r->pinchEnded(m_centre);
}

void PinchDriver::cancelled()
{
    if (!m_pinching)
        return;
    m_pinching = false;
    if (auto r = std::move(m_recognizer))
        r->pinchCancelled();
}

std::shared_ptr<View> PinchDriver::pinch(Point centre, double scale, int steps)
{
    auto taken = began(centre);
    steps = steps < 1 ? 1 : steps;
    for (int i = 1; i <= steps; ++i)
        changed(centre, std::pow(scale, double(i) / steps));
    ended();
    return taken;
}

}
