#include "contacts/teachers/DialablePhone.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// Teacher numbers as a broken or hostile server may send them: only a phone number becomes a
// "tel://" link, in plain digits.
TEST(PhoneNumberFaults, OnlyPhoneNumbersAreDialledAndInPlainForm)
{
    struct Row {
        std::string phone;
        std::optional<std::string> dialled;
    };
    const std::vector<Row> rows{
        {"\uFF11\uFF13\uFF19\uFF10\uFF10\uFF10\uFF10\uFF10\uFF10\uFF10\uFF10", "13900000000"},
        {"\uFF0B86\u3000\uFF08139\uFF09\uFF0D0000", "+86 (139)-0000"},
        {"\uFF54\uFF45\uFF4C\uFF1A13900000000", "13900000000"},
        {"tel:13900000000", "13900000000"},
        {"Tel://13900000000", "13900000000"},
        {"tel:tel:13900000000", std::nullopt},
        {"tel://evil.example/x", std::nullopt},
        {"13900000000?call=1", std::nullopt},
        {"139\n0000", std::nullopt},
        {std::string("139\0" "0000", 8), std::nullopt},
        {"\xEF\xBC", std::nullopt},
        {"\xEF\xBC\x9A" "139", std::nullopt},
        {"+-()", std::nullopt},
        {"\u3000", std::nullopt},
        {std::string(4096, '1'), std::string(4096, '1')},
    };
    for (const auto& row : rows)
        EXPECT_EQ(vq::dialablePhone(row.phone), row.dialled) << row.phone;
}

}
