#include "platform/display/WheelScroll.h"

#include "platform/ui/ScrollView.h"
#include "platform/ui/View.h"
#include "platform/ui/WebView.h"

#include <algorithm>
#include <cmath>

namespace platform::display {

namespace {

double clampOffset(double value, double low, double high)
{
    return std::max(low, std::min(value, std::max(low, high)));
}

// The offset the wheel moves `view` to along one axis, or the current one when it cannot move.
double wheelTarget(const ui::ScrollView& view, double offset, double low, double high, double page, double delta)
{
    if (delta == 0)
        return offset;
    if (view.isPagingEnabled() && page > 0) {
        const double current = std::round(offset / page);
        return clampOffset((current + (delta > 0 ? 1 : -1)) * page, low, high);
    }
    return clampOffset(offset + delta, low, high);
}

bool scrollOne(ui::ScrollView& view, Point delta)
{
    const Point offset = view.contentOffset();
    const Point low = view.minimumContentOffset();
    const Point high = view.maximumContentOffset();
    const Point target{wheelTarget(view, offset.x, low.x, high.x, view.bounds().width(), delta.x),
                       wheelTarget(view, offset.y, low.y, high.y, view.bounds().height(), delta.y)};
    if (target.x == offset.x && target.y == offset.y)
        return false;
    // A page turn reports its end as a settled scroll does.
    view.setContentOffset(target, view.isPagingEnabled());
    return true;
}

}

bool scrollByWheel(ui::View& root, Point point, Point notches)
{
    // Positive y turns the wheel away: the content comes down, the offset goes up the content.
    const Point delta{notches.x * kWheelStep, -notches.y * kWheelStep};
    if (delta.x == 0 && delta.y == 0)
        return false;
    auto hit = root.hitTest(point);
    for (auto view = hit; view; view = view->superview()) {
        // A browser's page scrolls itself, the way its own wheel handling has it.
        if (auto* page = dynamic_cast<ui::WebView*>(view.get())) {
            page->wheel(page->convertPointFrom(point, &root), notches);
            return true;
        }
        auto* scroll = dynamic_cast<ui::ScrollView*>(view.get());
        if (!scroll || !scroll->isScrollEnabled())
            continue;
        if (scrollOne(*scroll, delta))
            return true;
    }
    return false;
}

}
