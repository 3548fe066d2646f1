/*
 * Turns timestamps and date texts into the wording and date patterns of the interface, mostly
 * relative to a given now. Millisecond texts are read by momentOf, day texts by a formatter; the
 * functions then choose a wording by elapsed time or by calendar day. An unreadable millisecond
 * text counts as the start of 1970, while an unreadable day text yields no value. Output in the
 * default locale goes through format and its formatters kept per thread.
 */
#include "kit/DateExtension.h"

#include "platform/foundation/DateFormatter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string_view>

namespace vq {

namespace {

constexpr double kDay = 86400;

platform::Date momentOf(std::string_view timestamp)
{
    return platform::Date::fromMillisecondsText(timestamp).value_or(platform::Date{0});
}

// Building an ICU formatter costs far more than formatting with it, and lists format a date per
// row: one formatter per pattern and thread, which follows the device's zone and locale itself.
std::string format(platform::Date date, const char* pattern)
{
    thread_local std::map<std::string, std::unique_ptr<platform::DateFormatter>, std::less<>> formatters;
    // The map's transparent comparator lets a string_view be looked up directly, so a hit builds
    // no std::string.
    auto found = formatters.find(std::string_view(pattern));
    if (found == formatters.end())
        found = formatters.emplace(pattern, std::make_unique<platform::DateFormatter>(pattern)).first;
    return found->second->string(date);
}

std::string withUnit(long long number, const char* unit)
{
    return std::to_string(number) + unit;
}

}

bool isToday(platform::Date date, platform::Date now)
{
    // Comparing day numbers alone would match the 5th of two different months; the limit of less
    // than a day either way rules that out. 23:00 and 01:00 the next morning pass this test but
    // differ in day number.
    if (std::fabs(now.timeIntervalSince(date)) >= kDay)
        return false;
    const auto calendar = platform::Calendar::current();
    return calendar.components(date).day == calendar.components(now).day;
}

bool isYesterday(platform::Date date, platform::Date now)
{
    // Moved a day forward, yesterday 10:00 becomes today 10:00 and passes the test for today.
    return isToday(date.addingTimeInterval(kDay), now);
}

bool isThisYear(platform::Date date, platform::Date now)
{
    const auto calendar = platform::Calendar::current();
    return calendar.components(date).year == calendar.components(now).year;
}

platform::DateComponents deltaWithNow(platform::Date date, platform::Date now)
{
    return platform::Calendar::current().difference(date, now);
}

std::string getNowTimeStamp(platform::Date now)
{
    // A formatter of its own, because the locale is changed on it; one from the cache would pass
    // that locale on to later users of the pattern.
    platform::DateFormatter formatter("yyyy-MM-dd HH:mm:ss.SSS Z");
    formatter.setLocale(platform::Locale("zh-Hant"));
    // Writing and reading back drops what the pattern does not hold, which is everything finer
    // than a millisecond. If the reading fails, now is used uncut.
    const auto cut = formatter.date(formatter.string(now)).value_or(now);
    char text[64];
    // %f writes a large number without an exponent but with six decimals, which are then cut off:
    // "1500.000000" becomes "1500".
    std::snprintf(text, sizeof text, "%f", cut.secondsSince1970 * 1000);
    const std::string fixed = text;
    return fixed.substr(0, fixed.find('.'));
}

// Goes by elapsed seconds, not by calendar day: a moment 25 hours old is "昨天" whatever the hour,
// and one 23 hours old is "23小时前" even if it fell on the previous date.
std::string getUTCFormateDate(std::string_view timestamp, platform::Date now)
{
    const auto moment = momentOf(timestamp);
    // Far-off moments ("1e300") are beyond every row below; clamped, they stay so without an
    // out-of-range conversion.
    constexpr double kBeyondEveryRow = 1e12;
    const auto d = static_cast<long long>(std::clamp(std::trunc(now.timeIntervalSince(moment)), -kBeyondEveryRow, kBeyondEveryRow));
    // A moment up to a day ahead is the server's clock running before the phone's: "刚刚", never
    // a negative count of minutes or hours ago.
    if (d >= -86399 && d <= 59)
        return "刚刚";
    // Integer division rounds down, so 119 seconds still give "1分钟前", and below 7199 seconds give
    // "1小时前".
    if (d >= 60 && d <= 3599)
        return withUnit(d / 60, "分钟前");
    if (d >= 3600 && d <= 86399)
        return withUnit(d / 3600, "小时前");
    if (d >= 86400 && d <= 172799)
        return "昨天";
    if (d >= 172800 && d <= 259199)
        return "2天前";
    // Reached from three days back, and for moments a day or more ahead. The single d leaves the
    // day unpadded: 5 March is "03月5日".
    return format(moment, isThisYear(moment, now) ? "MM月d日" : "yyyy年MM月d日");
}

std::string getUTCFormateDateJustTime(std::string_view timestamp, platform::Date now)
{
    const auto moment = momentOf(timestamp);
    // The calendar day counts here, not the age: 23:00 seen at 01:00 the next morning is shown
    // with its date.
    if (isToday(moment, now))
        return format(moment, "HH:mm");
    return format(moment, isThisYear(moment, now) ? "MM月dd日 HH:mm" : "yyyy年MM月d日 HH:mm");
}

std::string getYMDFromTimestamp(std::string_view timestamp, bool isShowYear, platform::Date now)
{
    const auto moment = momentOf(timestamp);
    // The flag forces the year in; without it the year appears only when it differs from that of
    // now.
    if (isShowYear)
        return format(moment, "yyyy-MM-dd");
    return format(moment, isThisYear(moment, now) ? "MM月d日" : "yyyy年MM月d日");
}

std::optional<std::string> getContactFormatTime(std::string_view day, platform::Date now)
{
    const auto date = platform::DateFormatter("yyyy-MM-dd").date(day);
    if (!date)
        return std::nullopt;
    // The year is tested first, so 31 December seen on 1 January gets the full date and not "昨天".
    if (!isThisYear(*date, now))
        return format(*date, "yyyy年MM月dd日");
    if (isToday(*date, now))
        return "今天";
    if (isYesterday(*date, now))
        return "昨天";
    return format(*date, "MM月dd日");
}

std::string getFormatTime(std::string_view timestamp, platform::Date now)
{
    platform::DateFormatter seconds("yyyy-MM-dd HH:mm:ss Z");
    const auto raw = momentOf(timestamp);
    // The round trip through a pattern without fractions cuts the moment to whole seconds before
    // the difference is taken; if it fails, the uncut moment serves.
    const auto moment = seconds.date(seconds.string(raw)).value_or(raw);
    // As in getContactFormatTime, the year test goes before today and yesterday, so even a moment
    // minutes old is written as a full date just after New Year.
    if (!isThisYear(moment, now))
        return format(moment, "yyyy年MM月dd日");
    if (isToday(moment, now)) {
        const auto delta = deltaWithNow(moment, now);
        if (delta.hour >= 1)
            return withUnit(delta.hour, "小时前");
        // One full minute is still "刚刚": 119 seconds make minute 1, and only 120 give "2分钟前".
        if (delta.minute > 1)
            return withUnit(delta.minute, "分钟前");
        return "刚刚";
    }
    if (isYesterday(moment, now))
        return "昨天";
    return format(moment, "MM月dd日");
}

std::optional<std::string> formatterDate1(std::string_view day)
{
    const auto date = platform::DateFormatter("yyyy-MM-dd").date(day);
    if (!date)
        return std::nullopt;
    // Built here and not taken from format, whose cached formatter for this same pattern must keep
    // the device's locale.
    platform::DateFormatter out("MM月dd日");
    out.setLocale(platform::Locale("zh-hans"));
    return out.string(*date);
}

std::optional<std::string> formatterDate2(std::string_view day)
{
    const auto date = platform::DateFormatter("yyyy年MM月dd日").date(day);
    if (!date)
        return std::nullopt;
    // Example: "2024年03月05日" becomes "20240305".
    return format(*date, "yyyyMMdd");
}

std::optional<platform::Date> formatterDateString(std::string_view text)
{
    // The first pattern that reads the text wins, so this order decides for a text that more than
    // one would accept.
    for (const char* pattern : {"yyyyMMdd", "yyyy-MM-dd", "yyyy-MM-dd HH:mm:ss"}) {
        if (auto date = platform::DateFormatter(pattern).date(text))
            return date;
    }
    return std::nullopt;
}

}
