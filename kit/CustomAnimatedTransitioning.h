#pragma once

#include "kit/TransitionContext.h"

#include "platform/graphics/Geometry.h"

#include <memory>

namespace vq {

// Slides the presented screen in from, or out to, one side of the container in 0.25 s.
class CustomAnimatedTransitioning {
public:
    enum Direction : int { Above = 0, Left = 1, Below = 2, Right = 3 };
    static constexpr double kDuration = 0.25;

    // `presented`: true animates a presentation, false a dismissal.
    explicit CustomAnimatedTransitioning(bool presented) : m_presented(presented) {}

    bool presented() const { return m_presented; }
    double transitionDuration(const TransitionContext&) const { return kDuration; }
    // From and to the right.
    void animateTransition(const std::shared_ptr<TransitionContext>&);
    // From and to the top.
    void fromUpToDown(const std::shared_ptr<TransitionContext>&);
    // The arriving view starts just outside by `in` and slides to the origin; the leaving view
    // slides out by `out`. The context hears the end either way.
    void animate2D(const std::shared_ptr<TransitionContext>&, int in, int out);
    // A quarter turn about a tilted axis, flattened onto the screen.
    void animate3D(const std::shared_ptr<TransitionContext>&);

    // A frame moved just outside by `direction`; unknown directions leave it where it is.
    static platform::Rect outsideFrame(int direction, const platform::Rect& frame);
    // The 2-D part of a rotation by `radians` about the axis (x, y, z).
    static platform::AffineTransform rotation(double radians, double x, double y, double z);

private:
    bool m_presented;
};

}
