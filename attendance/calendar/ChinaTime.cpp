/*
 * Converts between dates and their day or month texts, and steps and compares dates, all through
 * one calendar and one time zone. The zone, calendar and formatters are function-local statics,
 * built on first use and kept for the process, so the returned references stay valid. Changing a
 * text from one form to another goes through a Date, which is how unparsable input ends as none.
 */
#include "attendance/calendar/ChinaTime.h"

#include <memory>
#include <tuple>

namespace vq::chinatime {

namespace {

constexpr const char* kZone = "Asia/Shanghai";
constexpr const char* kLocale = "zh_CN";
constexpr int kSunday = 1;

std::unique_ptr<platform::DateFormatter> formatter(const char* pattern)
{
    auto made = std::make_unique<platform::DateFormatter>(pattern, zone());
    made->setLocale(platform::Locale(kLocale));
    return made;
}

}

platform::TimeZone zone()
{
    // If the named zone cannot be found, UTC is used for the rest of the process, and days would
    // then begin at 08:00 China time.
    static const platform::TimeZone china = platform::TimeZone::named(kZone).value_or(platform::TimeZone::utc());
    return china;
}

const platform::Calendar& calendar()
{
    static const platform::Calendar china = [] {
        platform::Calendar made(zone(), platform::Locale(kLocale));
        made.setFirstWeekday(kSunday);
        return made;
    }();
    return china;
}

const platform::DateFormatter& dayKey()
{
    // Months and days are padded to two digits, so these keys sort as text in date order, which
    // the unpadded display form does not.
    static const auto shared = formatter("yyyy-MM-dd");
    return *shared;
}

const platform::DateFormatter& monthKey()
{
    static const auto shared = formatter("yyyy-MM");
    return *shared;
}

const platform::DateFormatter& displayDay()
{
    static const auto shared = formatter("yyyy年M月d日");
    return *shared;
}

const platform::DateFormatter& shortDay()
{
    static const auto shared = formatter("M月d日");
    return *shared;
}

const platform::DateFormatter& monthNumber()
{
    static const auto shared = formatter("M");
    return *shared;
}

platform::Date startOfDay(platform::Date date)
{
    return calendar().startOfDay(date);
}

platform::Date addingDays(platform::Date date, int days)
{
    return calendar().adding(date, platform::CalendarUnit::day, days);
}

platform::Date addingMonths(platform::Date date, int months)
{
    return calendar().adding(date, platform::CalendarUnit::month, months);
}

int daysInMonth(platform::Date date)
{
    return calendar().daysInMonth(date);
}

std::optional<std::string> displayFromDayKey(const std::string& dayKeyText)
{
    // "2024-03-05" becomes "2024年3月5日"; dayKeyFromDisplay puts the zeros back.
    const auto date = dayKey().date(dayKeyText);
    if (!date)
        return std::nullopt;
    return displayDay().string(*date);
}

std::optional<std::string> dayKeyFromDisplay(const std::string& displayText)
{
    const auto date = displayDay().date(displayText);
    if (!date)
        return std::nullopt;
    return dayKey().string(*date);
}

int monthsBetween(platform::Date from, platform::Date to)
{
    const auto a = calendar().components(from);
    const auto b = calendar().components(to);
    // Days of the month play no part: 31 January to 1 February counts as 1. November 2023 to
    // February 2024 is 12 * 1 + (2 - 11) = 3, and the result is negative when the second month is
    // earlier.
    return 12 * (b.year - a.year) + (b.month - a.month);
}

int compareDays(platform::Date a, platform::Date b)
{
    const auto x = calendar().components(a);
    const auto y = calendar().components(b);
    // Tuples compare year first, then month, then day, so two times on the same China day are
    // equal whatever the hour.
    const auto left = std::tuple(x.year, x.month, x.day);
    const auto right = std::tuple(y.year, y.month, y.day);
    return left < right ? -1 : (right < left ? 1 : 0);
}

}
