#pragma once

#include "platform/foundation/Locale.h"
#include "platform/foundation/TimeZone.h"

#include <gtest/gtest.h>

#include <string>

namespace vqtest {

// Pins the device's time zone and locale for one test and puts the machine's back afterwards.
class PinnedDevice {
public:
    explicit PinnedDevice(const std::string& zone, const std::string& locale = "zh_CN")
    {
        auto named = platform::TimeZone::named(zone);
        EXPECT_TRUE(named.has_value()) << zone;
        platform::TimeZone::setDevice(named);
        platform::Locale::setCurrent(platform::Locale(locale));
    }
    ~PinnedDevice()
    {
        platform::TimeZone::setDevice(std::nullopt);
        platform::Locale::setCurrent(std::nullopt);
    }
    PinnedDevice(const PinnedDevice&) = delete;
    PinnedDevice& operator=(const PinnedDevice&) = delete;
};

inline platform::TimeZone zone(const std::string& name)
{
    return platform::TimeZone::named(name).value_or(platform::TimeZone::utc());
}

}
