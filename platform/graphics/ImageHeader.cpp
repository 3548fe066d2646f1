#include "platform/graphics/ImageHeader.h"

#include "platform/foundation/FileUtil.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <vector>

namespace platform {

namespace {

std::uint32_t bigEndian(std::span<const unsigned char> bytes, std::size_t at, std::size_t count)
{
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < count; ++i)
        value = value << 8 | bytes[at + i];
    return value;
}

std::optional<ImageHeader> pngHeader(std::span<const unsigned char> bytes)
{
    static constexpr unsigned char kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // The signature, then the first chunk: its length (13), "IHDR", width and height.
    if (bytes.size() < 24 || !std::equal(std::begin(kSignature), std::end(kSignature), bytes.begin())
        || bigEndian(bytes, 8, 4) != 13 || !std::equal(bytes.begin() + 12, bytes.begin() + 16, "IHDR"))
        return std::nullopt;
    const std::uint32_t width = bigEndian(bytes, 16, 4), height = bigEndian(bytes, 20, 4);
    // PNG allows up to 2^31 - 1 a side.
    if (width == 0 || height == 0 || width > 0x7FFFFFFF || height > 0x7FFFFFFF)
        return std::nullopt;
    return ImageHeader{ImageHeader::Kind::Png, static_cast<int>(width), static_cast<int>(height), false};
}

bool isFrameStart(unsigned char marker)
{
    // SOF0 to SOF15 but DHT (C4), JPG (C8) and DAC (CC).
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

bool isProgressive(unsigned char marker)
{
    return marker == 0xC2 || marker == 0xC6 || marker == 0xCA || marker == 0xCE;
}

std::optional<ImageHeader> jpegHeader(std::span<const unsigned char> bytes)
{
    if (bytes.size() < 4 || bytes[0] != 0xFF || bytes[1] != 0xD8)
        return std::nullopt;
    std::size_t at = 2;
    while (at + 4 <= bytes.size()) {
        if (bytes[at] != 0xFF)
            return std::nullopt;
        const unsigned char marker = bytes[at + 1];
        if (marker == 0xFF) {  // fill byte
            ++at;
            continue;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {  // no length
            at += 2;
            continue;
        }
        if (marker == 0xD9 || marker == 0xDA)  // end of image or scan data before any frame
            return std::nullopt;
        const std::size_t length = bigEndian(bytes, at + 2, 2);
        if (length < 2 || at + 2 + length > bytes.size())
            return std::nullopt;
        if (isFrameStart(marker)) {
            // Precision, height, width, components.
            if (length < 8)
                return std::nullopt;
            const int height = static_cast<int>(bigEndian(bytes, at + 5, 2));
            const int width = static_cast<int>(bigEndian(bytes, at + 7, 2));
            if (width == 0 || height == 0)
                return std::nullopt;
            return ImageHeader{ImageHeader::Kind::Jpeg, width, height, isProgressive(marker)};
        }
        at += 2 + length;
    }
    return std::nullopt;
}

}

std::optional<ImageHeader> ImageHeader::read(std::span<const unsigned char> bytes)
{
    if (auto png = pngHeader(bytes))
        return png;
    return jpegHeader(bytes);
}

std::optional<ImageHeader> ImageHeader::readFile(const std::filesystem::path& file)
{
    // Enough for a camera's metadata before the frame header, in nearly every picture.
    constexpr std::size_t kHead = 64 * 1024;
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error))
        return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    std::vector<unsigned char> head(kHead);
    in.read(reinterpret_cast<char*>(head.data()), std::streamsize(head.size()));
    head.resize(std::size_t(in.gcount()));
    if (auto header = read(head); header || head.size() < kHead)
        return header;
    const auto whole = files::read(file);
    if (!whole)
        return std::nullopt;
    return read(std::span(reinterpret_cast<const unsigned char*>(whole->data()), whole->size()));
}

}
