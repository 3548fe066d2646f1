#include "platform/ui/AnimationCurve.h"

#include <algorithm>

namespace platform::ui {

namespace {

// A cubic Bezier from (0, 0) to (1, 1) with control points (x1, y1) and (x2, y2): y at x.
double bezierAt(double x1, double y1, double x2, double y2, double x)
{
    const auto coordinate = [](double p1, double p2, double s) {
        const double r = 1 - s;
        return 3 * r * r * s * p1 + 3 * r * s * s * p2 + s * s * s;
    };
    // x grows with s: halve the interval until it is found.
    double low = 0, high = 1, s = x;
    for (int i = 0; i < 50; ++i) {
        s = (low + high) / 2;
        if (coordinate(x1, x2, s) < x)
            low = s;
        else
            high = s;
    }
    return coordinate(y1, y2, s);
}

}

double curveValue(AnimationCurve curve, double time)
{
    const double t = std::clamp(time, 0.0, 1.0);
    if (t == 0 || t == 1)
        return t;
    switch (curve) {
    case AnimationCurve::Linear:
        return t;
    case AnimationCurve::EaseIn:
        return bezierAt(0.42, 0, 1, 1, t);
    case AnimationCurve::EaseOut:
        return bezierAt(0, 0, 0.58, 1, t);
    case AnimationCurve::EaseInOut:
        break;
    }
    return bezierAt(0.42, 0, 0.58, 1, t);
}

double AnimationTiming::progress(double now) const
{
    if (now <= begin)
        return 0;
    if (duration <= 0 || now >= begin + duration)
        return 1;
    return curveValue(curve, (now - begin) / duration);
}

}
