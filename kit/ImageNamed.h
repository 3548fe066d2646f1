#pragma once

#include "platform/graphics/Image.h"

#include <memory>
#include <optional>
#include <string>

namespace vq {

// Every image-by-name lookup of the client goes through here: the bundle's image of that name
// ("<name>.png", "@2x"/"@3x" variants or ".jpg", in any bundle sub-folder), else the default
// avatar tile drawn for the name. Never null.
std::shared_ptr<const platform::Image> imageWithName(const std::optional<std::string>& name);

// Only the bundle's image; null when there is none.
std::shared_ptr<const platform::Image> bundleImageNamed(const std::string& name);

}
