#pragma once

#include "platform/devices/PhotoAsset.h"
#include "platform/graphics/Image.h"

#include <memory>
#include <optional>

namespace vq {

// One photo handed to the publish page: a camera picture comes as its image alone, an album photo
// also carries the album's asset.
struct PublishMedia {
    std::shared_ptr<const platform::Image> image;
    std::optional<platform::PhotoAsset> asset;
};

}
