#pragma once

#include "platform/graphics/Geometry.h"
#include "platform/ui/Label.h"

#include <memory>

namespace platform {

// Over an album tile whose photo does not decode, so a parent knows before picking it. Every
// album grid shows the same mark.
inline constexpr const char* kUnreadablePhotoText = "无法读取";
std::shared_ptr<ui::Label> makeUnreadablePhotoMark(const Rect& frame);

}
