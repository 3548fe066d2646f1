#pragma once

#include <optional>
#include <string>

namespace vq {

// The text a failed read of the contacts feature shows: the request engine's, or, for a reply
// the engine could not read (it then hands over none), the engine's own busy text, so the
// overlay never shows empty.
std::string failureTextOf(const std::optional<std::string>& engineText);

}
