#pragma once

#include <cairo.h>
#include <turbojpeg.h>

#include <string>
#include <vector>

namespace vqtest {

// A grey JPEG of the size, baseline or progressive.
inline std::string greyJpegOf(int width, int height, bool progressive)
{
    tjhandle handle = tjInitCompress();
    std::vector<unsigned char> pixels(std::size_t(width) * height * 3, 0x80);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    tjCompress2(handle, pixels.data(), width, 0, height, TJPF_RGB, &out, &size, TJSAMP_420, 80,
        progressive ? TJFLAG_PROGRESSIVE : 0);
    std::string bytes(reinterpret_cast<const char*>(out), size);
    tjFree(out);
    tjDestroy(handle);
    return bytes;
}

// A progressive JPEG whose last scan is repeated until it has `scans` more: a few kilobytes that
// would make the decoder pass over the whole picture that many times (a decoder only warns about
// a repeated scan).
inline std::string progressiveJpegOfScans(int width, int height, int scans)
{
    std::string bytes = greyJpegOf(width, height, true);
    const auto lastScan = bytes.rfind("\xFF\xDA");
    if (lastScan == std::string::npos || bytes.size() < lastScan + 2)
        return {};
    const std::string scan = bytes.substr(lastScan, bytes.size() - 2 - lastScan);
    std::string repeated;
    repeated.reserve(scan.size() * std::size_t(scans));
    for (int i = 0; i < scans; ++i)
        repeated += scan;
    bytes.insert(bytes.size() - 2, repeated);
    return bytes;
}

// A whole, valid PNG of one bit a pixel: a few kilobytes for millions of pixels.
inline std::string bilevelPngOf(int width, int height)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A1, width, height);
    std::string bytes;
    cairo_surface_write_to_png_stream(surface,
        [](void* closure, const unsigned char* data, unsigned int length) {
            static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
            return CAIRO_STATUS_SUCCESS;
        },
        &bytes);
    cairo_surface_destroy(surface);
    return bytes;
}

}
