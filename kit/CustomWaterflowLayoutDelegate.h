#pragma once

#include "platform/ui/IndexPath.h"

namespace vq {

class CustomWaterflowLayout;

// The height of an item laid out at the given width.
class CustomWaterflowLayoutDelegate {
public:
    virtual ~CustomWaterflowLayoutDelegate() = default;
    virtual double heightForWidth(CustomWaterflowLayout&, double width, platform::ui::IndexPath) = 0;
};

}
