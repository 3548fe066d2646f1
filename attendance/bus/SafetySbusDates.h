#pragma once

#include "platform/foundation/Date.h"
#include "platform/foundation/DateFormatter.h"

#include <optional>
#include <string>

namespace vq {

// The bus screen's date texts, all in China time. Each formatter is made once for the process.
class SafetySbusDates {
public:
    // "yyyy-MM-dd": request days, the chosen day, rest-day keys.
    static const platform::DateFormatter& niandateFormatter();
    // "yyyy-MM": the month key of the rest-day request.
    static const platform::DateFormatter& hhdateFormatter();
    // "M月d日": the timeline's date label.
    static const platform::DateFormatter& yyMMdateFormatter();

    static std::string todayText();
    static std::string dayText(platform::Date);
    // "M月d日" of a "yyyy-MM-dd" text; empty when the text is no day.
    static std::string labelOfDay(const std::string& day);
    // The day's "yyyy-MM-dd" read as midnight UTC, which is how days are compared.
    static std::optional<platform::Date> midnightUtc(const std::string& day);
    // True when the day comes after today (an unreadable day counts as after).
    static bool isAfterToday(const std::string& day);
};

}
