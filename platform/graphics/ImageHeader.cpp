#include "platform/graphics/ImageHeader.h"

#include "platform/foundation/FileUtil.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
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

bool isRestart(unsigned char marker)
{
    return marker >= 0xD0 && marker <= 0xD7;
}

// Where the entropy-coded data starting at `at` ends: the next marker, or the end of the bytes.
// Inside it 0xFF is followed by a stuffed zero or a restart marker.
std::size_t endOfScanData(std::span<const unsigned char> bytes, std::size_t at)
{
    while (at < bytes.size()) {
        const auto* found = static_cast<const unsigned char*>(std::memchr(bytes.data() + at, 0xFF, bytes.size() - at));
        if (!found)
            return bytes.size();
        at = std::size_t(found - bytes.data());
        if (at + 1 >= bytes.size())
            return bytes.size();
        const unsigned char next = bytes[at + 1];
        if (next != 0x00 && next != 0xFF && !isRestart(next))
            return at;
        at += next == 0xFF ? 1 : 2;
    }
    return bytes.size();
}

std::optional<ImageHeader> jpegHeader(std::span<const unsigned char> bytes)
{
    if (bytes.size() < 4 || bytes[0] != 0xFF || bytes[1] != 0xD8)
        return std::nullopt;
    std::optional<ImageHeader> header;
    std::size_t at = 2;
    while (at + 2 <= bytes.size()) {
        if (bytes[at] != 0xFF) {
            // Stray bytes between segments: a decoder skips them once the frame is known.
            if (!header)
                return std::nullopt;
            const auto* next = static_cast<const unsigned char*>(std::memchr(bytes.data() + at, 0xFF, bytes.size() - at));
            if (!next)
                break;
            at = std::size_t(next - bytes.data());
            continue;
        }
        const unsigned char marker = bytes[at + 1];
        if (marker == 0xFF) {  // fill byte
            ++at;
            continue;
        }
        if (marker == 0x01 || isRestart(marker)) {  // no length
            at += 2;
            continue;
        }
        // End of image or scan data before any frame.
        if (!header && (marker == 0xD9 || marker == 0xDA))
            return std::nullopt;
        if (marker == 0xD9) {
            header->cutShort = false;
            return header;
        }
        if (at + 4 > bytes.size())
            break;
        const std::size_t length = bigEndian(bytes, at + 2, 2);
        if (length < 2 || (!header && at + 2 + length > bytes.size()))
            return std::nullopt;
        if (!header && isFrameStart(marker)) {
            // Precision, height, width, components.
            if (length < 8)
                return std::nullopt;
            const int height = static_cast<int>(bigEndian(bytes, at + 5, 2));
            const int width = static_cast<int>(bigEndian(bytes, at + 7, 2));
            if (width == 0 || height == 0)
                return std::nullopt;
            header = ImageHeader{ImageHeader::Kind::Jpeg, width, height, isProgressive(marker)};
            header->cutShort = true;
        }
        at += 2 + length;
        if (marker == 0xDA) {
            ++header->scans;
            at = endOfScanData(bytes, std::min(at, bytes.size()));
        }
    }
    return header;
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
