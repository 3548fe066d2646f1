/*
 * Turns hex colour text into channel values: the text is upper-cased and trimmed, a prefix is
 * dropped, and the number of characters left alone decides how the rest is split into groups.
 */
#include "platform/graphics/Color.h"

#include <cctype>
#include <string>

namespace platform {

namespace {

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The leading hex digits of a group, as a number scanner reads them; a group that does not start
// with a hex digit reads as 0.
double component(std::string_view group)
{
    // "80" gives 8 * 16 + 0 = 128, so about 0.502; "8G" stops at the G and gives 8 / 255.
    int value = 0;
    for (char c : group) {
        const int d = hexDigit(c);
        if (d < 0)
            break;
        value = value * 16 + d;
    }
    return value / 255.0;
}

}

std::optional<Color> Color::fromHex(std::string_view text)
{
    std::string s;
    // Upper-casing first lets hexDigit know only A to F and makes "0x" match "0X". The unsigned
    // cast matters because toupper is undefined for negative chars.
    for (char c : text)
        s += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const auto first = s.find_first_not_of(" \t\r\n\v\f");
    if (first == std::string::npos)
        return std::nullopt;
    s = s.substr(first, s.find_last_not_of(" \t\r\n\v\f") - first + 1);

    std::string_view rest = s;
    if (rest.starts_with('#'))
        rest.remove_prefix(1);
    else if (rest.starts_with("0X"))
        rest.remove_prefix(2);

    const size_t width = (rest.size() == 6 || rest.size() == 8) ? 2 : (rest.size() == 3 || rest.size() == 4) ? 1 : 0;
    if (width == 0)
        return std::nullopt;
    Color c{component(rest.substr(0, width)), component(rest.substr(width, width)), component(rest.substr(2 * width, width)), 1};
    if (rest.size() == 4 * width)
        c.alpha = component(rest.substr(3 * width, width));
    return c;
}

}
