#pragma once

#include "platform/json/Json.h"

#include <cstddef>

namespace vqtest {

// Same shape, same kinds (unsigned, signed and double numbers apart) and same leaves.
inline bool sameJsonTree(const platform::ParsedJson& a, const platform::ParsedJson& b)
{
    if (a.type() != b.type() || a.size() != b.size())
        return false;
    if (a.is_object()) {
        for (auto ai = a.begin(), bi = b.begin(); ai != a.end(); ++ai, ++bi) {
            if (ai.key() != bi.key() || !sameJsonTree(*ai, *bi))
                return false;
        }
        return true;
    }
    if (a.is_array()) {
        for (std::size_t i = 0; i < a.size(); ++i) {
            if (!sameJsonTree(a[i], b[i]))
                return false;
        }
        return true;
    }
    return a.dump() == b.dump();
}

}
