/*
 * Maps a point on a painted frame to the matching point in the view tree while animations run. It
 * descends as a hit test would, but places each view by its presentation at the given time, then
 * converts the spot found through the tree's own geometry.
 */
#include "platform/display/ShownTarget.h"

#include "platform/render/PaintedGeometry.h"
#include "platform/ui/ViewAnimations.h"
#include "platform/ui/Window.h"

#include <optional>

namespace platform::display {

namespace {

ui::animations::Presentation shownAtTime(const ui::View& view, double time)
{
    ui::animations::Presentation shown{view.center(), view.bounds(), view.transform(), view.alpha()};
    ui::animations::presentationAt(view, time, shown);
    return shown;
}

// `point` is in the view's coordinates as shown; the answer is in the tree's window coordinates.
std::optional<Point> shownHit(ui::View& view, const ui::animations::Presentation& shown, Point point, double time)
{
    if (view.isHidden() || !view.isUserInteractionEnabled() || shown.alpha < painted::kMinimumAlpha)
        return std::nullopt;
    // The same place from the bounds' origin, in the bounds the tree holds.
    const Point local{point.x - shown.bounds.x() + view.bounds().x(), point.y - shown.bounds.y() + view.bounds().y()};
    if (!view.pointInside(local))
        return std::nullopt;
    const auto children = view.subviews();
    // Later subviews lie on top, so they are tried first.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        const auto childShown = shownAtTime(**it, time);
        // The point passed down stays in shown coordinates, because the child's shown transform is
        // relative to its parent as shown; `local` would mix the two states.
        const Point inChild = painted::toSuperview(childShown).inverted().apply(point);
        if (auto hit = shownHit(**it, childShown, inChild, time))
            return hit;
    }
    return view.convertPoint(local, nullptr);
}

}

Point treePointOf(ui::Window& window, Point shown, double shownAt)
{
    if (!ui::animations::running())
        return shown;
    const auto whole = shownAtTime(window, shownAt);
    const Point inWindow{shown.x + window.bounds().x(), shown.y + window.bounds().y()};
    // When no view takes the point, it is used unchanged.
    return shownHit(window, whole, inWindow, shownAt).value_or(shown);
}

}
