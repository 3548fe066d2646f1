#pragma once

#include "core/store/ObjectArchive.h"

#include <optional>
#include <string>

namespace vq {

// One row of an object table as handed to callers; `itemResult` is the stored object.
struct QRMZKeyValueItem {
    std::string itemId;
    // The createdTime column read as seconds since 1970 (a text that is no number reads 0).
    double createdTime = 0;
    std::optional<std::string> type;
    std::optional<std::string> position;
    std::optional<std::string> text1;
    std::optional<std::string> text2;
    std::optional<std::string> text3;
    std::optional<Json> itemResult;
};

}
