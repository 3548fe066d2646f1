#pragma once

namespace vq {

// The status bar and the navigation bar together, in points. Screens that lay their content out
// below a navigation bar themselves start here (and turn the platform's automatic inset off).
inline constexpr double kTopBarsHeight = 64;

}
