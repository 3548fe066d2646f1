#pragma once

namespace platform::ui {

// How an animated value moves between its old and new value over the animation's time.
enum class AnimationCurve { EaseInOut, EaseIn, EaseOut, Linear };

// When an animation runs and along which curve.
struct AnimationTiming {
    double begin = 0;  // clock seconds, delay included
    double duration = 0;
    AnimationCurve curve = AnimationCurve::EaseInOut;

    // How far the value has come at `now`: 0 before the start, 1 from the end on.
    double progress(double now) const;
};

// The share of the change made at `time` (0 to 1) along the curve.
double curveValue(AnimationCurve, double time);

}
