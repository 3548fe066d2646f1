#include "platform/foundation/Date.h"

#include "platform/foundation/Clock.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace platform {

Date Date::now()
{
    return Date{Clock::shared().now()};
}

std::optional<Date> Date::fromMillisecondsText(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // A second sign, "inf" or "nan" is no number here.
    if (i >= text.size() || !(text[i] == '.' || (text[i] >= '0' && text[i] <= '9')))
        return std::nullopt;
    double milliseconds = 0;
    auto [end, error] = std::from_chars(text.data() + i, text.data() + text.size(), milliseconds);
    if (error != std::errc() || !std::isfinite(milliseconds))
        return std::nullopt;
    return Date{(negative ? -milliseconds : milliseconds) / 1000.0};
}

std::string Date::millisecondsText() const
{
    const double milliseconds = secondsSince1970 * 1000.0;
    if (!std::isfinite(milliseconds))
        return "0";
    // Seconds made from a millisecond count do not always multiply back to a whole number;
    // within a thousandth of a millisecond it is that whole number.
    const double nearest = std::round(milliseconds);
    const double whole = std::abs(milliseconds - nearest) < 1e-3 ? nearest : std::floor(milliseconds);
    char buffer[400];
    std::snprintf(buffer, sizeof buffer, "%.0f", whole == 0 ? 0.0 : whole);
    return buffer;
}

}
