/*
 * Creates a fresh service object on each call, so callers share no instance through this class.
 */
#include "core/net/MediaManager.h"

namespace vq {

std::shared_ptr<PicServiceManager> MediaManager::picServiceManager() const
{
    return std::make_shared<PicServiceManager>();
}

std::shared_ptr<VideoServiceManager> MediaManager::videoServiceManager() const
{
    return std::make_shared<VideoServiceManager>();
}

}
