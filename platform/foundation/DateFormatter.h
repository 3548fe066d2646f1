#pragma once

#include "platform/foundation/Date.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/TimeZone.h"

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <unicode/uversion.h>

U_NAMESPACE_BEGIN
class SimpleDateFormat;
U_NAMESPACE_END

namespace platform {

// Dates to text and back with a Unicode date pattern ("yyyy-MM-dd", "yyyy年M月d日", "EEEE",
// "yyyy-MM-dd HH:mm:ss.SSS Z") in the Gregorian calendar. Without a zone or locale of its own it
// uses the device's, read at each use. Thread-safe; not copyable (share one, as the screens do).
//
// Reading is strict about the text and the calendar: the whole text must match the pattern's
// literals, a day that does not exist (2023-02-29, month 13, hour 25) fails, but a number may
// have fewer digits than its field ("2024-3-1" reads with "yyyy-MM-dd"). Fields the pattern lacks
// take their value at 1970-01-01 00:00:00 in the formatter's zone.
class DateFormatter {
public:
    enum class SymbolWidth { veryShort, shorter, full };

    explicit DateFormatter(std::string dateFormat = {});
    DateFormatter(std::string dateFormat, TimeZone zone);
    ~DateFormatter();
    DateFormatter(const DateFormatter&) = delete;
    DateFormatter& operator=(const DateFormatter&) = delete;

    std::string dateFormat() const;
    void setDateFormat(std::string);
    TimeZone timeZone() const;
    // Absent: the device's zone at each use.
    void setTimeZone(std::optional<TimeZone>);
    Locale locale() const;
    // Absent: the device's locale at each use.
    void setLocale(std::optional<Locale>);

    // Letters that name no field write nothing. Empty text when ICU cannot build the formatter.
    std::string string(Date) const;
    // Absent when the text does not read as a date of the pattern.
    std::optional<Date> date(std::string_view text) const;

    // Stand-alone weekday names, Sunday first ("日"/"周日"/"星期日" in Chinese).
    std::vector<std::string> weekdaySymbols(SymbolWidth) const;

private:
    // The ICU formatter for the current settings; null when the pattern does not compile.
    icu::SimpleDateFormat* prepared() const;

    mutable std::mutex m_mutex;
    std::string m_dateFormat;
    std::optional<TimeZone> m_zone;
    std::optional<Locale> m_locale;
    mutable std::unique_ptr<icu::SimpleDateFormat> m_format;
    mutable std::string m_preparedFor;
};

}
