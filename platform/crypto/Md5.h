/*
 * Declares MD5 as raw bytes or hexadecimal text, for text and byte input alike.
 */
#pragma once

#include "platform/crypto/Bytes.h"

#include <array>
#include <string>
#include <string_view>

namespace platform::crypto {

enum class HexCase { Lower, Upper };

std::array<std::uint8_t, 16> md5(std::string_view data);

// The 32 hexadecimal digits of the MD5 of the bytes.
std::string md5Hex(std::string_view data, HexCase letterCase = HexCase::Lower);
// Views the vector's bytes in place, without a copy, for the call's duration.
inline std::string md5Hex(const Bytes& data, HexCase letterCase = HexCase::Lower)
{
    return md5Hex(std::string_view(reinterpret_cast<const char*>(data.data()), data.size()), letterCase);
}

}
