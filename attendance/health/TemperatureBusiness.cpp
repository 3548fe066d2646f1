/*
 * Each call turns its parameter object into key values, sends a GET, takes the "data" member out
 * of the reply, maps it to models and hands them to the success callback. The failure callback
 * goes to the request layer unchanged.
 */
#include "attendance/health/TemperatureBusiness.h"

#include "core/net/CommonParameters.h"
#include "core/net/RequestMethod.h"
#include "core/net/RequestPaths.h"

namespace vq {

namespace {

// The result refers into the reply or to the static empty value, so it is good only while the
// reply lives. A reply that is no object, or has no "data", gives the empty value.
const platform::ParsedJson& dataOf(const RequestMethod::Reply& reply)
{
    static const platform::ParsedJson none;
    if (!reply.is_object())
        return none;
    const auto data = reply.find("data");
    return data == reply.end() ? none : *data;
}

}

void TemperatureBusiness::getTemperatureFromServer(const TemperatureTodayInterface& interface,
    std::function<void(std::vector<TemperatureTodayModel>)> success, Failure failure)
{
    RequestMethod::request(kPathHealthyToday, kGet, keyValuesOf(interface),
        [success = std::move(success)](const RequestMethod::Reply& reply) {
            // Calling an empty std::function throws, so a caller may leave out the success
            // callback.
            if (success)
                success(platform::json::mapList<TemperatureTodayModel>(dataOf(reply)));
        },
        std::move(failure));
}

void TemperatureBusiness::getTemperatureHistoryFromServer(const TemperatureHistoryInterface& interface,
    std::function<void(TemperatureHistoryModel)> success, Failure failure)
{
    RequestMethod::request(kPathHealthyStatistics, kGet, keyValuesOf(interface),
        [success = std::move(success)](const RequestMethod::Reply& reply) {
            if (success)
                success(TemperatureHistoryModel::fromData(dataOf(reply)));
        },
        std::move(failure));
}

}
