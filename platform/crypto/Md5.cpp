/*
 * Computes MD5 digests in one pass over the input and spells them as hexadecimal text.
 */
#include "platform/crypto/Md5.h"

#include <nettle/md5.h>

namespace platform::crypto {

std::array<std::uint8_t, 16> md5(std::string_view data)
{
    md5_ctx context;
    md5_init(&context);
    md5_update(&context, data.size(), reinterpret_cast<const std::uint8_t*>(data.data()));
    std::array<std::uint8_t, 16> digest{};
    md5_digest(&context, digest.size(), digest.data());
    return digest;
}

std::string md5Hex(std::string_view data, HexCase letterCase)
{
    const char* digits = letterCase == HexCase::Upper ? "0123456789ABCDEF" : "0123456789abcdef";
    std::string hex;
    hex.reserve(32);
    for (std::uint8_t byte : md5(data)) {
        // The high half of each byte comes first, so 0x3a becomes "3a" and 16 bytes fill the 32
        // reserved characters.
        hex.push_back(digits[byte >> 4]);
        hex.push_back(digits[byte & 0x0f]);
    }
    return hex;
}

}
