/*
 * Covers Value, the variant type behind property lists: its binary and XML forms, its lenient
 * accessors, equality and its one-line description. One sample holding every kind goes through
 * both encodings, and the XML test first takes out what that form cannot carry. Other tests feed
 * damaged, too deeply nested or hand-built input to fromPropertyList, which must answer with no
 * value instead of crashing.
 */
#include "platform/foundation/Value.h"

#include <gtest/gtest.h>

#include <limits>

using platform::Bytes;
using platform::Date;
using platform::Value;

namespace {

// Besides one entry per kind, the sample holds edge values: a number too large for 32 bits, the
// largest 64-bit integer, which a double cannot hold exactly, empty containers and text outside
// ASCII. The root starts as null and becomes a dictionary at its first set, just as the list
// becomes an array at its first append.
Value everyKind()
{
    Value root;
    root.set("null", Value());
    root.set("yes", true);
    root.set("no", false);
    root.set("int", 42);
    root.set("negative", std::int64_t{-9000000000});
    root.set("max", std::numeric_limits<std::int64_t>::max());
    root.set("real", 2.5);
    root.set("text", "幼儿园 kindergarten\n");
    root.set("empty", "");
    root.set("data", Value(Bytes{0, 1, 2, 255}));
    root.set("date", Date{1765612800.25});
    root.set("oldDate", Date{86400});
    Value list;
    list.append(1);
    list.append("two");
    list.append(Value());
    list.append(Value(Value::Dictionary{{"k", Value("v")}}));
    root.set("list", list);
    root.set("emptyList", Value(Value::Array{}));
    root.set("emptyDictionary", Value(Value::Dictionary{}));
    return root;
}

}

TEST(Value, BinaryPropertyListKeepsEveryKind)
{
    Value original = everyKind();
    auto decoded = Value::fromPropertyList(original.toBinary());
    ASSERT_TRUE(decoded);
    EXPECT_EQ(*decoded, original);
    EXPECT_TRUE((*decoded)["date"].isDate());
    EXPECT_TRUE((*decoded)["null"].isNull());
    EXPECT_TRUE((*decoded)["list"][2].isNull());
}

TEST(Value, XmlPropertyListKeepsEverythingButNullAndSubSecondDates)
{
    Value original = everyKind();
    original.remove("null");
    // The list goes too, because one of its items is null.
    original.remove("list");
    // A whole second replaces the quarter-second date, since the XML form would drop the fraction
    // and the comparison would fail.
    original.set("date", Date{1765612800});
    original.set("oldDate", Date{86400});
    auto decoded = Value::fromPropertyList(original.toXml());
    ASSERT_TRUE(decoded);
    EXPECT_EQ(*decoded, original);
}

TEST(Value, BytesThatAreNotAPropertyListDoNotDecode)
{
    // Lengths are given where the bytes are not plain text: 8 for the header, 3 control bytes and
    // 7 letters make the 18. The last input is 64 zero bytes.
    for (std::string bytes : {std::string(), std::string("garbage"), std::string("<?xml version=\"1.0\"?><plist><dict><key>a"),
             std::string("bplist00\x01\x02\x03garbage", 18), std::string(64, '\0')})
        EXPECT_FALSE(Value::fromPropertyList(bytes)) << bytes;
    // A null root has no binary form, and the empty string it gives is itself among the inputs
    // refused above.
    EXPECT_EQ(Value().toBinary(), "");
}

