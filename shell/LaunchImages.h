#pragma once

#include "platform/graphics/Image.h"

#include <memory>
#include <string>

namespace vq {

// The scale factor of the launch and guide images: the screen's scale, but 1 on a phone whose
// longer side is below 568 points.
int launchImageScale();
// The bundle image "<name>@<scale>x.png" for the launch scale; absent when the bundle lacks it.
std::shared_ptr<const platform::Image> launchImageNamed(const std::string& name);

}
