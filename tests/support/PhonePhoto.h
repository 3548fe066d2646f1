#pragma once

#include <turbojpeg.h>

#include <string>
#include <vector>

namespace vqtest {

// A photo as a phone takes it: 4032 x 3024 JPEG bytes of one colour (red, green, blue bytes).
inline std::string phonePhotoJpeg(unsigned char red = 0x20, unsigned char green = 0xC0, unsigned char blue = 0x40)
{
    constexpr int kWidth = 4032, kHeight = 3024;
    std::vector<unsigned char> pixels(std::size_t(kWidth) * kHeight * 3);
    for (std::size_t i = 0; i < pixels.size(); i += 3) {
        pixels[i] = red;
        pixels[i + 1] = green;
        pixels[i + 2] = blue;
    }
    tjhandle handle = tjInitCompress();
    unsigned char* out = nullptr;
    unsigned long size = 0;
    tjCompress2(handle, pixels.data(), kWidth, 0, kHeight, TJPF_RGB, &out, &size, TJSAMP_420, 85, 0);
    std::string bytes(reinterpret_cast<const char*>(out), size);
    tjFree(out);
    tjDestroy(handle);
    return bytes;
}

}
