#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

// The parts of the binary property-list layout that our pre-scans read before libplist does.
namespace platform::bplist {

inline constexpr std::string_view kMagic = "bplist00";
inline constexpr std::size_t kTrailerSize = 32;

// The `width`-byte big-endian number at `at`; none when it runs past the end.
std::optional<std::uint64_t> bigEndian(std::string_view bytes, std::uint64_t at, std::uint64_t width);

// How many elements the object at `offset` holds (the marker's low nibble, or the integer object
// after it when the nibble is 0xF) and where they start; none when the bytes do not hold that.
struct Extent {
    std::uint64_t count = 0;
    std::uint64_t start = 0;
};
std::optional<Extent> extentAt(std::string_view bytes, std::uint64_t offset);

}
