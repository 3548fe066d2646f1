#pragma once

#include <cstddef>
#include <limits>
#include <string>

namespace platform {

// A stretch of text: where it starts and how long it is, in UTF-16 code units, as the phone
// platform counts text (a Chinese character is 1, an emoji outside the basic plane is 2).
struct Range {
    static constexpr std::size_t notFound = std::numeric_limits<std::size_t>::max();

    std::size_t location = 0;
    std::size_t length = 0;

    std::size_t end() const { return location + length; }
    bool found() const { return location != notFound; }

    // "{location, length}", the platform's text form of a range.
    std::string description() const
    {
        std::string text = "{";
        text += std::to_string(location);
        text += ", ";
        text += std::to_string(length);
        text += "}";
        return text;
    }

    bool operator==(const Range&) const = default;
};

}
