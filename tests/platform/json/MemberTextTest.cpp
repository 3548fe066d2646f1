/*
 * Checks how a JSON value is turned into optional text, both as a member looked up by name and as
 * a value on its own. One table of cases runs through Json and ParsedJson alike, so the two types
 * cannot drift apart. Null, lists, objects and missing members give no text, which differs from
 * the empty text.
 */
#include "platform/json/JsonMapper.h"

#include <gtest/gtest.h>

using platform::Json;
using platform::ParsedJson;

namespace {

struct Case {
    const char* member; // the member's JSON text; nullptr leaves it out
    std::optional<std::string> text;
};

// Whole-number doubles lose their fraction (12.0 gives 12), but a quoted "12.0" is kept as
// written. The 64-bit extremes must keep their last digits, which a trip through double would
// lose.
const Case kCases[] = {
    {"12", "12"},
    {"-7", "-7"},
    {"12.0", "12"},
    {"12.5", "12.5"},
    {"0.1", "0.1"},
    {"-0.0", "0"},
    {"18446744073709551615", "18446744073709551615"},
    {"-9223372036854775808", "-9223372036854775808"},
    {"1e16", "10000000000000000"},
    {"true", "1"},
    {"false", "0"},
    {"\"\"", ""},
    {"\"12.0\"", "12.0"},
    {"\"李小明\"", "李小明"},
    {"null", std::nullopt},
    {nullptr, std::nullopt},
    {"[1,2]", std::nullopt},
    {"{\"a\":1}", std::nullopt},
};

template <class J>
J objectWith(const Case& c)
{
    // Wraps the case as {"v":12}, or as {} when the member is left out.
    return J::parse(c.member ? std::string(R"({"v":)") + c.member + "}" : std::string("{}"));
}

}

TEST(MemberText, FollowsTheMappersRuleForEveryType)
{
    for (const Case& c : kCases) {
        const std::string name = c.member ? c.member : "(missing)";
        EXPECT_EQ(platform::json::memberText(objectWith<Json>(c), "v"), c.text) << name;
        EXPECT_EQ(platform::json::memberText(objectWith<ParsedJson>(c), "v"), c.text) << name << " (parsed)";
    }
}

TEST(MemberText, AnythingButAnObjectHasNoMembers)
{
    // The last text has a "v" inside a list; the look-up must not reach into it.
    for (const char* text : {"12", "\"v\"", "null", "[{\"v\":1}]"}) {
        EXPECT_EQ(platform::json::memberText(Json::parse(text), "v"), std::nullopt) << text;
        EXPECT_EQ(platform::json::memberText(ParsedJson::parse(text), "v"), std::nullopt) << text;
    }
}

TEST(MemberText, AValueOnItsOwnReadsTheSame)
{
    EXPECT_EQ(platform::json::text(Json(12.0)), "12");
    EXPECT_EQ(platform::json::text(ParsedJson(2.5)), "2.5");
    EXPECT_EQ(platform::json::text(Json()), std::nullopt);
}
