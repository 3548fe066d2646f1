#pragma once

#include "platform/graphics/Image.h"

#include <filesystem>
#include <memory>
#include <span>

namespace platform {

// Decodes a PNG or JPEG file no larger than it is needed: JPEG is scaled while decoding, PNG is
// reduced row by row, so a huge picture never lands in memory whole. A JPEG stands upright by its
// EXIF orientation, as a phone's photo library hands it. Images come at scale 1 (except
// forTarget's); nullptr for a file that is neither or does not decode whole (a JPEG cut short or
// corrupt is a parent's unreadable photo, never shown half grey).
class ScaledImageFile {
public:
    // At least the given pixel size on both sides (less only where the picture itself is
    // smaller), for a thumbnail cut from it.
    static std::shared_ptr<const Image> covering(const std::filesystem::path&, int pixelWidth, int pixelHeight);
    // At most `maximumSide` pixels on the longer side.
    static std::shared_ptr<const Image> within(const std::filesystem::path&, int maximumSide);
    // Reduced to what `target` needs, its size in points the picture's own (the scale shrinks with
    // the pixels), so what is measured or fitted from it comes out as from the whole picture.
    static std::shared_ptr<const Image> forTarget(const std::filesystem::path&, const DecodeTarget& target);
    // Whether the file starts as a PNG or a JPEG does; reads a few bytes only.
    static bool looksLikeImage(const std::filesystem::path&);
    // Whether a file's first bytes (four are enough) start a PNG or a JPEG.
    static bool startsLikeImage(std::span<const unsigned char> head);
};

}
