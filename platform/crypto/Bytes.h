#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform::crypto {

// Raw bytes in and out of the cipher, digest and encoding functions.
using Bytes = std::vector<std::uint8_t>;

inline Bytes bytesOf(std::string_view text) { return Bytes(text.begin(), text.end()); }
inline std::string textOf(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

}
