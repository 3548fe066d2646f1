#pragma once

#include "core/net/RequestBaseInterface.h"

namespace vq {

// Binding a scanned device to the current child (`student_id` as the base fills it).
struct MySmartBingDeviceInterface : RequestBaseInterface {
    std::optional<std::string> device_id;
    std::optional<std::string> type;

    VQ_JSON_FIELDS_DERIVED(MySmartBingDeviceInterface, RequestBaseInterface, device_id, type)
};

}
