#pragma once

#include "platform/graphics/Image.h"

#include <functional>
#include <memory>
#include <vector>

namespace vq {

inline constexpr int kActivityFrameCount = 40;
inline constexpr double kActivityFrameSeconds = 0.1;

using ActivityButtonFrames = std::vector<std::shared_ptr<const platform::Image>>;

// The frames of the feed's activity button, "ac_click_0" to "ac_click_39" from the bundle, in order.
ActivityButtonFrames activityButtonFrames();

// The same frames decoded on a worker: forty pictures decoded in one turn of the main thread
// hold the feed's frame up. Started from the main thread; `decoded` gets them on the main loop
// unless `owner` is gone by then, a frame the worker could not take from the bundle looked up
// as activityButtonFrames() would.
void decodeActivityButtonFrames(std::weak_ptr<const void> owner, std::function<void(ActivityButtonFrames)> decoded);

}
