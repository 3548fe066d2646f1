#pragma once

#include "platform/crypto/Bytes.h"

#include <array>
#include <optional>
#include <string_view>

namespace platform::crypto {

using DesKey = std::array<std::uint8_t, 8>;

// The key of a key text: its first 8 bytes, filled up with zero bytes when shorter.
DesKey desKeyFromText(std::string_view keyText);

// DES in ECB mode with PKCS#7 padding (1 to 8 bytes, always added). Parity bits of the key are
// ignored, and weak keys (the all-zero key among them) are used like any other.
Bytes desEcbEncrypt(const Bytes& plain, const DesKey& key);

// Absent when the length is zero or not a multiple of 8, or when the padding is not PKCS#7.
std::optional<Bytes> desEcbDecrypt(const Bytes& cipher, const DesKey& key);

}
