#pragma once

#include "attendance/bus/AttendanceTimeModel.h"
#include "attendance/bus/SafetySbusInterface.h"
#include "core/net/RequestMethod.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vq {

// The safety bus's server calls: one day's records and the confirmation of the arrival home.
// Nothing is kept: each day is read again every time it is shown.
class SafetySbusBussiness {
public:
    using Records = std::vector<AttendanceTimeModel>;
    using Failure = std::function<void(const std::optional<std::string>& text)>;

    // GET: every "enter" record, then every "leave" record, each half in the server's order.
    static void getSafetyBusFromServer(const SafetySbusInterface& interface, std::function<void(Records)> success,
                                       Failure failure);
    // POST: the whole reply, which nothing reads further.
    static void postSafetyBusConfirmHomeFromServer(const SafetySbusInterface& interface,
                                                   std::function<void(const RequestMethod::Reply&)> success,
                                                   Failure failure);

    // A day's reply as the list the screen shows.
    static Records recordsOfReply(const RequestMethod::Reply& reply);
};

}
