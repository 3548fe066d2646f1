#pragma once

#include "platform/graphics/Image.h"

#include <filesystem>
#include <memory>

namespace platform {

// Decodes a PNG or JPEG file no larger than it is needed: JPEG is scaled while decoding, PNG is
// reduced row by row, so a huge picture never lands in memory whole. Images come at scale 1;
// nullptr for a file that is neither or does not decode.
class ScaledImageFile {
public:
    // At least the given pixel size on both sides (less only where the picture itself is
    // smaller), for a thumbnail cut from it.
    static std::shared_ptr<const Image> covering(const std::filesystem::path&, int pixelWidth, int pixelHeight);
    // At most `maximumSide` pixels on the longer side.
    static std::shared_ptr<const Image> within(const std::filesystem::path&, int maximumSide);
    // Whether the file starts as a PNG or a JPEG does; reads a few bytes only.
    static bool looksLikeImage(const std::filesystem::path&);
};

}
