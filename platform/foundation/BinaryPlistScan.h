#pragma once

#include <string_view>

namespace platform::plist {

// Whether a binary property list ("bplist00") holds a text (ASCII or UTF-16) with a zero
// character. libplist asserts, and so aborts the process, when it hands out such a text as a
// dictionary key: callers refuse these files before libplist decodes them. A damaged layout
// answers false and is left to libplist, which refuses it.
bool hasTextWithZeroCharacter(std::string_view bytes);

}
