#pragma once

#include "platform/graphics/Image.h"

#include <future>
#include <memory>
#include <vector>

namespace vq {

inline constexpr int kActivityFrameCount = 40;
inline constexpr double kActivityFrameSeconds = 0.1;

using ActivityButtonFrames = std::vector<std::shared_ptr<const platform::Image>>;

// The frames of the feed's activity button, "ac_click_0" to "ac_click_39" from the bundle, in order.
ActivityButtonFrames activityButtonFrames();

// The same frames decoded on a worker: forty pictures decoded in one turn of the main thread
// hold the feed's frame up. The feed starts them as it loads and takes them when the button is due.
std::shared_future<ActivityButtonFrames> activityButtonFramesLater();
// On the main thread: the frames the worker decoded, waited for should it not be done yet; a
// frame it could not take from the bundle is looked up here as activityButtonFrames() would.
ActivityButtonFrames takeActivityButtonFrames(const std::shared_future<ActivityButtonFrames>& decoding);

}
