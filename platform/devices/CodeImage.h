#pragma once

#include "platform/graphics/Geometry.h"
#include "platform/graphics/Image.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {

// A QR code to put in front of the headless camera: its text and where its top-left corner sits.
struct PlacedCode {
    std::string text;
    Point origin;
};

// A white canvas of the given pixel size with each code drawn at its place, `scale` pixels per
// module (what a device's printed label looks like to the camera). Tests and demos use it.
std::shared_ptr<const Image> qrCodeImage(const std::vector<PlacedCode>& codes, Size canvas, int scale = 3);

}
