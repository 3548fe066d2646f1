#pragma once

#include "platform/ui/Touch.h"

#include <memory>
#include <vector>

namespace platform::ui {

class GestureRecognizer;
class View;

// Delivers one finger's touches to a view tree the way the screen would: hit test at the first
// contact, gesture recognisers of the hit view and its ancestors first, then the hit view and its
// responder chain. Points are in the root's (window) coordinates.
class TouchDriver {
public:
    explicit TouchDriver(std::shared_ptr<View> root);

    // Returns the view the touch landed on (nullptr when nothing takes touches there).
    std::shared_ptr<View> began(Point);
    void moved(Point);
    void ended(Point);
    void cancelled();
    bool isTouching() const { return m_touching; }

    // A whole tap; quick taps at one place count up (double tap). Returns the view hit.
    std::shared_ptr<View> tap(Point);
    // A tap in the middle of `view`'s visible part; hit tested, so a covered view is not reached.
    // Nothing happens for a view outside this driver's tree.
    std::shared_ptr<View> tap(const View& view);
    // Presses for `seconds` of the shared clock (advancing a virtual one), then lifts.
    std::shared_ptr<View> longPress(Point, double seconds = 1.0);
    // Moves in `steps` straight steps from one point to another, then lifts.
    std::shared_ptr<View> drag(Point from, Point to, int steps = 5);

    const std::shared_ptr<View>& root() const { return m_root; }

private:
    void collectRecognizers(const std::shared_ptr<View>& hit);
    bool recognizerClaimsTouch() const;
    void deliverToView(Touch::Phase);

    std::shared_ptr<View> m_root;
    std::shared_ptr<View> m_hit;
    std::vector<std::shared_ptr<GestureRecognizer>> m_recognizers;
    Touch m_touch;
    bool m_touching = false;
    bool m_viewCancelled = false;
    double m_lastTapTime = -1;
    Point m_lastTapPoint;
    int m_lastTapCount = 0;
};

}
