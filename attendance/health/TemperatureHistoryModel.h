#pragma once

#include "attendance/health/TemperaturePointModel.h"
#include "platform/json/Json.h"

#include <optional>
#include <string>
#include <vector>

namespace vq {

// The history reply: the readings and the day counts taken out of its `statistics` (which
// itself is not kept). A count missing from the reply stays absent.
struct TemperatureHistoryModel {
    std::vector<TemperaturePointModel> line;
    std::optional<std::string> normal;
    std::optional<std::string> fever;
    std::optional<std::string> low_temperature;

    // The `data` object of the reply; anything but an object gives an empty history.
    static TemperatureHistoryModel fromData(const platform::ParsedJson& data);
};

}
