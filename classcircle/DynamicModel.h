#pragma once

#include <optional>
#include <string>

namespace vq {

// A thumbs-up given on the moment detail screen, handed to the feed with "updateUI:".
struct DynamicModel {
    std::optional<std::string> momentId;
    std::optional<std::string> praiseId;
    std::optional<std::string> praiseName;
    std::optional<std::string> already_thumbup;
};

}
