#pragma once

#include "platform/crypto/Bytes.h"

#include <optional>
#include <string>
#include <string_view>

namespace platform::crypto {

enum class Base64Lines {
    Unbroken,
    CrLfEvery64, // a CR LF after every 64 characters, none after the last line
};

// Standard alphabet with "=" padding.
std::string base64Encode(const Bytes& data, Base64Lines lines = Base64Lines::Unbroken);

// Lenient: every character outside the alphabet and "=" is skipped (line breaks of either kind,
// blanks, anything else). What is left must be whole groups of four with the padding only at the
// end; otherwise the result is absent.
std::optional<Bytes> base64Decode(std::string_view text);

}
