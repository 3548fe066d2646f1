#include "platform/foundation/BinaryPlistScan.h"

#include <cstdint>
#include <optional>

namespace platform::plist {

namespace {

constexpr std::string_view kMagic = "bplist00";
constexpr std::size_t kTrailerSize = 32;

std::optional<std::uint64_t> bigEndian(std::string_view bytes, std::uint64_t at, std::uint64_t width)
{
    if (width == 0 || width > 8 || at > bytes.size() || width > bytes.size() - at)
        return std::nullopt;
    std::uint64_t value = 0;
    for (std::uint64_t i = 0; i < width; ++i)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

// The text object at `offset`, if it is one, holds a zero character.
bool textHasZero(std::string_view bytes, std::uint64_t offset)
{
    if (offset >= bytes.size())
        return false;
    const auto marker = static_cast<unsigned char>(bytes[offset]);
    const unsigned type = marker >> 4;
    if (type != 0x5 && type != 0x6)
        return false;
    std::uint64_t start = offset + 1;
    std::uint64_t count = marker & 0x0F;
    if (count == 0x0F) {
        if (start >= bytes.size() || (static_cast<unsigned char>(bytes[start]) >> 4) != 0x1)
            return false;
        const std::uint64_t width = std::uint64_t{1} << (bytes[start] & 0x0F);
        const auto length = bigEndian(bytes, start + 1, width);
        if (!length)
            return false;
        count = *length;
        start += 1 + width;
    }
    const std::uint64_t unit = type == 0x6 ? 2 : 1;
    if (start > bytes.size() || count > (bytes.size() - start) / unit)
        return false;
    for (std::uint64_t i = 0; i < count; ++i) {
        const std::uint64_t at = start + i * unit;
        if (bytes[at] == '\0' && (unit == 1 || bytes[at + 1] == '\0'))
            return true;
    }
    return false;
}

}

bool hasTextWithZeroCharacter(std::string_view bytes)
{
    if (bytes.size() < kMagic.size() + kTrailerSize || bytes.substr(0, kMagic.size()) != kMagic)
        return false;
    const std::uint64_t trailer = bytes.size() - kTrailerSize;
    const auto offsetWidth = static_cast<unsigned char>(bytes[trailer + 6]);
    const auto objects = bigEndian(bytes, trailer + 8, 8);
    const auto table = bigEndian(bytes, trailer + 24, 8);
    if (!objects || !table || offsetWidth == 0 || offsetWidth > 8 || *table > trailer)
        return false;
    const std::uint64_t listed = (trailer - *table) / offsetWidth;
    const std::uint64_t count = *objects < listed ? *objects : listed;
    for (std::uint64_t i = 0; i < count; ++i) {
        const auto offset = bigEndian(bytes, *table + i * offsetWidth, offsetWidth);
        if (offset && textHasZero(bytes, *offset))
            return true;
    }
    return false;
}

}
