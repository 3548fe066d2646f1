#pragma once

#include "platform/graphics/DrawingHandles.h"

#include <functional>
#include <memory>
#include <span>

namespace platform {

// Reads a PNG a row at a time and averages blocks of step x step pixels, so a large picture never
// lands in memory whole; only an interlaced one, which arrives in passes, is read whole (up to
// kMaxInterlacedPixels).
class ReducedPng {
public:
    // The block side for a picture of this many pixels: 1 keeps every pixel.
    using StepFor = std::function<int(int width, int height)>;

    // Premultiplied ARGB32; nullptr for bytes that are no PNG, are damaged or too large.
    static std::shared_ptr<cairo_surface_t> decode(std::span<const unsigned char> bytes, const StepFor& stepFor);

    // Wider than this a row is not read at all: one row is what the reduction keeps in memory.
    static constexpr int kMaxSide = 1 << 18;
    static constexpr long long kMaxInterlacedPixels = 4096LL * 4096;
};

}
