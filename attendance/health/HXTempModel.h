#pragma once

#include "platform/graphics/Geometry.h"

#include <optional>
#include <string>

namespace vq {

// One point of the temperature chart; value −1 marks a reading that is not drawn. `point` is
// where the line view drew it.
struct HXTempModel {
    static constexpr float kNotDrawn = -1;

    HXTempModel() = default;
    HXTempModel(std::optional<std::string> pointDate, float pointValue, std::optional<std::string> pointTime)
        : date(std::move(pointDate)), value(pointValue), time(std::move(pointTime))
    {
    }

    std::optional<std::string> date;
    float value = 0;
    platform::Point point;
    std::optional<std::string> time;
};

}
