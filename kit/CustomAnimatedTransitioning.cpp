/*
 * Moves a view onto or off the screen by animating its frame or its transform. The flag fixed at
 * construction picks the view: the context's toView when presenting, its fromView when dismissing.
 * animateTransition and fromUpToDown only choose sides for animate2D, while animate3D turns the
 * view instead. Each path reports completeTransition(true), at once if the view is missing and
 * otherwise when the animation ends.
 */
#include "kit/CustomAnimatedTransitioning.h"

#include "platform/ui/View.h"

#include <cmath>
#include <numbers>

namespace vq {

using platform::Rect;
using platform::ui::View;

// Replaces one coordinate and keeps the other. The distance is the frame's own size, not the
// container's: a frame of 375 by 667 goes to x 375 for Right and to y -667 for Above.
Rect CustomAnimatedTransitioning::outsideFrame(int direction, const Rect& frame)
{
    Rect moved = frame;
    switch (direction) {
    case Above:
        moved.origin.y = -frame.height();
        break;
    case Left:
        moved.origin.x = -frame.width();
        break;
    case Below:
        moved.origin.y = frame.height();
        break;
    case Right:
        moved.origin.x = frame.width();
        break;
    default:
        break;
    }
    return moved;
}

platform::AffineTransform CustomAnimatedTransitioning::rotation(double radians, double x, double y, double z)
{
    const double length = std::sqrt(x * x + y * y + z * z);
    // A zero axis has no direction, and dividing by its length would fill the matrix with NaN.
    if (length == 0)
        return platform::AffineTransform::identity();
    x /= length;
    y /= length;
    z /= length;
    // The axis must have unit length here. A quarter turn about (1, 1, 0) has c 0, s 1, t 1 and x
    // = y = 0.707, so all four factors become 0.5 and the view collapses onto a diagonal line.
    const double c = std::cos(radians), s = std::sin(radians), t = 1 - c;
    // Without perspective only the x and y rows reach the screen.
    return {c + t * x * x, t * x * y + s * z, t * x * y - s * z, c + t * y * y, 0, 0};
}

void CustomAnimatedTransitioning::animateTransition(const std::shared_ptr<TransitionContext>& context)
{
    animate2D(context, Right, Right);
}

void CustomAnimatedTransitioning::fromUpToDown(const std::shared_ptr<TransitionContext>& context)
{
    animate2D(context, Above, Above);
}

void CustomAnimatedTransitioning::animate2D(const std::shared_ptr<TransitionContext>& context, int in, int out)
{
    // The callback holds the context by shared_ptr, which keeps it alive until the animation has
    // ended.
    auto done = [context](bool) { context->completeTransition(true); };
    if (m_presented) {
        auto view = context->toView();
        if (!view)
            return context->completeTransition(true);
        // Set outside the animation block, so the view jumps here first and the block supplies
        // only the end of the slide.
        view->setFrame(outsideFrame(in, view->frame()));
        View::animate(kDuration, [view] {
            Rect frame = view->frame();
            frame.origin = {0, 0};
            view->setFrame(frame);
        }, done);
    } else {
        auto view = context->fromView();
        if (!view)
            return context->completeTransition(true);
        View::animate(kDuration, [view, out] { view->setFrame(outsideFrame(out, view->frame())); }, done);
    }
}

void CustomAnimatedTransitioning::animate3D(const std::shared_ptr<TransitionContext>& context)
{
    auto done = [context](bool) { context->completeTransition(true); };
    constexpr double quarterTurn = std::numbers::pi / 2;
    if (m_presented) {
        auto view = context->toView();
        if (!view)
            return context->completeTransition(true);
        // Starts edge-on, as a line, and opens to the untransformed view.
        view->setTransform(rotation(quarterTurn, 1, 1, 0));
        View::animate(kDuration, [view] { view->setTransform(platform::AffineTransform::identity()); }, done);
    } else {
        auto view = context->fromView();
        if (!view)
            return context->completeTransition(true);
        // With z at 0 a quarter turn about this axis is edge-on too; the line it shrinks to lies
        // flatter than the diagonal of the arriving view.
        View::animate(kDuration, [view] { view->setTransform(rotation(quarterTurn, 1, 0.4, 0)); }, done);
    }
}

}
