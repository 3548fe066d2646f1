#pragma once

#include <cstddef>
#include <string_view>

namespace platform {

// Answers whether the property list (binary or XML, as libplist tells them apart) nests its
// arrays and dictionaries at most `limit` levels deep. libplist reads and frees nodes by
// recursion, so a file nested far deeper overflows the stack; callers ask this first and treat
// a refused file like any unreadable one. The scan itself does not recurse. A binary list whose
// tables do not hold together, or whose objects refer to themselves, is refused too.
bool plistNestingWithin(std::string_view bytes, std::size_t limit);

}
