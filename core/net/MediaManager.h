#pragma once

#include "core/net/PicServiceManager.h"
#include "core/net/VideoServiceManager.h"

#include <memory>

namespace vq {

// Hands out the media service objects, a new one on every read.
class MediaManager {
public:
    // The image server's client.
    std::shared_ptr<PicServiceManager> picServiceManager() const;
    std::shared_ptr<VideoServiceManager> videoServiceManager() const;
};

}
