#include "platform/json/JsonMapper.h"

#include <algorithm>
#include <cctype>

namespace platform::json::detail {

namespace {

std::string_view trimmed(std::string_view text)
{
    auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

}

namespace {

template <class J>
std::string numberTextOf(const J& number)
{
    if (number.is_number_unsigned())
        return std::to_string(number.template get<std::uint64_t>());
    if (number.is_number_integer())
        return std::to_string(number.template get<std::int64_t>());
    const double value = number.template get<double>();
    // Whole numbers as integers, as the phone printed them ("12", "10000000000000000").
    if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e17)
        return std::to_string(static_cast<long long>(value));
    char buffer[32];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (error != std::errc())
        return {};
    return std::string(buffer, end);
}

}

std::string numberText(const Json& number)
{
    return numberTextOf(number);
}

std::string numberText(const ParsedJson& number)
{
    return numberTextOf(number);
}

std::optional<double> numberFromText(std::string_view text)
{
    text = trimmed(text);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    if (text.empty())
        return std::nullopt;
    double number = 0;
    auto [stop, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc() || stop != text.data() + text.size() || !std::isfinite(number))
        return std::nullopt;
    return number;
}

std::optional<bool> booleanFromText(std::string_view text)
{
    text = trimmed(text);
    if (equalsIgnoringCase(text, "true") || equalsIgnoringCase(text, "yes"))
        return true;
    if (equalsIgnoringCase(text, "false") || equalsIgnoringCase(text, "no"))
        return false;
    if (auto number = numberFromText(text))
        return *number != 0;
    return std::nullopt;
}

}
