/*
 * Turns the reply's data into the history model, moving the day counts from the nested statistics
 * up beside the readings.
 */
#include "attendance/health/TemperatureHistoryModel.h"

#include "platform/json/JsonMapper.h"

namespace vq {

TemperatureHistoryModel TemperatureHistoryModel::fromData(const platform::ParsedJson& data)
{
    TemperatureHistoryModel history;
    if (!data.is_object())
        return history;
    if (const auto line = data.find("line"); line != data.end())
        history.line = platform::json::mapList<TemperaturePointModel>(*line);
    // Readings and counts are looked up separately, so a reply with only one of them still fills
    // that part.
    if (const auto statistics = data.find("statistics"); statistics != data.end()) {
        history.normal = platform::json::memberText(*statistics, "normal");
        history.fever = platform::json::memberText(*statistics, "fever");
        history.low_temperature = platform::json::memberText(*statistics, "low_temperature");
    }
    return history;
}

}
