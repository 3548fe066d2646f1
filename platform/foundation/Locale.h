#pragma once

#include <optional>
#include <string>

namespace platform {

// A locale identifier ("zh_CN", "zh-Hant", "en_US_POSIX"). Date formatters and calendars take
// their language, weekday names and first weekday from it.
class Locale {
public:
    explicit Locale(std::string identifier) : m_identifier(std::move(identifier)) {}

    // The device's locale: "zh_CN" (the phones this client serves), unless set.
    static Locale current();
    // Process-wide; absent returns to "zh_CN". For tests.
    static void setCurrent(std::optional<Locale>);

    const std::string& identifier() const { return m_identifier; }

    bool operator==(const Locale&) const = default;

private:
    std::string m_identifier;
};

}
