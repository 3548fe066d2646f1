/*
 * Writes a cairo surface to a PNG file, favouring speed over a small file. ARGB32 image surfaces
 * are converted row by row to straight RGBA and passed to libpng, with one row buffer for the
 * whole picture. Surfaces of another type or pixel format go through cairo's own writer. The
 * result is true only when the data has also been flushed to the file.
 */
#include "platform/graphics/ScreenPng.h"

#include <cairo.h>
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

namespace platform {

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// Cairo keeps premultiplied native-endian ARGB; PNG wants straight RGBA bytes.
void unpremultiplyRow(const std::uint32_t* in, std::uint8_t* out, int width)
{
    for (int x = 0; x < width; ++x) {
        const std::uint32_t pixel = in[x];
        const std::uint32_t alpha = pixel >> 24;
        std::uint32_t red = (pixel >> 16) & 0xff, green = (pixel >> 8) & 0xff, blue = pixel & 0xff;
        // Undoes the multiplication by alpha, rounding to nearest: red 64 at alpha 128 becomes
        // (16320 + 64) / 128 = 128. Opaque pixels need no change, and alpha 0 would divide by
        // zero.
        if (alpha != 0xff && alpha != 0) {
            red = (red * 255 + alpha / 2) / alpha;
            green = (green * 255 + alpha / 2) / alpha;
            blue = (blue * 255 + alpha / 2) / alpha;
        }
        out[4 * x] = static_cast<std::uint8_t>(red);
        out[4 * x + 1] = static_cast<std::uint8_t>(green);
        out[4 * x + 2] = static_cast<std::uint8_t>(blue);
        out[4 * x + 3] = static_cast<std::uint8_t>(alpha);
    }
}

}

bool writeScreenPng(cairo_surface_t* surface, const std::string& path)
{
    if (!surface || cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS
        || cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE
        || cairo_image_surface_get_format(surface) != CAIRO_FORMAT_ARGB32)
        return cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
    // Finishes pending drawing, so the memory read below holds the final pixels.
    cairo_surface_flush(surface);
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    if (width <= 0 || height <= 0 || !data)
        return false;

    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
    if (!file)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // Covers the failure of either struct, since `info` stays null when `png` could not be made.
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // Built before setjmp, so a jump back does not skip its construction and its memory is
    // released on the error return too.
    std::vector<std::uint8_t> row(static_cast<std::size_t>(width) * 4);
    // An error in any libpng call below lands here; `file` is closed by its owner on return.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file.get());
    // The lowest level that still compresses, and the fastest.
    png_set_compression_level(png, 1);
    // The "up" filter alone: cheap, and screens repeat much from one row to the next.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
        PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
        // Rows are found by the stride, which may be larger than width * 4.
        unpremultiplyRow(reinterpret_cast<const std::uint32_t*>(data + static_cast<std::size_t>(y) * stride), row.data(), width);
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Buffered bytes may still fail to reach the file, and FileCloser drops the result of fclose,
    // so a full disk is noticed here.
    return std::fflush(file.get()) == 0;
}

}
