#pragma once

#include "platform/graphics/Image.h"

#include <cairo.h>

#include <random>
#include <vector>

// A photo-like JPEG: smooth colour with grain, which JPEG keeps some of, so its size and decoding
// cost are a photo's rather than a flat picture's.
inline std::vector<unsigned char> photoJpeg(int width, int height, int grainAmplitude, double quality)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    unsigned char* pixels = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    std::mt19937 random(7);
    std::uniform_int_distribution<int> grain(-grainAmplitude, grainAmplitude);
    auto clampByte = [](int v) { return static_cast<unsigned char>(v < 0 ? 0 : v > 255 ? 255 : v); };
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            unsigned char* p = pixels + y * stride + x * 4;
            p[0] = clampByte(x * 255 / width + grain(random));
            p[1] = clampByte(y * 255 / height + grain(random));
            p[2] = clampByte(128 + grain(random));
            p[3] = 255;
        }
    }
    cairo_surface_mark_dirty(surface);
    auto image = platform::Image::fromSurface(surface);
    cairo_surface_destroy(surface);
    return image->jpegData(quality);
}