TEST(Value, AccessorsFallBackForOtherKinds)
{
    struct Case {
        Value value;
        bool asBool;
        std::int64_t asInt;
        std::string asText;
    };
    // Text is read as a number from its leading part: " 42abc" skips the space and stops at the
    // letter, giving 42, while "YES" has no digits and gives 0 though it counts as true. Reals are
    // cut towards zero, so 1.5 gives 1, and a number of twenty nines is held at the 64-bit
    // maximum. Dates and arrays fall back to false, 0 and empty text.
    const Case cases[] = {
        {Value(), false, 0, ""},
        {Value(true), true, 1, "1"},
        {Value(0), false, 0, "0"},
        {Value(12), true, 12, "12"},
        {Value(12.0), true, 12, "12"},
        {Value(1.5), true, 1, "1.5"},
        {Value("YES"), true, 0, "YES"},
        {Value(" 42abc"), true, 42, " 42abc"},
        {Value("0"), false, 0, "0"},
        {Value("-3"), true, -3, "-3"},
        {Value("99999999999999999999"), true, std::numeric_limits<std::int64_t>::max(), "99999999999999999999"},
        {Value(Date{5}), false, 0, ""},
        {Value(Value::Array{Value(1)}), false, 0, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.value.asBool(), c.asBool) << c.value.asText();
        EXPECT_EQ(c.value.asInt(), c.asInt) << c.value.asText();
        EXPECT_EQ(c.value.asText(), c.asText);
    }
    // Converting a double this large directly to an integer is undefined in C++, so the accessor
    // has to clamp first.
    EXPECT_EQ(Value(1e300).asInt(), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(Value("x").asText("fallback"), "x");
    EXPECT_EQ(Value().asText("fallback"), "fallback");
    EXPECT_FALSE(Value(5).asDate());
    // Looking into a value that is no container yields null, so lookups can be chained without
    // checking each step.
    EXPECT_TRUE(Value(5)["key"].isNull());
    EXPECT_TRUE(Value(5)[std::size_t{3}].isNull());
    EXPECT_TRUE(Value("text").asDictionary().empty());
}

TEST(Value, EqualityComparesNumbersByValueButNotWithBooleans)
{
    EXPECT_EQ(Value(1), Value(1.0));
    EXPECT_NE(Value(1), Value(true));
    EXPECT_NE(Value("1"), Value(1));
    EXPECT_NE(Value(Date{1}), Value(1.0));
    EXPECT_EQ(Value(), Value(nullptr));
}

// Only a null value turns into a container when set or appended to; text has to keep its contents.
TEST(Value, SettingOnAValueOfAnotherKindDoesNothing)
{
    Value text("text");
    text.set("key", 1);
    text.append(2);
    EXPECT_EQ(text, Value("text"));
}

TEST(Value, NestingBeyondTheLimitDoesNotDecode)
{
    // Opens the given number of arrays inside one another and closes them again. The limit itself
    // must decode and two beyond it must not. With 100000 levels, a decoder that recursed without
    // a limit could run out of stack.
    auto nested = [](int depth) {
        std::string xml = "<?xml version=\"1.0\"?><plist version=\"1.0\">";
        for (int i = 0; i < depth; ++i)
            xml += "<array>";
        for (int i = 0; i < depth; ++i)
            xml += "</array>";
        return xml + "</plist>";
    };
    EXPECT_TRUE(Value::fromPropertyList(nested(Value::kMaxDepth)));
    EXPECT_FALSE(Value::fromPropertyList(nested(Value::kMaxDepth + 2)));
    EXPECT_FALSE(Value::fromPropertyList(nested(100000)));
}

// A one-member dictionary as a binary property list: the key and the value are UTF-16 texts of
// two characters each.
static std::string binaryDictionary(char16_t keySecond, char16_t valueSecond)
{
    std::string bytes = "bplist00";
    bytes += std::string("\xD1\x01\x02", 3);
    // The explicit length keeps the zero byte that would otherwise end the literal. The second
    // character follows with its high byte first, so 'b' becomes 00 62.
    bytes += std::string("\x62\x00\x61", 3) + static_cast<char>(keySecond >> 8) + static_cast<char>(keySecond & 0xFF);
    bytes += std::string("\x62\x00\x76", 3) + static_cast<char>(valueSecond >> 8) + static_cast<char>(valueSecond & 0xFF);
    // Where the three objects start: the dictionary at 8, after the header, the key 3 bytes later
    // at 11 and the value 5 bytes later at 16. Both texts take 5 bytes whatever their characters,
    // so these offsets hold for every call.
    bytes += std::string("\x08\x0B\x10", 3);
    bytes += std::string(6, '\0') + "\x01\x01";
    // Three eight-byte numbers, high byte first: 3 objects, the root at index 0 and the offset
    // table at 21, which is 16 plus the 5 bytes of the value.
    bytes += std::string(7, '\0') + "\x03" + std::string(8, '\0') + std::string(7, '\0') + "\x15";
    return bytes;
}

TEST(Value, BinaryTextsHoldingAZeroCharacterDoNotDecodeRatherThanAbort)
{
    // Shows that the hand-built bytes are a valid list, so the two refusals below can only be due
    // to the zero character.
    const auto plain = Value::fromPropertyList(binaryDictionary(u'b', u'w'));
    ASSERT_TRUE(plain);
    EXPECT_EQ((*plain)["ab"].asText(), "vw");
    EXPECT_FALSE(Value::fromPropertyList(binaryDictionary(u'\0', u'w')));
    EXPECT_FALSE(Value::fromPropertyList(binaryDictionary(u'b', u'\0')));
}

TEST(Value, DescriptionIsOneCompactLine)
{
    Value value(Value::Dictionary{{"a", Value(Value::Array{Value(1), Value(1.5), Value()})}, {"b", Value("t")},
        {"c", Value(Bytes{1, 2})}, {"d", Value(Date{2.5})}, {"e", Value(false)}});
    EXPECT_EQ(value.description(), R"({"a": [1, 1.5, null], "b": "t", "c": <2 bytes>, "d": @2.5, "e": false})");
}
