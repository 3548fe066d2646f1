#include "classcircle/ActivityButtonFrames.h"

#include "ui/ImageNamed.h"

#include <string>

namespace vq {

std::vector<std::shared_ptr<const platform::Image>> activityButtonFrames()
{
    std::vector<std::shared_ptr<const platform::Image>> frames;
    frames.reserve(kActivityFrameCount);
    for (int i = 0; i < kActivityFrameCount; ++i)
        frames.push_back(imageWithName("ac_click_" + std::to_string(i)));
    return frames;
}

}
