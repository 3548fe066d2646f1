#pragma once

#include "platform/json/JsonModel.h"

#include <optional>
#include <string>

namespace vq {

// The device behind a bound entry.
struct Device {
    std::optional<std::string> device_id;
    std::optional<std::string> url;
    std::optional<std::string> _id;
    std::optional<std::string> type;

    VQ_JSON_FIELDS(Device, device_id, url, _id, type)
};

// One bound device of the child, as "/vq/common/device" lists it and "Equipment_Table" keeps it.
struct MyEquipmentResult {
    std::optional<std::string> _id;
    // "1" smart watch, "2" video monitor, "5" smart band.
    std::optional<std::string> type;
    std::optional<std::string> title;
    std::optional<std::string> enable;
    std::optional<std::string> cover;
    std::optional<std::string> remark;
    std::optional<Device> device;

    VQ_JSON_FIELDS(MyEquipmentResult, _id, type, title, enable, cover, remark, device)
};

}
