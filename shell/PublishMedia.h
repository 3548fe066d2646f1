#pragma once

#include "platform/devices/PhotoAsset.h"
#include "platform/devices/PickedPhotos.h"
#include "platform/graphics/Image.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <utility>

namespace vq {

// One photo handed to the publish page: a camera picture comes as its image alone, an album photo
// also carries the album's asset. An album photo still being prepared has no image yet: it names
// the picked photos it is one of and its place there.
struct PublishMedia {
    PublishMedia() = default;
    PublishMedia(std::shared_ptr<const platform::Image> picture, std::optional<platform::PhotoAsset> albumAsset = std::nullopt,
                 std::shared_ptr<platform::PickedPhotos> preparedIn = nullptr, std::size_t place = 0)
        : image(std::move(picture)), asset(std::move(albumAsset)), preparing(std::move(preparedIn)), slot(place)
    {
    }

    std::shared_ptr<const platform::Image> image;
    std::optional<platform::PhotoAsset> asset;
    std::shared_ptr<platform::PickedPhotos> preparing;
    std::size_t slot = 0;

    bool isPreparing() const { return preparing != nullptr; }
};

}
