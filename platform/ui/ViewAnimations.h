#pragma once

#include "platform/graphics/Geometry.h"
#include "platform/ui/AnimationCurve.h"

namespace platform::ui {

class View;

// Animations as a desktop window shows them. The view tree always holds an animation's end
// state (layout, hit tests and screens read it at once, as headless); while live animations
// are on, the painter shows each animated view on its way there instead, frame by frame.
namespace animations {

// What the painter shows of a view: its place, size, transform and alpha.
struct Presentation {
    Point center;
    Rect bounds;
    AffineTransform transform;
    double alpha = 1;
};

// Off by default (headless, tests): animate() only schedules the completion.
void setLive(bool live);
bool isLive();

// Called by View::animate around its `changes`, and by the view's setters in between.
void beginRecording();
void endRecording(double delay, double duration, AnimationCurve = AnimationCurve::EaseInOut);
void willChange(View&);

// The view as it shows now, when an animation is moving it; false otherwise.
bool presentation(const View&, Presentation&);
// The view as a frame painted at `time` of the shared clock showed it, when an animation was
// moving it then or has moved it since; false otherwise.
bool presentationAt(const View&, double time, Presentation&);
// Whether any animation is still moving something (the window keeps painting frames).
bool running();

}

}
