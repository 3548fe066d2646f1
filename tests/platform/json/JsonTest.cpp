/*
 * Checks that JSON text is parsed, refused and written back as expected. Each test drives parse,
 * parseOrdered or dump directly and shares nothing with the others. A refusal must both yield no
 * value and fill the error text.
 */
#include "platform/json/Json.h"

#include <gtest/gtest.h>

using platform::Json;
using namespace platform::json;

TEST(Json, MalformedTextFailsClearly)
{
    // 100000 open brackets with no close, far past the nesting limit. It must come back as an
    // ordinary refusal. The failure messages are cut to 20 characters because of this input.
    const std::string deep(100000, '[');
    for (const std::string& text : {std::string(), std::string("{"), std::string(R"({"a":})"), std::string("[1,]"),
                                    std::string("<html></html>"), std::string("\"\xff\""), std::string("{} {}"), deep}) {
        std::string error;
        EXPECT_FALSE(parse(text, &error)) << text.substr(0, 20);
        EXPECT_FALSE(error.empty()) << text.substr(0, 20);
    }
}

TEST(Json, TopLevelFragmentsAndTextInTextsParse)
{
    EXPECT_EQ(parse("12"), Json(12));
    EXPECT_EQ(parse(R"("a")"), Json("a"));
    // The inner text holds unbalanced brackets and a quote, which must stay plain characters of
    // the value.
    EXPECT_EQ(parse(R"({"s":"[{\"x"})").value()["s"], "[{\"x");
}

TEST(Json, OrderedObjectsKeepTheirMemberOrder)
{
    const auto value = parseOrdered(R"({"z":1,"a":2,"m":3})");
    ASSERT_TRUE(value);
    EXPECT_EQ(dump(*value), R"({"z":1,"a":2,"m":3})");
}

TEST(Json, ParsedObjectsAreKeyedForLookUp)
{
    const auto value = parse(R"({"z":1,"a":2,"m":3})");
    ASSERT_TRUE(value);
    // Members come back sorted by name, unlike with parseOrdered above, so dump cannot reproduce
    // the source order here.
    EXPECT_EQ(dump(*value), R"({"a":2,"m":3,"z":1})");
    EXPECT_EQ(value->at("z"), 1);
}

TEST(Json, PrettyAndCompactCarryTheSameValue)
{
    const Json value = {{"name", "小明"}, {"list", {1, 2}}};
    EXPECT_EQ(dump(value), R"({"name":"小明","list":[1,2]})");
    EXPECT_EQ(dump(value, Style::Pretty), "{\n  \"name\": \"小明\",\n  \"list\": [\n    1,\n    2\n  ]\n}");
    EXPECT_EQ(parse(dump(value, Style::Pretty)), value);
}

TEST(Json, InvalidUtf8IsReplacedWhenWritten)
{
    EXPECT_EQ(dump(Json("a\xff")), "\"a\xEF\xBF\xBD\"");
}

TEST(Json, NestingIsTakenUpToTheLimitAndRefusedOneLevelBeyond)
{
    struct Case {
        const char* name;
        char open;
        char close;
    };
    const Case cases[] = {{"lists", '[', ']'}, {"objects", '{', '}'}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every object level but the innermost needs a member to hold the next one: depth 3 gives
        // {"k":{"k":{}}}, while lists give [[[]]].
        auto nested = [&](int depth) {
            std::string text;
            for (int i = 0; i < depth; ++i)
                text += i + 1 < depth && c.open == '{' ? std::string("{\"k\":") : std::string(1, c.open);
            for (int i = 0; i < depth; ++i)
                text += c.close;
            return text;
        };
        EXPECT_TRUE(parse(nested(kMaxDepth)));
        std::string error;
        EXPECT_FALSE(parse(nested(kMaxDepth + 1), &error));
        EXPECT_FALSE(error.empty());
    }
    // Brackets inside texts, escaped quotes among them, do not count.
    EXPECT_TRUE(parse("[\"\\\"" + std::string(2 * kMaxDepth, '{') + "\"]"));
    EXPECT_TRUE(parse("[\"" + std::string(2 * kMaxDepth, '[') + "\"]"));
}
