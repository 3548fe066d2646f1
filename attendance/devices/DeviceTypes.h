#pragma once

#include "attendance/devices/Keys.h"
#include "core/util/LeadingInteger.h"

#include <optional>
#include <string>

namespace vq {

// A `type` text's integer value; 0 for none.
inline long deviceTypeOf(const std::optional<std::string>& type)
{
    return static_cast<long>(leadingInteger(type.value_or("")));
}

// The type sent with a request ("%ld").
inline std::string deviceTypeText(long type)
{
    return std::to_string(type);
}

// The title of a device's page by its type; none for a type without one.
inline std::optional<std::string> deviceTitle(long type)
{
    switch (type) {
    case kDeviceTypeWatch: return std::string(kTitleWatch);
    case kDeviceTypeVideoMonitor: return std::string(kTitleVideoMonitor);
    case kDeviceTypeBand: return std::string(kTitleBand);
    default: return std::nullopt;
    }
}

}
