#pragma once

#include "platform/graphics/Image.h"
#include "platform/ui/ImageView.h"

#include <memory>
#include <string>

namespace vq {

// Image-server addresses of class-circle pictures, from the configured download endpoint; "" for
// an id that names no picture there (see imageDownloadAddress).

// "<zimg>/<id>?p=0": the full-size photo.
std::string fullPhotoAddress(const std::string& imageId);
// "<zimg>/<id>?w=<side>&h=<side>&p=1" with six decimals: a grid thumbnail.
std::string thumbnailAddress(const std::string& imageId, double side);
// "<zimg>/<id>": an avatar, or a photo as stored (the detail screen's single photo).
std::string avatarAddress(const std::string& imageId);

// The avatar of that image id over the placeholder; without an id only the placeholder shows.
void loadAvatar(const std::shared_ptr<platform::ui::ImageView>& view, const std::string& imageId,
                std::shared_ptr<const platform::Image> placeholder);

}
