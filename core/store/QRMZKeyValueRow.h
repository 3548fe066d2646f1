#pragma once

#include "core/store/ObjectArchive.h"

#include <optional>
#include <string>

namespace vq {

// One row to write into an object table, as the single insert takes it: without an id, object or
// position (or with an object that cannot be archived) the row is not written.
struct QRMZKeyValueRow {
    std::optional<std::string> id;
    std::optional<Json> object;
    std::optional<std::string> type;
    std::optional<std::string> position;
    std::optional<std::string> createdTime;  // none means now
    std::optional<std::string> text1;
    std::optional<std::string> text2;
    std::optional<std::string> text3;
};

}
