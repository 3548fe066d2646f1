/*
 * Remembers the latest point of each finger that is down and, when a landing makes exactly two on
 * one device, follows that pair as a pinch until either lifts or all are lost. The returned Step
 * tells the caller what to pass on; centre() and scale() are then worked out from the stored
 * points. While m_pinching holds, both keys in m_pair are present in m_fingers, which spread() and
 * centre() need for at().
 */
#include "platform/display/FingerPinch.h"

#include <cmath>

namespace platform::display {

namespace {

// Below this landing spread (a fraction of the device) the ratio means nothing: the pinch holds 1.
constexpr double kLeastSpread = 1e-4;

}

FingerPinch::Step FingerPinch::down(Finger finger, Point point)
{
    m_fingers[finger] = point;
    if (m_pinching || m_fingers.size() != 2)
        return Step::None;
    // The map is ordered by key, so the pair is in device and finger order, not landing order.
    auto it = m_fingers.begin();
    m_pair[0] = it->first;
    m_pair[1] = (++it)->first;
    // Two fingers on two devices are no pinch.
    if (m_pair[0].first != m_pair[1].first)
        return Step::None;
    m_pinching = true;
    m_landingSpread = spread();
    return Step::Began;
}

FingerPinch::Step FingerPinch::moved(Finger finger, Point point)
{
    auto it = m_fingers.find(finger);
    if (it == m_fingers.end())
        return Step::None;
    it->second = point;
    if (!m_pinching || (finger != m_pair[0] && finger != m_pair[1]))
        return Step::None;
    return Step::Changed;
}

FingerPinch::Step FingerPinch::up(Finger finger)
{
    m_fingers.erase(finger);
    if (!m_pinching || (finger != m_pair[0] && finger != m_pair[1]))
        return Step::None;
    m_pinching = false;
    return Step::Ended;
}

FingerPinch::Step FingerPinch::lost()
{
    m_fingers.clear();
    if (!m_pinching)
        return Step::None;
    m_pinching = false;
    return Step::Ended;
}

double FingerPinch::spread() const
{
    const Point a = m_fingers.at(m_pair[0]);
    const Point b = m_fingers.at(m_pair[1]);
    return std::hypot(a.x - b.x, a.y - b.y);
}

Point FingerPinch::centre() const
{
    if (!m_pinching)
        return {};
    const Point a = m_fingers.at(m_pair[0]);
    const Point b = m_fingers.at(m_pair[1]);
    return {(a.x + b.x) / 2, (a.y + b.y) / 2};
}

double FingerPinch::scale() const
{
    if (!m_pinching || m_landingSpread < kLeastSpread)
        return 1;
    // Landed 0.2 apart and now 0.3 apart gives 1.5.
    return spread() / m_landingSpread;
}

}
