#pragma once

namespace platform::ui {

class View;

// The blinking caret of the text input in focus (there is one at a time): shown for half a
// second, hidden for half a second, on the shared clock. Each change of phase asks only that
// input to be drawn again; nothing beats while no input has focus.
namespace caretblink {

constexpr double kInterval = 0.5;

// The input took the focus: its caret shows and starts beating.
void begin(View&);
// The input lost the focus: the beating stops.
void end(const View&);
// Typing or a moved caret: the caret shows at once and the beat starts again from now.
void restart(View&);
// Whether the input's caret is in its shown half.
bool isShown(const View&);

}

}
