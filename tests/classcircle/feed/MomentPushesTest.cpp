/*
 * Follows a push from another user's act to what the application keeps of it. A request to the
 * stub server makes it publish a payload, the long-poll transport brings that to the push client,
 * and the client's handler passes it to the application delegate, which stores it. The tests wait
 * on the count of received payloads before they read the stored rows or the feed's notice bar. The
 * device must be started and bound to the child's alias before anything is published.
 */
#include "core/push/DBBusinessUtil.h"
#include "core/push/GeTuiResultModel.h"
#include "core/session/ParentInfoCenter.h"
#include "platform/devices/LongPollPushTransport.h"
#include "platform/devices/PushClient.h"
#include "platform/json/JsonMapper.h"
#include "platform/net/HttpClient.h"
#include "shell/AppDelegate.h"
#include "tests/classcircle/feed/FeedScreenFixture.h"

#include <gtest/gtest.h>

namespace {

using vq::DBBusinessUtil;
using vq::GeTuiResultModel;

// The server learns in SetUp that this token belongs to this id, so requests have to use the two
// together.
constexpr const char* kPushClassmateId = "20003";
constexpr const char* kClassmateToken = "token-classmate";

// The demo parent's device listening on the stand-in's push channel under the child's alias,
// handing every payload to the application's push intake, as the app does.
class MomentPushesTest : public vqtest::FeedScreenTest {
protected:
    void SetUp() override
    {
        FeedScreenTest::SetUp();
        // The token is read through a function, so the transport can ask for the current one;
        // without a token it gets an empty string.
        transport = platform::LongPollPushTransport::create(stub().baseUrl(),
            [] { return vq::ParentInfoCenter::sharedParentInfoCenter().access_token().value_or(""); }, 5);
        push = std::make_unique<platform::PushClient>(transport);
        // The handler is set before the client starts, so an early payload finds it in place. The
        // count rises first, which makes the first message id "msg-1" and keeps the ids distinct.
        push->setPayloadHandler([this](const platform::Json& payload) {
            ++received;
            delegate->geTuiSdkDidReceivePayloadData(payload.dump(), {}, "msg-" + std::to_string(received), false, {});
        });
        ASSERT_TRUE(push->start("app-id", "app-key", "app-secret"));
        ASSERT_TRUE(push->bindAlias(kChildId));
        stub().accessTokens().add(kClassmateToken, {{kPushClassmateId, "赵小雨", "avatar-20003"}});
    }

    void TearDown() override
    {
        // The handler uses this fixture and its delegate, so the client goes before the base
        // teardown.
        push.reset();
        FeedScreenTest::TearDown();
    }

    // Another parent's device: a request signed with that parent's own token, acting as their child.
    platform::Json putAsClassmate(const std::string& path, platform::Json parameters)
    {
        // These four fields replace whatever the caller passed under the same names.
        parameters["access_token"] = kClassmateToken;
        parameters["user_id"] = kPushClassmateId;
        parameters["user_display_name"] = "赵小雨";
        parameters["user_avatar"] = "avatar-20003";
        platform::HttpRequest request;
        request.method = "PUT";
        request.url = stub().url(path);
        request.setHeader("Content-Type", "application/json");
        request.body = parameters.dump();
        std::optional<platform::Json> reply;
        platform::HttpClient::shared().start(request, [&reply](const platform::HttpResponse& response, const auto&) {
            // A body that cannot be parsed becomes an empty object. The wait then still ends, and
            // the caller's check of return_code fails.
            reply = platform::json::parseOrdered(response.body).value_or(platform::Json::object());
        });
        EXPECT_TRUE(loop().runUntil([&] { return reply.has_value(); }));
        return reply.value_or(platform::Json::object());
    }

    // Puts the moment straight on the board in the child's name. It has two images so that a test
    // can tell which one becomes the cover.
    std::string postOwnMoment()
    {
        return stub().momentBoard().add(platform::Json{{"label_type", "1"}, {"content", "周末去公园放风筝"},
            {"creator_id", kChildId}, {"creator_display_name", "李小明"}, {"images", {"moment-photo-3", "moment-photo-4"}}});
    }

    // What the intake stored for the class circle's operate type, as the feed reads it.
    std::vector<GeTuiResultModel> stored(const std::string& operate)
    {
        std::vector<GeTuiResultModel> messages;
        // Rows without a stored result are left out, so a test that counts messages counts
        // readable ones.
        for (const auto& row : DBBusinessUtil::getGeTuiInfoByServiceType("1", operate))
            if (row.itemResult)
                messages.push_back(platform::json::mapObject<GeTuiResultModel>(*row.itemResult));
        return messages;
    }

    // The count runs from the start of the test, not from the previous wait, so a second wait
    // would have to ask for 2.
    bool waitForPayloads(int count)
    {
        return loop().runUntil([&] { return received >= count; });
    }

