#pragma once

#include <compare>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// A moment, in seconds since 1970-01-01 00:00:00 UTC. Its own type so that a date never passes
// for a number.
struct Date {
    double secondsSince1970 = 0;

    // The shared clock's "now" (virtual in tests).
    static Date now();

    // Server times are whole milliseconds written as decimal text. The text is read the way the
    // phone reads a number out of text: leading blanks skipped, an optional sign, the leading
    // number taken and the rest ignored. No number at the start: absent.
    static std::optional<Date> fromMillisecondsText(std::string_view text);
    // Whole milliseconds since 1970 as decimal digits (a "-" before 1970), cut towards the past.
    // A date read from a whole-millisecond text gives that text back.
    std::string millisecondsText() const;

    double timeIntervalSince(Date other) const { return secondsSince1970 - other.secondsSince1970; }
    Date addingTimeInterval(double seconds) const { return Date{secondsSince1970 + seconds}; }

    auto operator<=>(const Date&) const = default;
};

}
