#pragma once

#include "platform/devices/MetadataObjectType.h"
#include "platform/graphics/Geometry.h"
#include "platform/graphics/Image.h"

#include <set>
#include <string>
#include <vector>

namespace platform {

struct DecodedCode {
    MetadataObjectType type;
    std::string text;  // UTF-8
};

// Finds the codes of the wanted types inside the normalised region of an image (0..1 on both
// axes, clipped to the image); transparent pixels count as white.
std::vector<DecodedCode> decodeCodes(const Image& image, const Rect& normalisedRegion,
                                     const std::set<MetadataObjectType>& types);

}
