#pragma once

#include <string>

namespace vq {

// Moment positions are the server's cursors. Two positions that are both whole numbers compare
// as numbers ("999" before "1014"), of any length; any other pair compares as text.
bool positionBefore(const std::string& a, const std::string& b);

}
