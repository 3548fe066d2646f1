#pragma once

#include "platform/ui/GestureRecognizer.h"

#include <memory>
#include <string>

namespace platform::ui {

// Two fingers spreading or closing, reduced to their centre and to their spread over the spread
// they landed with. Continuous: the actions run on began, on each change and on ended. The one
// finger of the touch driver never reaches it; the pinch driver feeds it (a touch device's two
// fingers, Ctrl + wheel on the desktop).
class PinchGestureRecognizer : public GestureRecognizer {
public:
    static std::shared_ptr<PinchGestureRecognizer> make(Action action = {});
    std::string className() const override { return "PinchGestureRecognizer"; }

    // 1 when the fingers land; 2 once they are twice as far apart.
    double scale() const { return m_scale; }

    // Pinch input; the centre in window coordinates.
    void pinchBegan(Point centre);
    void pinchChanged(Point centre, double scale);
    void pinchEnded(Point centre);
    void pinchCancelled();

protected:
    void began(const Touch&) override;
    void moved(const Touch&) override;
    void ended(const Touch&) override;

private:
    Touch centreTouch(Point centre, Touch::Phase phase) const;

    double m_scale = 1;
};

}
