#pragma once

#include <string>

namespace vq {

// Image-server addresses of class-circle pictures, from the configured download endpoint.

// "<zimg>/<id>?p=0": the full-size photo.
std::string fullPhotoAddress(const std::string& imageId);
// "<zimg>/<id>?w=<side>&h=<side>&p=1" with six decimals: a grid thumbnail.
std::string thumbnailAddress(const std::string& imageId, double side);
// "<zimg>/<id>": an avatar.
std::string avatarAddress(const std::string& imageId);

}
