/*
 * Reads request parameters leniently: a missing or mistyped one gives none, an empty text or a
 * fallback instead of an error. textParameter rests on stringParameter, and pageSize on
 * wholeNumber, which caps large numbers while it reads them.
 */
#include "server/ParameterText.h"

#include "platform/foundation/Utf16.h"

#include <algorithm>

namespace vq::server {

std::optional<std::string> stringParameter(const std::optional<Json>& parameters, const char* name)
{
    if (!parameters || !parameters->is_object())
        return std::nullopt;
    const auto found = parameters->find(name);
    if (found == parameters->end() || !found->is_string())
        return std::nullopt;
    return found->get<std::string>();
}

std::string textParameter(const std::optional<Json>& parameters, const char* name)
{
    return stringParameter(parameters, name).value_or(std::string());
}

bool fitsParameter(const Json& parameters, const char* name, std::size_t characters)
{
    if (!parameters.is_object())
        return true;
    const auto found = parameters.find(name);
    if (found == parameters.end() || !found->is_string())
        return true;
    // For a limit of 10, a text of 10 bytes passes and one of 41 fails without counting; between
    // them the units are counted. A UTF-16 unit takes at most three bytes of valid UTF-8, so the
    // shortcuts do not change the answer.
    const auto& text = found->get_ref<const std::string&>();
    // Each character takes a byte at least: a longer text is refused without counting.
    return text.size() <= characters || (text.size() <= characters * 4 && platform::utf16::length(text) <= characters);
}

std::optional<std::int64_t> wholeNumber(const std::string& text, std::int64_t most)
{
    if (text.empty())
        return std::nullopt;
    std::int64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        // The bound is tested before multiplying, so the sum cannot overflow. With "250" and a
        // bound of 100, value goes 2, 25 and then, as 25 is over 10, to 100. Reading goes on after
        // that, so "999x" still gives none.
        const int digit = c - '0';
        // A bound below the digit itself is passed by the digit alone.
        value = (most < digit || value > (most - digit) / 10) ? most : value * 10 + digit;
    }
    return value;
}

std::size_t pageSize(const std::optional<std::string>& text, std::size_t fallback, std::size_t most)
{
    const auto asked = text ? wholeNumber(*text, static_cast<std::int64_t>(most)) : std::nullopt;
    // The fallback is held to the maximum too: with a fallback of 20 and a maximum of 10, an
    // absent text gives 10.
    return asked && *asked > 0 ? static_cast<std::size_t>(*asked) : std::min(fallback, most);
}

}
