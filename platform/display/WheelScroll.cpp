#include "platform/display/WheelScroll.h"

#include "platform/ui/View.h"

namespace platform::display {

bool scrollByWheel(ui::View& root, Point point, Point notches)
{
    // Positive y turns the wheel away: the content comes down, the offset goes up the content.
    const Point delta{notches.x * kWheelStep, -notches.y * kWheelStep};
    if (delta.x == 0 && delta.y == 0)
        return false;
    auto hit = root.hitTest(point);
    return hit && hit->scrollWheel({root.convertPoint(point, nullptr), notches, delta});
}

}
