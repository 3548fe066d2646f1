#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform::graphemes {

// The longest beginning of the text made of whole user-perceived characters (a letter with its
// accents, an emoji sequence with its joiners) that holds at most `maxUnits` UTF-16 code units.
// Ill-formed UTF-8 comes back as U+FFFD, one per ill-formed sequence.
std::string prefixWithin(std::string_view utf8, std::size_t maxUnits);

// The last boundary between user-perceived characters at or before byte `byte` of well-formed
// UTF-8 (the text's size when `byte` is at or past its end).
std::size_t boundaryAtOrBefore(std::string_view utf8, std::size_t byte);

}
