#pragma once

#include <functional>

namespace platform::ui {

// Touches and wheel turns reach no screen for `seconds` while a window shows that time's
// animation, as on the phone during a transition or an alert's fade: the second click of a double
// click lands on nothing. Without a window no one aims, so nothing is held. `done` runs when the
// time is up, held or not; the hold also ends if the run loop drops that call.
void holdTouchesFor(double seconds, std::function<void()> done = {});

}
