// Bad payloads in the push channel's answer, through the real long poll from the stand-in to the
// message store: each is dropped alone with one log line, whatever its fault, and the bus message
// beside it is stored; the answer is never thrown away whole.
#include "tests/support/PushAnswerFixture.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace pushanswerfaults {

struct BadPayload {
    std::string name;
    // The element of "payloads" as it stands in the answer's JSON.
    std::string element;
    // The reason its log line gives.
    std::string why;
};

std::ostream& operator<<(std::ostream& out, const BadPayload& fault)
{
    return out << fault.name;
}

std::string nested(int depth)
{
    return std::string(static_cast<std::size_t>(depth), '[') + std::string(static_cast<std::size_t>(depth), ']');
}

class PushAnswerFaultTest : public vqtest::PushAnswerTest, public ::testing::WithParamInterface<BadPayload> {};

TEST_P(PushAnswerFaultTest, DropsOnlyTheBadPayload)
{
    const std::string bus = R"("{\"service_type\":\"7\",\"operate_type\":\"1\",\"item_id\":\"bus-1\",\"summary_content\":\"王小明已下车\"}")";
    const std::string notice = R"("{\"service_type\":\"4\",\"operate_type\":\"1\",\"item_id\":\"n-1\"}")";
    answerOnce("{\"payloads\":[" + bus + "," + GetParam().element + "," + notice + "]}");
    ASSERT_TRUE(loop().runUntil([&] { return stored("7") == 1 && stored("4") == 1; }));
    loop().runUntilIdle();
    EXPECT_EQ(stored("7"), 1u);
    EXPECT_EQ(stored("4"), 1u) << "the payload after the bad one is kept too";
    EXPECT_EQ(linesWith("push: dropped"), 1u);
    EXPECT_EQ(linesWith("push: dropped a malformed payload (" + GetParam().why + ")"), 1u);
    EXPECT_EQ(linesWith("malformed answer"), 0u);
}

INSTANTIATE_TEST_SUITE_P(Faults, PushAnswerFaultTest,
    ::testing::Values(
        BadPayload{"RawInvalidUtf8", "\"{\\\"service_type\\\":\\\"4\\\",\\\"summary_content\\\":\\\"\xff\xfe\\\"}\"", "not UTF-8 text"},
        BadPayload{"EscapedLoneHighSurrogate", R"("{\"service_type\":\"4\",\"summary_content\":\"\ud800\"}")", "not JSON text"},
        BadPayload{"EscapedLoneLowSurrogate", R"("\udc00 alone")", "not JSON text"},
        BadPayload{"SurrogatesReversed", R"("\udc00\ud800")", "not JSON text"},
        BadPayload{"UnknownEscape", R"("{\"service_type\":\"4\"}\x")", "not JSON text"},
        BadPayload{"ShortUnicodeEscape", R"("\u12")", "not JSON text"},
        BadPayload{"ControlCharacterInText", "\"a\tb\"", "not JSON text"},
        BadPayload{"Number", "42", "not text"},
        BadPayload{"Boolean", "true", "not text"},
        BadPayload{"Null", "null", "not text"},
        BadPayload{"Object", R"({"service_type":"4","operate_type":"1"})", "not text"},
        BadPayload{"NestedTooDeep", nested(600), "not text"},
        BadPayload{"TextBesideNestingTooDeep", "[\"x\"," + nested(600) + "]", "not text"}),
    [](const auto& testInfo) { return testInfo.param.name; });

}
