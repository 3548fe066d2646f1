#include "classcircle/ActivityButtonFrames.h"

#include "platform/foundation/Dispatch.h"
#include "ui/ImageNamed.h"

#include <chrono>
#include <string>

namespace vq {

namespace {

// Should the pool be held up this long, the frames are decoded on the main thread after all.
constexpr auto kLongestWait = std::chrono::seconds(2);

}

ActivityButtonFrames activityButtonFrames()
{
    ActivityButtonFrames frames;
    frames.reserve(kActivityFrameCount);
    for (int i = 0; i < kActivityFrameCount; ++i)
        frames.push_back(imageWithName("ac_click_" + std::to_string(i)));
    return frames;
}

std::shared_future<ActivityButtonFrames> activityButtonFramesLater()
{
    auto decoded = std::make_shared<std::promise<ActivityButtonFrames>>();
    auto decoding = decoded->get_future().share();
    platform::dispatch::globalQueue().async([decoded] {
        // Only the bundle's own images here: the drawn stand-in for a missing one is the main thread's.
        ActivityButtonFrames frames;
        frames.reserve(kActivityFrameCount);
        for (int i = 0; i < kActivityFrameCount; ++i)
            frames.push_back(bundleImageNamed("ac_click_" + std::to_string(i)));
        decoded->set_value(std::move(frames));
    });
    return decoding;
}

ActivityButtonFrames takeActivityButtonFrames(const std::shared_future<ActivityButtonFrames>& decoding)
{
    ActivityButtonFrames frames;
    if (decoding.valid() && decoding.wait_for(kLongestWait) == std::future_status::ready) {
        try {
            frames = decoding.get();
        } catch (const std::future_error&) {
            // The pool dropped the decode (the process is ending): decoded below.
        }
    }
    frames.resize(kActivityFrameCount);
    for (int i = 0; i < kActivityFrameCount; ++i) {
        if (!frames[static_cast<std::size_t>(i)])
            frames[static_cast<std::size_t>(i)] = imageWithName("ac_click_" + std::to_string(i));
    }
    return frames;
}

}
