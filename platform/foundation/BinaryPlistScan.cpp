/*
 * Looks through a binary plist for a text object with a zero character without decoding it. The
 * trailer gives the offset table, and each offset listed there is tested on its own by
 * textHasZero(). Because the table is walked flat, nested or circular containers need no care.
 */
#include "platform/foundation/BinaryPlistScan.h"

#include "platform/foundation/BinaryPlistLayout.h"

#include <cstdint>
#include <optional>

namespace platform::plist {

namespace {

using bplist::bigEndian;
using bplist::kMagic;
using bplist::kTrailerSize;

// The text object at `offset`, if it is one, holds a zero character.
bool textHasZero(std::string_view bytes, std::uint64_t offset)
{
    if (offset >= bytes.size())
        return false;
    const unsigned type = static_cast<unsigned char>(bytes[offset]) >> 4;
    if (type != 0x5 && type != 0x6)
        return false;
    const auto extent = bplist::extentAt(bytes, offset);
    if (!extent)
        return false;
    const std::uint64_t count = extent->count;
    const std::uint64_t start = extent->start;
    const std::uint64_t unit = type == 0x6 ? 2 : 1;
    // Divides instead of multiplying, so a huge count cannot overflow past the check.
    if (start > bytes.size() || count > (bytes.size() - start) / unit)
        return false;
    for (std::uint64_t i = 0; i < count; ++i) {
        const std::uint64_t at = start + i * unit;
        // A UTF-16 unit is zero only when both bytes are: 00 41 is a plain "A".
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
    // Takes the smaller of the claimed count and the entries that fit before the trailer: a table
    // at 100, a trailer at 120 and width 2 allow 10, whatever the file claims.
    const std::uint64_t count = *objects < listed ? *objects : listed;
    for (std::uint64_t i = 0; i < count; ++i) {
        const auto offset = bigEndian(bytes, *table + i * offsetWidth, offsetWidth);
        if (offset && textHasZero(bytes, *offset))
            return true;
    }
    return false;
}

}
