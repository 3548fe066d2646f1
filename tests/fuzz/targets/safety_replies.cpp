// The safety bus's and the temperature screen's replies: any bytes as the JSON a server sent,
// read into the day's records, today's readings, the history, its chart points and the gauge.
#include "attendance/bus/SafetySbusBussiness.h"
#include "attendance/health/TemperatureBands.h"
#include "attendance/health/TemperatureController.h"
#include "attendance/health/TemperatureHistoryModel.h"
#include "attendance/health/TemperatureTodayModel.h"
#include "attendance/health/TemperatureView.h"
#include "core/net/RequestMethod.h"
#include "platform/json/Json.h"
#include "platform/json/JsonMapper.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto reply = platform::json::parse(text);
    if (!reply)
        return 0;
    vq::SafetySbusBussiness::recordsOfReply(*reply);
    const auto payload = reply->is_object() && reply->contains("data") ? reply->at("data") : *reply;
    const auto history = vq::TemperatureHistoryModel::fromData(payload);
    vq::TemperatureController::chartPoints(history.line);
    static const auto gauge = vq::TemperatureView::make();
    for (const auto& reading : platform::json::mapList<vq::TemperatureTodayModel>(payload)) {
        gauge->setTemperature(reading.temperature.value_or(""));
        gauge->setTimeStr(reading.time.value_or(""));
    }
    return 0;
}
