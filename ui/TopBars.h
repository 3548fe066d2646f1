#pragma once

namespace vq {

// The status bar and the navigation bar together, in points. The platform does not move a
// screen's content out from under them, so screens below a navigation bar start here.
inline constexpr double kTopBarsHeight = 64;

}
