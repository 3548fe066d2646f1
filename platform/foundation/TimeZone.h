#pragma once

#include "platform/foundation/Date.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <unicode/uversion.h>

U_NAMESPACE_BEGIN
class TimeZone;
U_NAMESPACE_END

namespace platform {

// A time zone from the tz database ("Asia/Shanghai", "UTC").
class TimeZone {
public:
    // The device's zone: the machine's, unless a test has set one.
    static TimeZone device();
    // Process-wide; absent returns to the machine's zone.
    static void setDevice(std::optional<TimeZone>);
    // The machine's zone ($TZ or /etc/localtime), read once; UTC when it cannot be told.
    static TimeZone machine();

    // Absent for an unknown identifier.
    static std::optional<TimeZone> named(std::string_view identifier);
    static TimeZone utc();

    std::string identifier() const;
    // Offset from GMT at that moment, summer time included.
    int secondsFromGMT(Date) const;

    bool operator==(const TimeZone& other) const { return identifier() == other.identifier(); }

    // For the other ICU-backed classes.
    const icu::TimeZone& icuZone() const { return *m_zone; }

private:
    explicit TimeZone(std::shared_ptr<const icu::TimeZone> zone) : m_zone(std::move(zone)) {}

    std::shared_ptr<const icu::TimeZone> m_zone;
};

}
