/*
 * Formats and reads dates with an ICU formatter that prepared() builds on demand and keeps until
 * the pattern, zone or locale changes. The setters only store values; the next use notices the
 * difference. One mutex covers the settings and the kept formatter, and is held for the whole of
 * each call because formatting and parsing change ICU's state.
 */
#include "platform/foundation/DateFormatter.h"

#include "platform/foundation/IcuSupport.h"

#include <unicode/dtfmtsym.h>
#include <unicode/gregocal.h>
#include <unicode/smpdtfmt.h>

namespace platform {

DateFormatter::DateFormatter(std::string dateFormat)
    : m_dateFormat(std::move(dateFormat))
{
}

DateFormatter::DateFormatter(std::string dateFormat, TimeZone zone)
    : m_dateFormat(std::move(dateFormat))
    , m_zone(std::move(zone))
{
}

// Defined here, where SimpleDateFormat is a complete type; the header only declares it, and
// unique_ptr needs the full type to delete it.
DateFormatter::~DateFormatter() = default;

std::string DateFormatter::dateFormat() const
{
    std::lock_guard lock(m_mutex);
    return m_dateFormat;
}

void DateFormatter::setDateFormat(std::string dateFormat)
{
    std::lock_guard lock(m_mutex);
    m_dateFormat = std::move(dateFormat);
}

TimeZone DateFormatter::timeZone() const
{
    std::lock_guard lock(m_mutex);
    return m_zone.value_or(TimeZone::device());
}

void DateFormatter::setTimeZone(std::optional<TimeZone> zone)
{
    std::lock_guard lock(m_mutex);
    m_zone = std::move(zone);
}

Locale DateFormatter::locale() const
{
    std::lock_guard lock(m_mutex);
    return m_locale.value_or(Locale::current());
}

void DateFormatter::setLocale(std::optional<Locale> locale)
{
    std::lock_guard lock(m_mutex);
    m_locale = std::move(locale);
}

std::string DateFormatter::string(Date date) const
{
    std::lock_guard lock(m_mutex);
    auto* format = prepared();
    if (!format)
        return {};
    icu::UnicodeString text;
    format->format(icusupport::toIcuDate(date.secondsSince1970), text);
    return icusupport::toUtf8(text);
}

std::optional<Date> DateFormatter::date(std::string_view text) const
{
    std::lock_guard lock(m_mutex);
    auto* format = prepared();
    if (!format)
        return std::nullopt;
    const icu::UnicodeString input = icusupport::toUnicode(text);
    // The formatter reads numbers leniently; the calendar it reads into refuses days that do
    // not exist instead of rolling them over.
    std::unique_ptr<icu::Calendar> strict(format->getCalendar()->clone());
    strict->setLenient(false);
    // Without this the clone's own time would fill the fields the pattern lacks.
    strict->clear();
    icu::ParsePosition position(0);
    format->parse(input, *strict, position);
    // Parsing stops quietly at text it does not need: "2024-03-01x" with "yyyy-MM-dd" ends at
    // index 10 of 11 and is refused.
    if (position.getErrorIndex() >= 0 || position.getIndex() != input.length())
        return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    // The strict calendar checks its fields only when asked for the time, so 2023-02-29 gets
    // through the parse and fails here.
    const UDate when = strict->getTime(status);
    if (U_FAILURE(status))
        return std::nullopt;
    return Date{icusupport::fromIcuDate(when)};
}

std::vector<std::string> DateFormatter::weekdaySymbols(SymbolWidth width) const
{
    std::lock_guard lock(m_mutex);
    auto* format = prepared();
    if (!format)
        return {};
    const auto icuWidth = width == SymbolWidth::veryShort ? icu::DateFormatSymbols::NARROW
        : width == SymbolWidth::shorter                   ? icu::DateFormatSymbols::ABBREVIATED
                                                          : icu::DateFormatSymbols::WIDE;
    int32_t count = 0;
    const icu::UnicodeString* names =
        format->getDateFormatSymbols()->getWeekdays(count, icu::DateFormatSymbols::STANDALONE, icuWidth);
    std::vector<std::string> out;
    // ICU's list starts with an empty entry so that index 1 is Sunday.
    for (int32_t i = UCAL_SUNDAY; i < count && i <= UCAL_SATURDAY; ++i)
        out.push_back(icusupport::toUtf8(names[i]));
    return out;
}

// Call with m_mutex held. The pointer belongs to m_format and is good only until a later call
// rebuilds it.
icu::SimpleDateFormat* DateFormatter::prepared() const
{
    const TimeZone zone = m_zone.value_or(TimeZone::device());
    const Locale locale = m_locale.value_or(Locale::current());
    // The key uses the zone and locale in force now, so a change of the device's settings also
    // leads to a rebuild.
    std::string key = m_dateFormat;
    key += '\n';
    key += zone.identifier();
    key += '\n';
    key += locale.identifier();
    if (key == m_preparedFor)
        return m_format.get();

    // Recorded before the build, so a pattern that fails is remembered as null and not tried again
    // until the key changes.
    m_preparedFor = std::move(key);
    m_format.reset();
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale icuLocale = icusupport::toIcu(locale);
    auto format = std::make_unique<icu::SimpleDateFormat>(icusupport::toUnicode(m_dateFormat), icuLocale, status);
    if (U_FAILURE(status))
        return nullptr;
    // The formatter takes ownership of the calendar. It is set explicitly because a locale may
    // bring another one, such as the Buddhist calendar for Thailand.
    format->adoptCalendar(new icu::GregorianCalendar(zone.icuZone(), icuLocale, status));
    // Must follow adoptCalendar, as leniency is also set on the calendar held at that time.
    format->setLenient(true);
    // Blanks and separators must match the pattern; only the digit counts are free.
    format->setBooleanAttribute(UDAT_PARSE_PARTIAL_LITERAL_MATCH, false, status);
    format->setBooleanAttribute(UDAT_PARSE_MULTIPLE_PATTERNS_FOR_MATCH, false, status);
    if (U_FAILURE(status))
        return nullptr;
    m_format = std::move(format);
    return m_format.get();
}

}
