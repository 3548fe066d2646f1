#pragma once

#include "platform/json/Json.h"

#include <optional>
#include <string_view>

namespace platform::json {

// Well-formed text read in one pass, with the very value the full parser would build. Absent for
// anything it does not take on (malformed text of any kind, nesting deeper than kMaxDepth, numbers
// beyond a double's range): the full parser reads that and says what is wrong. The full parser
// spends most of a reply's parse on its character-at-a-time lexer; here runs of plain text are
// copied whole.
std::optional<ParsedJson> quickParse(std::string_view text);

}
