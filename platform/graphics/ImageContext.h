#pragma once

#include "platform/graphics/GraphicsContext.h"

#include <memory>
#include <string>

namespace platform {

// An offscreen bitmap context of a size in points at a scale; `image()` snapshots what has been
// drawn so far.
class ImageContext : public GraphicsContext {
public:
    explicit ImageContext(Size, double scale = 1, bool opaque = false);

    Size size() const { return m_size; }
    using GraphicsContext::scale;
    double scale() const { return m_scale; }
    std::shared_ptr<const Image> image() const;
    // What has been drawn, without a copy: for a context at its end, never drawn on after.
    std::shared_ptr<const Image> takeImage() &&;
    // Writes what has been drawn as a PNG without taking a snapshot first.
    bool writePng(const std::string& path) const;

private:
    Size m_size;
    double m_scale;
};

}
