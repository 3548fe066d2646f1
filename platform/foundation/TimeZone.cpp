/*
 * Wraps ICU time zones in shared, read-only handles and decides which zone the process uses. The
 * device zone is an override kept under a mutex; without one, callers get the machine's zone,
 * detected on first use and then kept, so a later change of the host's zone goes unseen.
 */
#include "platform/foundation/TimeZone.h"

#include "platform/foundation/IcuSupport.h"

#include <mutex>

#include <unicode/timezone.h>

namespace platform {

namespace {
std::mutex g_zoneMutex;
std::optional<TimeZone> g_device;

std::string identifierOf(const icu::TimeZone& zone)
{
    icu::UnicodeString id;
    zone.getID(id);
    return icusupport::toUtf8(id);
}
}

TimeZone TimeZone::device()
{
    {
        std::lock_guard lock(g_zoneMutex);
        if (g_device)
            return *g_device;
    }
    return machine();
}

void TimeZone::setDevice(std::optional<TimeZone> zone)
{
    std::lock_guard lock(g_zoneMutex);
    g_device = std::move(zone);
}

TimeZone TimeZone::machine()
{
    static const TimeZone zone = [] {
        std::shared_ptr<const icu::TimeZone> detected(icu::TimeZone::detectHostTimeZone());
        // ICU may answer with its unknown zone rather than null, so both lead to UTC.
        if (!detected || *detected == icu::TimeZone::getUnknown())
            return utc();
        return TimeZone(std::move(detected));
    }();
    return zone;
}

std::optional<TimeZone> TimeZone::named(std::string_view identifier)
{
    if (identifier.empty())
        return std::nullopt;
    std::shared_ptr<const icu::TimeZone> zone(icu::TimeZone::createTimeZone(icusupport::toUnicode(identifier)));
    if (!zone || *zone == icu::TimeZone::getUnknown())
        return std::nullopt;
    return TimeZone(std::move(zone));
}

TimeZone TimeZone::utc()
{
    static const TimeZone zone(std::shared_ptr<const icu::TimeZone>(icu::TimeZone::createTimeZone(icusupport::toUnicode("UTC"))));
    return zone;
}

std::string TimeZone::identifier() const
{
    return identifierOf(*m_zone);
}

int TimeZone::secondsFromGMT(Date date) const
{
    int32_t raw = 0;
    int32_t dst = 0;
    UErrorCode status = U_ZERO_ERROR;
    // The false says the moment is in GMT, not local time. ICU answers in milliseconds: raw
    // 3600000 with dst 3600000 makes 7200 seconds.
    m_zone->getOffset(icusupport::toIcuDate(date.secondsSince1970), false, raw, dst, status);
    if (U_FAILURE(status))
        return 0;
    return (raw + dst) / 1000;
}

}
