#pragma once

#include "platform/graphics/GraphicsContext.h"

#include <string>

namespace vq::server {

// The photos the stand-in's web pages show (article covers, course and brand pictures), drawn in
// a 480 x 360 unit frame: "flowers", "moon", "hands", "meal", "watch", "band". False for any
// other look, leaving the context untouched.
bool drawPagePhoto(platform::GraphicsContext& context, const std::string& look);

}
