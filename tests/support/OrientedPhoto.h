#pragma once

#include "platform/graphics/Image.h"

#include <gtest/gtest.h>
#include <turbojpeg.h>

#include <string>
#include <vector>

namespace vqtest {

// A JPEG as a phone stores a photo: green, its stored top-left quarter red, tagged with an EXIF
// orientation (1 to 8; 0 leaves the tag out). Phones store a photo taken upright as 4032 x 3024
// pixels tagged 6.
inline std::string orientedPhotoJpeg(int orientation, int width = 4032, int height = 3024)
{
    std::vector<unsigned char> pixels(std::size_t(width) * std::size_t(height) * 3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const bool marked = x < width / 4 && y < height / 4;
            unsigned char* pixel = &pixels[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 3];
            pixel[0] = marked ? 0xE0 : 0x20;
            pixel[1] = marked ? 0x20 : 0xC0;
            pixel[2] = 0x30;
        }
    tjhandle handle = tjInitCompress();
    unsigned char* out = nullptr;
    unsigned long size = 0;
    tjCompress2(handle, pixels.data(), width, 0, height, TJPF_RGB, &out, &size, TJSAMP_420, 85, 0);
    std::string jpeg(reinterpret_cast<const char*>(out), size);
    tjFree(out);
    tjDestroy(handle);
    if (orientation <= 0)
        return jpeg;
    // APP1 "Exif": a big-endian TIFF header and one IFD holding the Orientation tag (0x0112, SHORT).
    const std::vector<unsigned char> tiff = {
        'M', 'M', 0x00, 0x2A, 0x00, 0x00, 0x00, 0x08,
        0x00, 0x01,
        0x01, 0x12, 0x00, 0x03, 0x00, 0x00, 0x00, 0x01, 0x00, static_cast<unsigned char>(orientation), 0x00, 0x00,
        0x00, 0x00, 0x00, 0x00,
    };
    std::string app1 = {'\xFF', '\xE1'};
    const std::size_t length = 2 + 6 + tiff.size();
    app1 += char(length >> 8);
    app1 += char(length & 0xFF);
    app1 += std::string("Exif\0\0", 6);
    app1.append(tiff.begin(), tiff.end());
    return jpeg.substr(0, 2) + app1 + jpeg.substr(2);
}

// Where the stored top-left quarter stands once the photo is upright, for each orientation.
enum class Corner { TopLeft, TopRight, BottomRight, BottomLeft };

struct Orientation {
    int tag;
    Corner marked;
    bool turned;  // a quarter turn: the upright phone photo is portrait
};

inline const std::vector<Orientation>& everyOrientation()
{
    static const std::vector<Orientation> rows = {
        {1, Corner::TopLeft, false}, {2, Corner::TopRight, false}, {3, Corner::BottomRight, false},
        {4, Corner::BottomLeft, false}, {5, Corner::TopLeft, true}, {6, Corner::TopRight, true},
        {7, Corner::BottomRight, true}, {8, Corner::BottomLeft, true},
    };
    return rows;
}

// The marked colour a few pixels in from `corner`, and not at the other three.
inline void expectMarkedAt(const platform::Image& image, Corner corner, int tag, const char* road)
{
    const int w = image.pixelWidth(), h = image.pixelHeight(), in = 2;
    struct Spot {
        Corner corner;
        int x, y;
    };
    const Spot spots[] = {{Corner::TopLeft, in, in}, {Corner::TopRight, w - 1 - in, in},
                          {Corner::BottomRight, w - 1 - in, h - 1 - in}, {Corner::BottomLeft, in, h - 1 - in}};
    for (const auto& spot : spots) {
        const auto pixel = image.pixel(spot.x, spot.y);
        const bool marked = pixel.red > 0.6 && pixel.green < 0.4;
        EXPECT_EQ(marked, spot.corner == corner) << road << ", orientation " << tag << ", corner " << int(spot.corner);
    }
}

}
