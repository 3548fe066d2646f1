#pragma once

#include "core/net/VideoServiceManager.h"

#include <memory>

namespace vq {

// Hands out the media service objects, a new one on every read.
class MediaManager {
public:
    std::shared_ptr<VideoServiceManager> videoServiceManager() const;
};

}
