#pragma once

#include "platform/foundation/Range.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vq {

// The ranges of texts in one string moved to where their replacements of `replacementLength`
// units stand once every range has been replaced (ascending, non-overlapping ranges, as a
// regular-expression search gives them), in the "{location, length}" text form.
std::vector<std::string> offsetRangesInArrayBy(const std::vector<platform::Range>& ranges,
                                               std::size_t replacementLength);

// A range read back from its "{location, length}" text form (spaces allowed); absent for
// anything else, so a malformed key never becomes a range.
std::optional<platform::Range> rangeFromString(std::string_view text);

}
