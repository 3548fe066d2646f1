#pragma once

#include "platform/graphics/Image.h"

#include <memory>
#include <vector>

namespace vq {

inline constexpr int kActivityFrameCount = 40;
inline constexpr double kActivityFrameSeconds = 0.1;

// The frames of the feed's activity button, "ac_click_0" to "ac_click_39" from the bundle, in order.
std::vector<std::shared_ptr<const platform::Image>> activityButtonFrames();

}
