#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace vq {

using Blob = std::vector<std::uint8_t>;

// One bound parameter of a statement. Every value that reaches SQL travels this way.
using SqlValue = std::variant<std::monostate, std::string, Blob, std::int64_t, double>;

using SqlValues = std::vector<SqlValue>;

}
