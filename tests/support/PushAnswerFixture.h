#pragma once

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
#include <memory>
#include <string>
#include <vector>

namespace vqtest {

inline constexpr const char* kPushChannel = "/push/channel";

// One answer of the push channel as the client takes it: the real transport over HTTP to the
// stand-in, the push client, the application delegate and the message store.
class PushAnswerTest : public AppServerTest {
protected:
    void SetUp() override
    {
        AppServerTest::SetUp();
        platform::Log::setSink([this](const std::string& line) {
            logLines.push_back(line);
            // The channel answers once: the next poll, started as soon as this answer is handed
            // over, finds it cleared.
            if (line.rfind("push: dropped", 0) == 0)
                stub().clearForcedReply(kPushChannel);
        });
        transport = platform::LongPollPushTransport::create(stub().baseUrl(), [] { return std::string("token-1"); }, 1);
        vq::OutsideServices::shared().setPushTransport(transport);
        auto& session = vq::ParentInfoCenter::sharedParentInfoCenter();
        session.saveUserIdentifie(platform::Json{{"access_token", "token-1"}, {"current_user_id", "10001"}});
        vq::XGRKTBTool::sharedRKTBManager().createCustomDBWithName(std::nullopt);
        session.updateUserInfo(platform::Json{{"parent_id", "10001"},
            {"students", platform::Json::array({platform::Json{{"user_id", "20001"}, {"user_display_name", "李小明"}, {"status", "1"}}})}});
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
        stub().forceReply(kPushChannel, reply(200, std::move(body)));
        vq::RequestEnvironment::updateConfig(
            platform::Json{{"thirdparty_configs", {{"GeTui", {{"appID", "a"}, {"appKey", "k"}, {"appSecret", "s"}}}}}});
        delegate->configGeTui();
        ASSERT_EQ(vq::OutsideServices::shared().pushClient()->alias(), "20001");
        ASSERT_TRUE(loop().runUntil([&] { return stub().requestLog().entriesFor(kPushChannel).size() >= 1; }));
    }

    static std::size_t stored(const std::string& service)
    {
        return vq::DBBusinessUtil::getGeTuiInfoByServiceType(service, std::nullopt).size();
    }

    static long newestNumbered() { return vqtest::newestNumberedPush(); }

    std::size_t linesWith(const std::string& text) const
    {
        std::size_t count = 0;
        for (const auto& line : logLines)
            count += line.find(text) != std::string::npos;
        return count;
    }

    std::shared_ptr<platform::LongPollPushTransport> transport;
    std::shared_ptr<vq::AppDelegate> delegate = vq::AppDelegate::make();
    std::vector<std::string> logLines;
};

}
