#include "contacts/teachers/DialablePhone.h"

#include <algorithm>
#include <array>
#include <utility>

namespace vq {

namespace {

// Full-width forms an input method puts into a number, and their plain ones.
constexpr std::array<std::pair<const char*, char>, 5> kFullWidthSigns{{
    {"\uFF0B", '+'}, {"\uFF0D", '-'}, {"\uFF08", '('}, {"\uFF09", ')'}, {"\u3000", ' '}}};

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

std::string plainForms(const std::string& phone)
{
    std::string plain;
    for (std::size_t i = 0; i < phone.size();) {
        // U+FF10 to U+FF19, the full-width digits: EF BC 90 to EF BC 99.
        if (phone.compare(i, 2, "\xEF\xBC") == 0 && i + 2 < phone.size()) {
            const auto last = static_cast<unsigned char>(phone[i + 2]);
            if (last >= 0x90 && last <= 0x99) {
                plain += static_cast<char>('0' + (last - 0x90));
                i += 3;
                continue;
            }
        }
        bool replaced = false;
        for (const auto& [wide, narrow] : kFullWidthSigns) {
            const std::string sign(wide);
            if (phone.compare(i, sign.size(), sign) == 0) {
                plain += narrow;
                i += sign.size();
                replaced = true;
                break;
            }
        }
        if (!replaced)
            plain += phone[i++];
    }
    return plain;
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
    std::string number = trimmed(plainForms(phone));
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