    std::shared_ptr<vq::AppDelegate> delegate = vq::AppDelegate::make();
    std::shared_ptr<platform::LongPollPushTransport> transport;
    std::unique_ptr<platform::PushClient> push;
    int received = 0;
};

TEST_F(MomentPushesTest, AClassmatesThumbsUpBecomesAnInteractionMessageOfTheCreator)
{
    const std::string momentId = postOwnMoment();
    ASSERT_EQ(putAsClassmate("/vq/moments/thumbups", platform::Json{{"moment_id", momentId}})["return_code"], "0");
    ASSERT_TRUE(waitForPayloads(1));

    // Operate type "3" is the thumbs-up, "1" a new post and "2" a notice.
    const auto messages = stored("3");
    ASSERT_EQ(messages.size(), 1u);
    const auto& message = messages.front();
    EXPECT_EQ(message.service_type, "1");
    EXPECT_EQ(message.item_id, momentId);
    EXPECT_EQ(message.operator_id, kPushClassmateId);
    EXPECT_EQ(message.operator_name, "赵小雨");
    EXPECT_EQ(message.operator_avatar, "avatar-20003");
    EXPECT_EQ(message.summary_content, "周末去公园放风筝");
    // The cover is the first of the moment's two images.
    EXPECT_EQ(message.summary_cover, "moment-photo-3");
    ASSERT_TRUE(message.operated_at);
    EXPECT_EQ(message.operated_at->size(), 13u) << "milliseconds since 1970";
    EXPECT_TRUE(stored("1").empty()) << "the creator hears nothing of their own moment";
}

TEST_F(MomentPushesTest, AClassmatesNewMomentIsANewPostMessageAtItsPosition)
{
    const auto posted = putAsClassmate("/vq/moments", platform::Json{{"class_id", "30001"}, {"label_type", "1"},
        {"content", "孩子们在种花"}, {"resource_type", "0"}, {"creator_display_name", "赵小雨"}, {"creator_role", "1"},
        {"images", platform::Json::array()}});
    ASSERT_EQ(posted["return_code"], "0") << posted.dump();
    ASSERT_TRUE(waitForPayloads(1));

    const auto rows = DBBusinessUtil::getGeTuiInfoByServiceType("1", std::string("1"));
    ASSERT_EQ(rows.size(), 1u);
    // The stored row must carry the id that the server gave in its reply to the post.
    EXPECT_EQ(rows.front().itemId, posted.value("moment_id", "?"));
    EXPECT_EQ(rows.front().position, posted.value("pos", "")) << "the feed compares it with the newest moment it holds";
    const auto message = platform::json::mapObject<GeTuiResultModel>(*rows.front().itemResult);
    EXPECT_EQ(message.operator_name, "赵小雨");
    EXPECT_EQ(message.summary_content, "孩子们在种花");
    // The post had an empty image list, so there is no cover to name.
    EXPECT_FALSE(message.summary_cover);
}

TEST_F(MomentPushesTest, ATeachersNoticeRaisesTheFeedsNoticeBar)
{
    // The feed is open and its bar hidden before the notice is sent, so the bar's later appearance
    // comes from the push.
    open();
    ASSERT_TRUE(feed->checkLabel()->isHidden());
    platform::HttpRequest request;
    request.method = "POST";
    request.url = stub().url("/stand-in/moments");
    request.setHeader("Content-Type", "application/json");
    // This route adds moments from outside any parent's session, so the request carries the hook
    // key in place of an access token.
    request.setHeader(vq::server::StandInServer::kHookKeyHeader, stub().hookKey());
    request.body = R"({"add":[{"label_type":"2","content":"明天上午九点开家长会","creator_id":"t-302","creator_display_name":"刘老师"}]})";
    // Zero stands for no answer yet, which is what the wait below looks for.
    long status = 0;
    platform::HttpClient::shared().start(request, [&status](const platform::HttpResponse& response, const auto&) {
        status = response.status;
    });
    ASSERT_TRUE(loop().runUntil([&] { return status != 0; }));
    ASSERT_EQ(status, 200);
    ASSERT_TRUE(waitForPayloads(1));
    // The moment's label_type "2" files the message as a notice, and the new-post type stays
    // empty.
    const auto notices = stored("2");
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices.front().operator_name, "刘老师");
    EXPECT_EQ(notices.front().summary_content, "明天上午九点开家长会");
    EXPECT_TRUE(stored("1").empty());
    tester->pump();
    EXPECT_FALSE(feed->checkLabel()->isHidden());
    // The number in the text matches the single notice stored above.
    EXPECT_EQ(feed->checkLabel()->text(), "您有1条新的通知公告,详情请点击查看");
}

}
