#pragma once

#include "platform/json/JsonModel.h"

#include <optional>
#include <string>

namespace vq {

// One reading of the history, as received.
struct TemperaturePointModel {
    std::optional<std::string> date;
    std::optional<std::string> temperature;
    std::optional<std::string> time;

    VQ_JSON_FIELDS(TemperaturePointModel, date, temperature, time)
};

}
