/*
 * Reads colours written as hex text. Both overloads first trim and upper-case the text, then drop
 * a prefix and pass slices of the rest to scanHex for the channel values. They differ on unusable
 * lengths: one returns no value, the other a clear colour.
 */
#include "kit/ColorHex.h"

#include <cctype>
#include <string>

namespace vq {

namespace {

std::string trimmedUpper(std::string_view text)
{
    const char* blanks = " \t\n\r\v\f";
    const auto first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(blanks);
    std::string out(text.substr(first, last - first + 1));
    // Upper case lets "0x" match the "0X" prefix and lets scanHex count letters from 'A' alone.
    for (char& c : out)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

bool dropPrefix(std::string& text, std::string_view prefix)
{
    if (text.rfind(prefix, 0) != 0)
        return false;
    text.erase(0, prefix.size());
    return true;
}

// The value of the leading hex digits, as a scanner reads them: "1G" is 1, "G1" is 0.
double scanHex(std::string_view digits)
{
    unsigned value = 0;
    for (char c : digits) {
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            break;
        // "A4" runs 10, then 10 * 16 + 4 = 164, which returns about 0.643.
        value = value * 16 + static_cast<unsigned>(std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : c - 'A' + 10);
    }
    return value / 255.0;
}

}

std::optional<platform::Color> colorWithHexString(std::string_view text)
{
    std::string hex = trimmedUpper(text);
    if (!dropPrefix(hex, "#"))
        dropPrefix(hex, "0X");
    const std::string_view s = hex;
    // The length left after the prefix picks the layout; the fourth channel, when present, is
    // alpha, otherwise the colour is opaque.
    switch (s.size()) {
    case 6:
    case 8:
        return platform::Color{scanHex(s.substr(0, 2)), scanHex(s.substr(2, 2)), scanHex(s.substr(4, 2)),
            s.size() == 8 ? scanHex(s.substr(6, 2)) : 1.0};
    case 3:
    case 4:
        return platform::Color{scanHex(s.substr(0, 1)), scanHex(s.substr(1, 1)), scanHex(s.substr(2, 1)),
            s.size() == 4 ? scanHex(s.substr(3, 1)) : 1.0};
    default:
        return std::nullopt;
    }
}

platform::Color colorWithHexString(std::string_view text, double alpha)
{
    std::string hex = trimmedUpper(text);
    // Measured before the prefix goes, so "#FFF" stops here, while "#FFFFF" passes with six
    // characters and is turned away by the second check with five.
    if (hex.size() <= 5)
        return platform::Color::clear();
    dropPrefix(hex, "0X");
    dropPrefix(hex, "#");
    if (hex.size() != 6)
        return platform::Color::clear();
    const std::string_view s = hex;
    return {scanHex(s.substr(0, 2)), scanHex(s.substr(2, 2)), scanHex(s.substr(4, 2)), alpha};
}

}
