#pragma once

#include "platform/graphics/Geometry.h"

#include <cstdint>
#include <map>
#include <utility>

namespace platform::display {

// Follows the fingers on a touch device and reduces the first two to a pinch: their centre, and
// their spread over the spread they had when the second one landed. Positions are the device's
// own (SDL's 0..1 across it); fingers past the second are not part of it. No display is needed.
class FingerPinch {
public:
    enum class Step { None, Began, Changed, Ended };
    // A finger: the device and the finger on it.
    using Finger = std::pair<std::int64_t, std::int64_t>;

    Step down(Finger, Point);
    Step moved(Finger, Point);
    Step up(Finger);
    // Every finger is gone (the window lost them).
    Step lost();

    bool isPinching() const { return m_pinching; }
    Point centre() const;
    double scale() const;
    // The device the pinching fingers are on.
    std::int64_t device() const { return m_pair[0].first; }

private:
    double spread() const;

    std::map<Finger, Point> m_fingers;
    Finger m_pair[2];
    bool m_pinching = false;
    double m_landingSpread = 0;
};

}
