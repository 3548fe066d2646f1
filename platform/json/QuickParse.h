#pragma once

#include "platform/json/Json.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace platform::json {

// Well-formed text read in one pass, with the very value the full parser would build. Absent for
// anything it does not take on (malformed text of any kind, nesting deeper than kMaxDepth, numbers
// beyond a double's range): the full parser reads that and says what is wrong. The full parser
// spends most of a reply's parse on its character-at-a-time lexer; here runs of plain text are
// copied whole.
std::optional<ParsedJson> quickParse(std::string_view text);

// A JSON object's members one at a time, in the text's order (a repeated name comes again), each
// value handed over before the next is read: a big object never stands whole in memory. False
// when `member` answers false, or when the text is no object the quick reader takes (members
// before the fault have been handed over by then).
using MemberReader = std::function<bool(std::string&& name, ParsedJson&& value)>;
bool quickReadMembers(std::string_view text, const MemberReader& member);

}
