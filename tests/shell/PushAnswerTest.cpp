#include "platform/devices/LongPollPushTransport.h"
#include "platform/json/Json.h"
#include "tests/support/PushAnswerFixture.h"

#include <gtest/gtest.h>

#include <string>

using platform::Json;
using platform::LongPollPushTransport;

namespace {

using PushAnswer = vqtest::PushAnswerTest;
constexpr const char* kChannel = vqtest::kPushChannel;

// A payload of invalid UTF-8 drops itself alone: the bus message beside it is stored.
TEST_F(PushAnswer, APayloadOfInvalidUtf8DropsOnlyItself)
{
    const std::string bus = R"({\"service_type\":\"7\",\"operate_type\":\"1\",\"item_id\":\"bus-1\",\"summary_content\":\"王小明已下车\"})";
    const std::string notice = R"({\"service_type\":\"4\",\"operate_type\":\"1\",\"summary_content\":\"新)" "\xff\xfe" R"(通知\"})";
    answerOnce("{\"payloads\":[\"" + bus + "\",\"" + notice + "\"]}");
    ASSERT_TRUE(loop().runUntil([&] { return stored("7") == 1; }));
    loop().runUntilIdle();
    EXPECT_EQ(stored("7"), 1u);
    EXPECT_EQ(stored("4"), 0u);
    EXPECT_EQ(linesWith("push: dropped"), 1u);
    EXPECT_EQ(linesWith("malformed answer"), 0u);
}

// Ten thousand payloads in one answer: the first of them up to the bound are stored, a slice
// per turn of the loop with a pause between slices, and the rest are dropped with one line.
TEST_F(PushAnswer, AFloodIsBoundedAndHandedOverInSlices)
{
    Json payloads = Json::array();
    for (int i = 0; i < 10000; ++i)
        payloads.push_back(platform::json::dump(Json{{"service_type", "4"}, {"operate_type", "1"}, {"item_id", "n-" + std::to_string(i)}}));
    answerOnce(platform::json::dump(Json{{"payloads", payloads}}));
    constexpr auto slice = static_cast<long>(LongPollPushTransport::kPayloadsPerSlice);
    ASSERT_TRUE(loop().runUntil([&] { return newestNumbered() >= slice - 1; }));
    long slices = 1;
    for (;;) {
        ASSERT_TRUE(loop().runUntilIdle());
        ASSERT_EQ(newestNumbered(), slices * slice - 1) << "one slice, then a pause";
        if (newestNumbered() + 1 == static_cast<long>(LongPollPushTransport::kMaxPayloadsPerAnswer))
            break;
        clock->advance(LongPollPushTransport::kSlicePauseSeconds);
        ++slices;
    }
    EXPECT_EQ(slices, static_cast<long>(LongPollPushTransport::kMaxPayloadsPerAnswer) / slice);
    EXPECT_EQ(stored("4"), 50u) << "the newest the store keeps";
    EXPECT_EQ(linesWith("push: dropped 9744 payloads past the 256"), 1u);
    EXPECT_EQ(stub().requestLog().entriesFor(kChannel).size(), 2u) << "the next poll once all are handed over";
    EXPECT_LT(logLines.size(), 2 * LongPollPushTransport::kMaxPayloadsPerAnswer);
}

}
