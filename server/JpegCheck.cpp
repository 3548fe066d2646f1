/*
 * Walks a JPEG's segments by marker and length. Both ends are checked first; then each round skips
 * one segment, until the scan begins and a frame header must have been seen. The byte helpers do
 * not check bounds, so the walk tests the range before it reads.
 */
#include "server/JpegCheck.h"

#include <cstdint>

namespace vq::server {

namespace {

// The largest picture side the client sends, with a wide margin; the pixel count caps the rest.
constexpr unsigned kMaxPictureSide = 16384;
// 8192 x 8192 just passes, while 16384 x 16384 keeps to the side limit and is refused here.
constexpr std::uint64_t kMaxPicturePixels = 64ull * 1024 * 1024;

unsigned byteAt(std::string_view bytes, std::size_t at)
{
    return static_cast<unsigned char>(bytes[at]);
}

unsigned wordAt(std::string_view bytes, std::size_t at)
{
    // High byte first: 0x01 and 0x2C make 300.
    return byteAt(bytes, at) << 8 | byteAt(bytes, at + 1);
}

// Start-of-frame markers: C0 to CF but the table (C4), reserved (C8) and arithmetic-table (CC) ones.
bool isFrameMarker(unsigned marker)
{
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// `segment` is the place of the length field, so the height lies at offset 3 and the width at 5.
// The length check comes first because it covers these reads.
bool isSaneFrame(std::string_view bytes, std::size_t segment, unsigned length)
{
    if (length < 8)
        return false;
    const unsigned height = wordAt(bytes, segment + 3);
    const unsigned width = wordAt(bytes, segment + 5);
    return width > 0 && height > 0 && width <= kMaxPictureSide && height <= kMaxPictureSide
        && std::uint64_t(width) * height <= kMaxPicturePixels;
}

}

bool isJpegPicture(std::string_view bytes)
{
    if (bytes.size() < 4 || byteAt(bytes, 0) != 0xFF || byteAt(bytes, 1) != 0xD8)
        return false;
    if (byteAt(bytes, bytes.size() - 2) != 0xFF || byteAt(bytes, bytes.size() - 1) != 0xD9)
        return false;
    bool sawFrame = false;
    std::size_t at = 2;
    for (;;) {
        if (at >= bytes.size() || byteAt(bytes, at) != 0xFF)
            return false;
        // A marker may be preceded by several FF bytes.
        while (at < bytes.size() && byteAt(bytes, at) == 0xFF)
            ++at;
        if (at >= bytes.size())
            return false;
        const unsigned marker = byteAt(bytes, at++);
        // These markers stand alone, with no length to skip.
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7))
            continue;
        if (marker == 0xD8 || marker == 0xD9 || marker == 0x00)
            return false;
        if (at + 2 > bytes.size())
            return false;
        const unsigned length = wordAt(bytes, at);
        // The length counts its own two bytes, so less than 2 is malformed.
        if (length < 2 || at + length > bytes.size())
            return false;
        if (isFrameMarker(marker)) {
            if (!isSaneFrame(bytes, at, length))
                return false;
            sawFrame = true;
        }
        // The two extra bytes leave room for the end marker after the scan's header.
        if (marker == 0xDA)
            // The scan's coded data runs to the end marker checked above.
            return sawFrame && at + length + 2 <= bytes.size();
        at += length;
    }
}

}
