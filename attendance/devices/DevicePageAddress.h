#pragma once

#include "attendance/devices/MySmartBindingResultModel.h"
#include "core/store/MyEquipmentResult.h"

#include <optional>
#include <string>

namespace vq {

// What a device page's address is made of: the base and device id (from the binding result when
// it carries a `url`, else from the device), the parent's token and user id, and by type the
// child's id (watches) or name and class (video monitors).
struct DevicePageInputs {
    std::optional<MySmartBindingResultModel> bindingResult;
    std::optional<Device> device;
    long type = 0;
    std::optional<std::string> accessToken;
    std::optional<std::string> currentUserId;
    std::optional<std::string> childId;
    std::optional<std::string> childName;
    std::optional<std::string> className;
};

// "base?watchId=..&token=..&userId=.." with the type's additions, each value percent-encoded on
// its own; none without a base address. The address carries the token: never log it.
std::optional<std::string> devicePageAddress(const DevicePageInputs& inputs);

}
