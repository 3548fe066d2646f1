/*
 * Declares two stateless calls that answer through callbacks. Today's readings arrive as a list,
 * the history as one model holding the readings and the counts together. The parameter objects are
 * passed by reference, the callbacks by value.
 */
#pragma once

#include "attendance/health/TemperatureHistoryInterface.h"
#include "attendance/health/TemperatureHistoryModel.h"
#include "attendance/health/TemperatureTodayInterface.h"
#include "attendance/health/TemperatureTodayModel.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vq {

// The current child's body temperature: today's readings and the history with day counts.
// Nothing is kept locally.
class TemperatureBusiness {
public:
    using Failure = std::function<void(const std::optional<std::string>& text)>;

    // The list may be empty, so callers check before taking a first reading.
    static void getTemperatureFromServer(const TemperatureTodayInterface& interface,
                                         std::function<void(std::vector<TemperatureTodayModel>)> success, Failure failure);
    static void getTemperatureHistoryFromServer(const TemperatureHistoryInterface& interface,
                                                std::function<void(TemperatureHistoryModel)> success, Failure failure);
};

}
