// Moments past what one moment may carry, sent to the stand-in server through the real HTTP
// stack: each is refused with its reason in the parent's words and nothing reaches the feed. A
// hand-in's limits are checked at their exact edges in tests/server/ClassCircleEventsTest.cpp.
#include "server/StandInServer.h"
#include "tests/support/StandInServer.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

using vq::server::Json;

constexpr const char* kToken = "token-size";

struct OversizedMoment {
    std::string name;
    std::string path;
    Json changes;
    std::string message;
};

std::ostream& operator<<(std::ostream& out, const OversizedMoment& fault)
{
    return out << fault.name;
}

std::string characters(std::size_t count)
{
    std::string text;
    for (std::size_t i = 0; i < count; ++i)
        text += "字";
    return text;
}

Json photos(std::size_t count, std::size_t idBytes = 32)
{
    Json list = Json::array();
    for (std::size_t i = 0; i < count; ++i)
        list.push_back(Json{{"path", std::string(idBytes, static_cast<char>('a' + i % 26))}});
    return list;
}

class MomentSizeFaultTest : public ::testing::TestWithParam<OversizedMoment> {
protected:
    void SetUp() override
    {
        server = vqtest::startStandInServer();
        ASSERT_TRUE(server);
        server->accessTokens().add(kToken, {{"10001", "", ""}, {"20001", "", ""}});
        client = std::make_unique<httplib::Client>("127.0.0.1", server->port());
        client->set_read_timeout(60);
    }

    Json put(const std::string& path, const Json& changes)
    {
        Json parameters{{"access_token", kToken}, {"current_user_id", "10001"}, {"user_id", "20001"}, {"class_id", "30001"},
            {"label_type", "1"}, {"resource_type", "0"}, {"content", "今天"}, {"activity_id", "fa-1012"}, {"sync_to_moment", "0"},
            {"images", photos(1)}};
        parameters.update(changes);
        const auto answer = client->Put(path, parameters.dump(), "application/json");
        EXPECT_TRUE(answer);
        return answer ? platform::json::parseOrdered(answer->body).value_or(Json()) : Json();
    }

    std::unique_ptr<vq::server::StandInServer> server;
    std::unique_ptr<httplib::Client> client;
};

TEST_P(MomentSizeFaultTest, IsRefusedWithItsReasonAndTheFeedStaysAsItWas)
{
    const auto& fault = GetParam();
    const auto before = server->momentBoard().size();
    const auto reply = put(fault.path, fault.changes);
    EXPECT_EQ(reply["return_code"], "1") << reply.dump().substr(0, 200);
    EXPECT_EQ(reply["error_msg"], fault.message);
    EXPECT_EQ(server->momentBoard().size(), before);
}

INSTANTIATE_TEST_SUITE_P(Moments, MomentSizeFaultTest, ::testing::Values(
    OversizedMoment{"TextOfSixHundredAndOneCharacters", "/vq/moments", Json{{"content", characters(601)}}, "内容不能超过600字"},
    OversizedMoment{"TextOfEighteenMegabytes", "/vq/moments", Json{{"content", std::string(18 * 1024 * 1024, 'x')}}, "内容不能超过600字"},
    OversizedMoment{"TenPhotos", "/vq/moments", Json{{"images", photos(10)}}, "图片不能超过9张"},
    OversizedMoment{"APhotoIdOfAMegabyte", "/vq/moments", Json{{"images", photos(1, 1024 * 1024)}}, "图片地址过长"}),
    [](const auto& testInfo) { return testInfo.param.name; });

TEST_F(MomentSizeFaultTest, AMomentAtTheLimitsIsPosted)
{
    const auto before = server->momentBoard().size();
    const auto reply = put("/vq/moments", Json{{"content", characters(600)}, {"images", photos(9)}});
    EXPECT_EQ(reply["return_code"], "0") << reply.dump();
    EXPECT_EQ(server->momentBoard().size(), before + 1);
}

}
