#pragma once

#include "platform/foundation/Calendar.h"
#include "platform/foundation/Date.h"

#include <optional>
#include <string>
#include <string_view>

// The date texts of posts, comments, homework, mailbox posts and contact-book headers. Server
// times are epoch milliseconds as decimal text; a text that is no number counts as 1970. Every
// function takes "now" so that screens and tests agree on it; calendar work uses the device's
// zone and calendar at each call.
namespace vq {

// Within a day of now and on the same day of the month.
bool isToday(platform::Date date, platform::Date now = platform::Date::now());
// A day later it would be "today".
bool isYesterday(platform::Date date, platform::Date now = platform::Date::now());
bool isThisYear(platform::Date date, platform::Date now = platform::Date::now());
// Calendar difference from the date to now in years, months, days, hours, minutes and seconds.
platform::DateComponents deltaWithNow(platform::Date date, platform::Date now = platform::Date::now());

// Now as whole milliseconds since 1970, digits only.
std::string getNowTimeStamp(platform::Date now = platform::Date::now());
// "刚刚", "5分钟前", "3小时前", "昨天", "2天前" or the date, by elapsed seconds.
std::string getUTCFormateDate(std::string_view timestamp, platform::Date now = platform::Date::now());
// "HH:mm" today, "MM月dd日 HH:mm" this year, else "yyyy年MM月d日 HH:mm".
std::string getUTCFormateDateJustTime(std::string_view timestamp, platform::Date now = platform::Date::now());
// "yyyy-MM-dd" with the year flag; else "MM月d日" this year, "yyyy年MM月d日" otherwise.
std::string getYMDFromTimestamp(std::string_view timestamp, bool isShowYear, platform::Date now = platform::Date::now());
// A "yyyy-MM-dd" day as "今天", "昨天", "MM月dd日" or "yyyy年MM月dd日"; absent when it does not read.
std::optional<std::string> getContactFormatTime(std::string_view day, platform::Date now = platform::Date::now());
// "%ld小时前", "%ld分钟前", "刚刚", "昨天", "MM月dd日" or "yyyy年MM月dd日" by calendar difference.
std::string getFormatTime(std::string_view timestamp, platform::Date now = platform::Date::now());
// "yyyy-MM-dd" to "MM月dd日"; absent when it does not read.
std::optional<std::string> formatterDate1(std::string_view day);
// "yyyy年MM月dd日" to "yyyyMMdd"; absent when it does not read.
std::optional<std::string> formatterDate2(std::string_view day);
// The first of "yyyyMMdd", "yyyy-MM-dd", "yyyy-MM-dd HH:mm:ss" that reads the text.
std::optional<platform::Date> formatterDateString(std::string_view text);

}
