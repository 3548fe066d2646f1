#include "contacts/teachers/DialablePhone.h"

#include "platform/foundation/CompatibilityForm.h"

#include <algorithm>

namespace vq {

namespace {

bool startsWithAsciiCaseless(const std::string& text, const std::string& prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c + 32);
        if (c != prefix[i])
            return false;
    }
    return true;
}

std::string trimmed(const std::string& text)
{
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}

std::optional<std::string> dialablePhone(const std::string& phone)
{
    std::string number = trimmed(platform::text::compatibilityForm(phone));
    if (startsWithAsciiCaseless(number, "tel:")) {
        number = number.substr(4);
        if (number.rfind("//", 0) == 0)
            number = number.substr(2);
        number = trimmed(number);
    }
    const bool hasDigit = std::any_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; });
    const bool onlyPhoneSigns = std::all_of(number.begin(), number.end(), [](char c) {
        return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == ' ' || c == '(' || c == ')';
    });
    if (!hasDigit || !onlyPhoneSigns)
        return std::nullopt;
    return number;
}

}
