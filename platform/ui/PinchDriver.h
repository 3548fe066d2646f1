#pragma once

#include "platform/graphics/Geometry.h"

#include <memory>

namespace platform::ui {

class PinchGestureRecognizer;
class View;

// Delivers a two-finger pinch to a view tree: at the landing the view under the fingers' centre
// is hit tested, and the innermost enabled pinch recogniser of it and its ancestors takes the
// whole pinch. Points are in the root's (window) coordinates; the scale is the fingers' spread
// over the spread they landed with.
class PinchDriver {
public:
    explicit PinchDriver(std::shared_ptr<View> root);

    // Returns the view whose recogniser took the pinch (nullptr when none did).
    std::shared_ptr<View> began(Point centre);
    void changed(Point centre, double scale);
    void ended();
    void cancelled();
    bool isPinching() const { return m_pinching; }

    // A whole pinch about `centre` to `scale`, in `steps` even steps of the ratio, then lifted.
    std::shared_ptr<View> pinch(Point centre, double scale, int steps = 5);

private:
    std::shared_ptr<View> m_root;
    std::shared_ptr<PinchGestureRecognizer> m_recognizer;
    Point m_centre;
    bool m_pinching = false;
};

}
