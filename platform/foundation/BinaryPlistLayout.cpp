/*
 * Reads big-endian numbers and object headers from raw plist bytes, checking each read against the
 * end of the data.
 */
#include "platform/foundation/BinaryPlistLayout.h"

namespace platform::bplist {

std::optional<std::uint64_t> bigEndian(std::string_view bytes, std::uint64_t at, std::uint64_t width)
{
    // Compares by subtraction once `at` is known to be in range, so a huge offset cannot wrap
    // around.
    if (width == 0 || width > 8 || at > bytes.size() || width > bytes.size() - at)
        return std::nullopt;
    std::uint64_t value = 0;
    for (std::uint64_t i = 0; i < width; ++i)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

std::optional<Extent> extentAt(std::string_view bytes, std::uint64_t offset)
{
    if (offset >= bytes.size())
        return std::nullopt;
    Extent extent{static_cast<unsigned char>(bytes[offset]) & 0x0Fu, offset + 1};
    if (extent.count != 0x0F)
        return extent;
    if (extent.start >= bytes.size() || (static_cast<unsigned char>(bytes[extent.start]) >> 4) != 0x1)
        return std::nullopt;
    // The low nibble is a power of two: 5F 10 14 at offset 0 gives width 1, count 20 and start 3.
    // Widths over 8 are refused by bigEndian.
    const std::uint64_t width = std::uint64_t{1} << (static_cast<unsigned char>(bytes[extent.start]) & 0x0F);
    const auto count = bigEndian(bytes, extent.start + 1, width);
    if (!count)
        return std::nullopt;
    extent.count = *count;
    extent.start += 1 + width;
    return extent;
}

}
