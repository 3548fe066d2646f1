/*
 * Turns parameter objects into requests and replies into typed records. Each method passes the
 * key-values of its parameters to RequestMethod and moves the caller's callbacks along, so they
 * live as long as the request needs them. The methods keep no state of their own; the device list
 * alone is also written to a table.
 */
#include "attendance/devices/MyEquipmentBusiness.h"

#include "core/net/CommonParameters.h"
#include "core/net/RequestMethod.h"
#include "core/net/RequestPaths.h"
#include "core/store/EquipmentTable.h"
#include "platform/json/JsonMapper.h"

namespace vq {

void MyEquipmentBusiness::getMyEquipmentFromServerWithInterface(const MyEquipmentInterface& interface,
    Success<std::vector<MyEquipmentResult>> success, Failure failure)
{
    RequestMethod::request(kPathDevice, kGet, keyValuesOf(interface),
        [success = std::move(success)](const RequestMethod::Reply& reply) {
            // Comes before the callback check, so the table is refreshed even when no caller wants
            // the result.
            const auto devices = EquipmentTable::replaceWithReply(reply);
            if (success)
                success(devices);
        },
        std::move(failure));
}

void MyEquipmentBusiness::bindingDevice(const MySmartBingDeviceInterface& interface,
    Success<std::optional<MySmartBindingResultModel>> success, Failure failure)
{
    RequestMethod::request(kPathDeviceBinding, kPut, keyValuesOf(interface),
        [success = std::move(success)](const RequestMethod::Reply& reply) {
            if (!success)
                return;
            // A reply without "data" and one with an empty list both count as success with no
            // record. With two records, the first is handed on and the second is dropped.
            const auto records = platform::json::mapMember<std::vector<MySmartBindingResultModel>>(reply, "data");
            if (records && !records->empty())
                success(records->front());
            else
                success(std::nullopt);
        },
        std::move(failure));
}

void MyEquipmentBusiness::removeMyEquipmentFromServerWithInterface(const MyEquipmentUnbindingInterface& interface,
    Success<RequestBaseResult> success, Failure failure)
{
    RequestMethod::requestDecClass<RequestBaseResult>(kPathDevice, kDelete, keyValuesOf(interface),
        std::move(success), std::move(failure));
}

void MyEquipmentBusiness::getVideoMonitorFromServerWithInterface(const VideoMonitorInterface& interface,
    Success<std::vector<VideoMonitorModel>> success, Failure failure)
{
    RequestMethod::request(kPathVideoMonitors, kGet, keyValuesOf(interface),
        [success = std::move(success)](const RequestMethod::Reply& reply) {
            // A reply without "data" becomes an empty list, so the caller cannot tell it from a
            // reply with no cameras.
            if (success)
                success(platform::json::mapMember<std::vector<VideoMonitorModel>>(reply, "data")
                            .value_or(std::vector<VideoMonitorModel>{}));
        },
        std::move(failure));
}

}
