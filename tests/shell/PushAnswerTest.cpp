#include "core/net/RequestEnvironment.h"
#include "core/push/DBBusinessUtil.h"
#include "core/session/ParentInfoCenter.h"
#include "core/store/XGRKTBTool.h"
#include "platform/devices/LongPollPushTransport.h"
#include "platform/foundation/Log.h"
#include "platform/json/Json.h"
#include "shell/AppDelegate.h"
#include "shell/OutsideServices.h"
#include "tests/support/AppShellFixture.h"
#include "tests/support/ForcedReplies.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using platform::Json;
using platform::LongPollPushTransport;

namespace {

constexpr const char* kChannel = "/push/channel";

// One answer of the push channel as the client takes it: the real transport over HTTP to the
// stand-in, the push client, the application delegate and the message store.
class PushAnswer : public vqtest::AppServerTest {
protected:
    void SetUp() override
    {
        AppServerTest::SetUp();
        platform::Log::setSink([this](const std::string& line) {
            logLines.push_back(line);
            // The channel answers once: the next poll, started as soon as this answer is handed
            // over, finds it cleared.
            if (line.rfind("push: dropped", 0) == 0)
                stub().clearForcedReply(kChannel);
        });
        transport = LongPollPushTransport::create(stub().baseUrl(), [] { return std::string("token-1"); }, 1);
        vq::OutsideServices::shared().setPushTransport(transport);
        auto& session = vq::ParentInfoCenter::sharedParentInfoCenter();
        session.saveUserIdentifie(Json{{"access_token", "token-1"}, {"current_user_id", "10001"}});
        vq::XGRKTBTool::sharedRKTBManager().createCustomDBWithName(std::nullopt);
        session.updateUserInfo(Json{{"parent_id", "10001"},
            {"students", Json::array({Json{{"user_id", "20001"}, {"user_display_name", "李小明"}, {"status", "1"}}})}});
    }

    void TearDown() override
    {
        transport->close();
        delegate.reset();
        platform::Log::setSink(nullptr);
        AppServerTest::TearDown();
    }

    // The channel answers `body` (until the client logs a drop); the client's push service starts polling.
    void answerOnce(std::string body)
    {
        stub().forceReply(kChannel, vqtest::reply(200, std::move(body)));
        vq::RequestEnvironment::updateConfig(
            Json{{"thirdparty_configs", {{"GeTui", {{"appID", "a"}, {"appKey", "k"}, {"appSecret", "s"}}}}}});
        delegate->configGeTui();
        ASSERT_EQ(vq::OutsideServices::shared().pushClient()->alias(), "20001");
        ASSERT_TRUE(loop().runUntil([&] { return stub().requestLog().entriesFor(kChannel).size() >= 1; }));
    }

    static std::size_t stored(const std::string& service)
    {
        return vq::DBBusinessUtil::getGeTuiInfoByServiceType(service, std::nullopt).size();
    }

    // The newest of the numbered messages "n-<i>" stored, -1 with none (the store keeps the newest 50).
    static long newestNumbered()
    {
        long newest = -1;
        for (const auto& row : vq::DBBusinessUtil::getGeTuiInfoByServiceType("4", std::nullopt))
            if (row.itemId.rfind("n-", 0) == 0)
                newest = std::max(newest, std::stol(row.itemId.substr(2)));
        return newest;
    }

    std::size_t linesWith(const std::string& text) const
    {
        std::size_t count = 0;
        for (const auto& line : logLines)
            count += line.find(text) != std::string::npos;
        return count;
    }

    std::shared_ptr<LongPollPushTransport> transport;
    std::shared_ptr<vq::AppDelegate> delegate = vq::AppDelegate::make();
    std::vector<std::string> logLines;
};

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
