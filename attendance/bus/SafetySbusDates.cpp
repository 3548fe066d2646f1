/*
 * Converts between days as text and as moments. Texts are written and read in China time through
 * formatters built on first use, whose zone falls back to UTC if the named one is not found.
 * Comparisons go another way: day texts are read as midnight UTC, so two texts of one day give
 * equal moments and the time of day plays no part.
 */
#include "attendance/bus/SafetySbusDates.h"

#include "platform/foundation/TimeZone.h"

namespace vq {

namespace {

platform::TimeZone chinaTime()
{
    return platform::TimeZone::named("Asia/Shanghai").value_or(platform::TimeZone::utc());
}

const platform::DateFormatter& utcDayFormatter()
{
    static const platform::DateFormatter formatter("yyyy-MM-dd", platform::TimeZone::utc());
    return formatter;
}

}

const platform::DateFormatter& SafetySbusDates::niandateFormatter()
{
    static const platform::DateFormatter formatter("yyyy-MM-dd", chinaTime());
    return formatter;
}

const platform::DateFormatter& SafetySbusDates::hhdateFormatter()
{
    static const platform::DateFormatter formatter("yyyy-MM", chinaTime());
    return formatter;
}

const platform::DateFormatter& SafetySbusDates::yyMMdateFormatter()
{
    static const platform::DateFormatter formatter("M月d日", chinaTime());
    return formatter;
}

std::string SafetySbusDates::todayText()
{
    return dayText(platform::Date::now());
}

std::string SafetySbusDates::dayText(platform::Date date)
{
    return niandateFormatter().string(date);
}

std::string SafetySbusDates::labelOfDay(const std::string& day)
{
    const auto date = niandateFormatter().date(day);
    return date ? yyMMdateFormatter().string(*date) : std::string();
}

std::optional<platform::Date> SafetySbusDates::midnightUtc(const std::string& day)
{
    return utcDayFormatter().date(day);
}

// Today itself gives false, since both sides become the same midnight; tomorrow is 24 hours later
// and gives true.
bool SafetySbusDates::isAfterToday(const std::string& day)
{
    const auto date = midnightUtc(day);
    const auto today = midnightUtc(todayText());
    return !date || !today || *date > *today;
}

}
