/*
 * Builds the button's pictures as a list whose index is the number in the picture's name, either
 * wholly on the calling thread or on a worker, with the gaps filled in afterwards by the reply.
 */
#include "classcircle/ActivityButtonFrames.h"

#include "platform/foundation/Dispatch.h"
#include "kit/ImageNamed.h"

#include <string>

namespace vq {

ActivityButtonFrames activityButtonFrames()
{
    ActivityButtonFrames frames;
    frames.reserve(kActivityFrameCount);
    for (int i = 0; i < kActivityFrameCount; ++i)
        frames.push_back(imageWithName("ac_click_" + std::to_string(i)));
    return frames;
}

void decodeActivityButtonFrames(std::weak_ptr<const void> owner, std::function<void(ActivityButtonFrames)> decoded)
{
    platform::dispatch::workThenReply<ActivityButtonFrames>(platform::dispatch::globalQueue(), std::move(owner),
        [] {
            // Only the bundle's own images here: the drawn stand-in for a missing one is the main thread's.
            ActivityButtonFrames frames;
            frames.reserve(kActivityFrameCount);
            // A picture the bundle lacks is still pushed, as null, so entry 7 stays ac_click_7 and
            // the reply can tell which ones to look up.
            for (int i = 0; i < kActivityFrameCount; ++i)
                frames.push_back(bundleImageNamed("ac_click_" + std::to_string(i)));
            return frames;
        },
        [decoded = std::move(decoded)](ActivityButtonFrames frames) {
            // Indexing is unchecked and relies on the worker having pushed exactly
            // kActivityFrameCount entries.
            for (int i = 0; i < kActivityFrameCount; ++i) {
                auto& frame = frames[static_cast<std::size_t>(i)];
                if (!frame)
                    frame = imageWithName("ac_click_" + std::to_string(i));
            }
            if (decoded)
                decoded(std::move(frames));
        });
}

}
