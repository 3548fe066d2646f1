// A scroll view's answer to a mouse wheel.
#include "platform/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

namespace platform::ui {

namespace {

double clampOffset(double value, double low, double high)
{
    return std::max(low, std::min(value, std::max(low, high)));
}

// The offset the wheel moves the view to along one axis, or the current one when it cannot move.
double wheelTarget(bool paging, double offset, double low, double high, double page, double delta)
{
    if (delta == 0)
        return offset;
    if (paging && page > 0) {
        const double current = std::round(offset / page);
        return clampOffset((current + (delta > 0 ? 1 : -1)) * page, low, high);
    }
    return clampOffset(offset + delta, low, high);
}

}

bool ScrollView::scrollWheel(const WheelTurn& turn)
{
    if (!m_scrollEnabled)
        return View::scrollWheel(turn);
    // Inside the edges: a wheel never pulls past the top, so it never starts a pull-to-refresh.
    const Point offset = contentOffset();
    const Point low = minimumContentOffset();
    const Point high = maximumContentOffset();
    const Point target{wheelTarget(m_pagingEnabled, offset.x, low.x, high.x, bounds().width(), turn.delta.x),
                       wheelTarget(m_pagingEnabled, offset.y, low.y, high.y, bounds().height(), turn.delta.y)};
    // A view that cannot move the way the wheel turns leaves it to the views around it.
    if (target.x == offset.x && target.y == offset.y)
        return View::scrollWheel(turn);
    // A page turn reports its end as a settled scroll does.
    setContentOffset(target, m_pagingEnabled);
    return true;
}

}
