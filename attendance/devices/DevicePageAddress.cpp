/*
 * Joins a device page's base address with its query values, whose set depends on the device type.
 */
#include "attendance/devices/DevicePageAddress.h"

#include "attendance/devices/Keys.h"
#include "core/util/Helpers.h"
#include "platform/net/QueryString.h"

namespace vq {

namespace {

std::string devicePageValue(const std::optional<std::string>& value)
{
    // A missing value is sent as an empty one, so its key still appears in the address.
    return platform::percentEncode(value.value_or(""));
}

}

std::optional<std::string> devicePageAddress(const DevicePageInputs& inputs)
{
    // Base and device id are taken from the same source, never mixed. A binding url that is
    // present but empty still wins, so the result is then none even if the device has an address.
    const bool fromBinding = inputs.bindingResult && inputs.bindingResult->url.has_value();
    std::optional<std::string> base;
    std::optional<std::string> deviceId;
    if (fromBinding) {
        base = inputs.bindingResult->url;
        deviceId = inputs.bindingResult->device_id;
    } else if (inputs.device) {
        base = inputs.device->url;
        deviceId = inputs.device->device_id;
    }
    if (isEmptyText(base))
        return std::nullopt;
    std::string address = *base + "?watchId=" + devicePageValue(deviceId) + "&token=" + devicePageValue(inputs.accessToken)
        + "&userId=" + devicePageValue(inputs.currentUserId);
    if (inputs.type == kDeviceTypeVideoMonitor)
        address += "&userName=" + devicePageValue(inputs.childName) + "&className=" + devicePageValue(inputs.className);
    else if (inputs.type == kDeviceTypeWatch)
        address += "&studentId=" + devicePageValue(inputs.childId);
    return address;
}

}
