#pragma once

#include <cstdint>
#include <string_view>

namespace vq {

// The integer a text begins with, after leading white space and an optional sign; 0 when it
// begins with anything else. Saturates instead of overflowing.
inline std::int64_t leadingInteger(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    std::int64_t value = 0;
    constexpr std::int64_t kLimit = INT64_MAX / 10 - 1;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = value > kLimit ? value : value * 10 + (text[i] - '0');
    return negative ? -value : value;
}

}
