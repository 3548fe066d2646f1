#pragma once

#include "platform/json/JsonModel.h"

#include <optional>
#include <string>

namespace vq {

// Group `feature_flags`: kept and saved, read by nothing.
struct FeatureConfigModel {
    std::optional<std::string> displayName;

    VQ_JSON_FIELDS(FeatureConfigModel, displayName)
};

}
