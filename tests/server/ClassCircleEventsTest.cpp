/*
 * Checks what actions in the class circle leave behind: the HTTP reply, the moment board and the
 * payloads queued for each child. Every test starts its own server and client in SetUp, sends
 * requests through the fixture's helpers, then empties the queues with taken() or only counts
 * them. Since taking a payload removes it, the order of those calls matters: a queue must be
 * drained before a later step can be shown to add nothing. Tests of refused input record the state
 * first and compare it afterwards.
 */
#include "server/MomentLimits.h"
#include "server/PushChannel.h"
#include "server/StandInServer.h"
#include "tests/support/StandInServer.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

using vq::server::Json;
using vq::server::PushChannel;

namespace circleevents {

constexpr const char* kToken = "token-events";
constexpr const char* kClassmateToken = "token-classmate";
constexpr const char* kTeacherToken = "token-teacher";
// Children of the accounts fixture: two of class 30001, one of class 30002.
constexpr const char* kDemoChild = "20001";
constexpr const char* kClassmate = "20003";
constexpr const char* kOtherClass = "20002";

// The class circle's events seen from outside: requests over HTTP, payloads taken from the
// push channel as a device's poll would take them.
class ClassCircleEventsTest : public ::testing::Test {
protected:
    // The server must be running before the client is made, because the client needs its port. The
    // tokens are registered here too, so that the helpers can pick one by user id alone.
    void SetUp() override
    {
        server = vqtest::startStandInServer();
        ASSERT_TRUE(server);
        // Each parent acts as their own children only; a teacher posts under their own id.
        server->accessTokens().add(kToken, {{"10001", "王芳", ""}, {kDemoChild, "李小明", "avatar-20001"}, {kOtherClass, "李小红", ""}});
        server->accessTokens().add(kClassmateToken, {{"10002", "赵磊", ""}, {kClassmate, "赵小雨", "avatar-20003"}});
        server->accessTokens().add(kTeacherToken, {{"t-301", "张老师", "avatar-t-301", "3"}});
        client = std::make_unique<httplib::Client>("127.0.0.1", server->port());
    }

    // Picks the token whose owner may act as the request's user_id. Anything other than the
    // classmate or the teacher falls back to kToken, including a missing or mistyped id: a user_id
    // sent as a list still carries a token, so the request can be refused for its type.
    static const char* tokenFor(const Json& parameters)
    {
        const std::string user = parameters.is_object() && parameters.contains("user_id") && parameters["user_id"].is_string()
            ? parameters["user_id"].get<std::string>() : "";
        return user == kClassmate ? kClassmateToken : user == "t-301" ? kTeacherToken : kToken;
    }

    // The hook key is read from the running server, so the tests hold no copy of it.
    httplib::Result postToHook(const std::string& body)
    {
        return client->Post("/stand-in/moments", {{vq::server::StandInServer::kHookKeyHeader, server->hookKey()}}, body, "application/json");
    }

    // A status of 0 means that no HTTP answer came at all. A body that is not JSON is kept as a
    // discarded value, since the parse is told not to throw.
    struct Reply {
        int status = 0;
        Json body;
    };

    // Takes the parameters by value because it adds the token to them; a token the caller has set
    // is kept. Any method other than PUT is sent as a POST.
    Reply send(const std::string& method, const std::string& path, Json parameters)
    {
        if (!parameters.contains("access_token"))
            parameters["access_token"] = tokenFor(parameters);
        const std::string text = parameters.dump();
        auto result = method == "PUT" ? client->Put(path, text, "application/json") : client->Post(path, text, "application/json");
        if (!result)
            return {};
        return {result->status, Json::parse(result->body, nullptr, false)};
    }

    // Lists the circle as the viewer sees it, with the token that belongs to that viewer. Tests
    // read the newest moment at index 0 of the "add" list.
    Reply listMoments(const std::string& viewer)
    {
        auto result = client->Get(("/vq/moments?count=5&access_token=" + std::string(tokenFor(Json{{"user_id", viewer}}))
            + "&user_id=" + viewer).c_str());
        return result ? Reply{result->status, Json::parse(result->body, nullptr, false)} : Reply{};
    }

    // Everything queued for the alias, parsed.
    std::vector<Json> taken(const std::string& alias)
    {
        // A wait of zero returns at once with what is queued, so an empty result means that
        // nothing had been announced by then. The payloads are gone from the queue afterwards, and
        // some tests call this just to clear it.
        std::vector<Json> payloads;
        for (const auto& text : server->pushChannel().take(alias, std::chrono::milliseconds(0), {}))
            payloads.push_back(Json::parse(text, nullptr, false));
        return payloads;
    }

    // The display name stays the same whatever child is given, while the avatar follows the child.
    // Tests that compare the operator's name therefore have to post or act as the classmate.
    Json publishParameters(const std::string& child, const std::string& classId, const std::string& label)
    {
        return Json{{"user_id", child}, {"class_id", classId}, {"label_type", label}, {"content", "今天去郊游"},
            {"resource_type", "0"}, {"creator_display_name", "赵小雨"}, {"creator_avatar", "avatar-" + child},
            {"creator_role", "1"}, {"images", Json::array({Json{{"path", "moment-photo-5"}}, Json{{"path", "moment-photo-6"}}})}};
    }

    // A sync of "0" shares the homework to the class circle and "1" keeps it to the activity.
    Json handInParameters(const std::string& activity, const std::string& sync)
    {
        return Json{{"user_id", kDemoChild}, {"class_id", "30001"}, {"user_display_name", "李小明"},
            {"user_avatar", "avatar-20001"}, {"client_role", "1"}, {"activity_id", activity}, {"resource_type", "0"},
            {"sync_to_moment", sync}, {"images", Json::array({Json{{"path", "img-1"}}, Json{{"path", "img-2"}}})}};
    }

    // Counts the hand-ins of an activity through the public view, as the demo child. A missing
    // list counts as 0, so the return code is checked as well: a refused view would otherwise look
    // like an activity without homework.
    std::size_t homeworksOf(const std::string& activity)
    {
        auto result = client->Get(("/vq/familyactivities/view?activity_id=" + activity + "&access_token=" + kToken
            + "&user_id=" + kDemoChild).c_str());
        const Json body = result ? Json::parse(result->body, nullptr, false) : Json();
        EXPECT_EQ(body.value("return_code", ""), "0") << activity;
        return body.contains("data") && body["data"].contains("homeworks") ? body["data"]["homeworks"].size() : 0;
    }

    // Thirteen digits or more, and digits only: "1700000000000" passes, while the same moment in
    // seconds, "1700000000", is too short.
    static bool isMilliseconds(const Json& text)
    {
        return text.is_string() && text.get<std::string>().size() >= 13
            && text.get<std::string>().find_first_not_of("0123456789") == std::string::npos;
    }

    // Declared before the client, so it is destroyed after it and the client's connection never
    // outlives the server.
    std::unique_ptr<vq::server::StandInServer> server;
    std::unique_ptr<httplib::Client> client;
};

TEST_F(ClassCircleEventsTest, APublishedMomentIsAnnouncedToTheClassButNotToItsPoster)
{
    auto reply = send("PUT", "/vq/moments", publishParameters(kClassmate, "30001", "1"));
    ASSERT_EQ(reply.status, 200);
    ASSERT_EQ(reply.body["return_code"], "0");
    const auto payloads = taken(kDemoChild);
    ASSERT_EQ(payloads.size(), 1u);
    const Json& payload = payloads.front();
    EXPECT_EQ(payload["service_type"], "1");
    EXPECT_EQ(payload["operate_type"], "1");
    EXPECT_EQ(payload["item_id"], reply.body["moment_id"]);
    EXPECT_EQ(payload["pos"], reply.body["pos"]);
    EXPECT_EQ(payload["operator_id"], kClassmate);
    EXPECT_EQ(payload["operator_name"], "赵小雨");
    EXPECT_EQ(payload["operator_avatar"], "avatar-20003");
    EXPECT_EQ(payload["summary_content"], "今天去郊游");
    EXPECT_EQ(payload["summary_cover"], "moment-photo-5");
    EXPECT_TRUE(isMilliseconds(payload["operated_at"])) << payload.dump();
    // Codes and times travel as text too, so a number anywhere in the payload fails here under its
    // key.
    for (const auto& [key, value] : payload.items())
        EXPECT_TRUE(value.is_string()) << key;
    EXPECT_TRUE(taken(kClassmate).empty()) << "the poster hears nothing of their own moment";
    EXPECT_TRUE(taken(kOtherClass).empty()) << "another class hears nothing";
}

TEST_F(ClassCircleEventsTest, ANoticeIsOperateTwoAndAMomentWithoutPhotosHasNoCover)
{
    // The lambda runs on the spot, only to drop the photos from the usual parameters before they
    // are sent.
    const auto reply = send("PUT", "/vq/moments", [&] {
        auto parameters = publishParameters("t-301", "30001", "2");
        parameters.erase("images");
        return parameters;
    }());
    ASSERT_EQ(reply.status, 200);
    // The poster is the teacher, so neither child is left out as the poster and both hear of the
    // notice.
    for (const char* child : {kDemoChild, kClassmate}) {
        const auto payloads = taken(child);
        ASSERT_EQ(payloads.size(), 1u) << child;
        EXPECT_EQ(payloads.front()["operate_type"], "2");
        EXPECT_FALSE(payloads.front().contains("summary_cover"));
    }
}

TEST_F(ClassCircleEventsTest, TheTestHookAnnouncesWhatItAddsToEveryClassUnlessOneIsNamed)
{
    // The first entry names no class and reaches both children; the second names 30001 and reaches
    // only that class. The demo child thus gets two payloads, in the order of the list, and the
    // child of the other class gets one.
    auto result = postToHook(
        R"({"add":[{"label_type":"2","content":"明天开家长会","creator_id":"t-302","images":[]},
                   {"label_type":"1","content":"小一班的手工","creator_id":"t-301","class_id":"30001","images":["moment-photo-9"]}]})");
    ASSERT_TRUE(result);
    ASSERT_EQ(result->status, 200);
    const auto demo = taken(kDemoChild);
    ASSERT_EQ(demo.size(), 2u);
    EXPECT_EQ(demo[0]["operate_type"], "2");
    EXPECT_EQ(demo[1]["operate_type"], "1");
    EXPECT_EQ(demo[1]["summary_cover"], "moment-photo-9");
    const auto other = taken(kOtherClass);
    ASSERT_EQ(other.size(), 1u);
    EXPECT_EQ(other[0]["operate_type"], "2");
}

TEST_F(ClassCircleEventsTest, AThumbsUpReachesTheCreatorOnceAndNeverTheGiverThemself)
{
    auto posted = send("PUT", "/vq/moments", publishParameters(kDemoChild, "30001", "1"));
    const Json momentId = posted.body["moment_id"];
    // Clears the announcement of the moment itself from the classmate's queue. Without this the
    // final check, that the classmate hears nothing, would fail on that earlier payload.
    taken(kClassmate);
    const Json thumbup{{"moment_id", momentId}, {"user_id", kClassmate}, {"user_display_name", "赵小雨"},
        {"user_avatar", "avatar-20003"}};
    ASSERT_EQ(send("PUT", "/vq/moments/thumbups", thumbup).body["return_code"], "0");
    const auto payloads = taken(kDemoChild);
    ASSERT_EQ(payloads.size(), 1u);
    const Json& payload = payloads.front();
    EXPECT_EQ(payload["service_type"], "1");
    EXPECT_EQ(payload["operate_type"], "3");
    EXPECT_EQ(payload["item_id"], momentId);
    EXPECT_EQ(payload["operator_id"], kClassmate);
    EXPECT_EQ(payload["operator_name"], "赵小雨");
    EXPECT_EQ(payload["operator_avatar"], "avatar-20003");
    // The summary describes the moment that was liked, while the operator fields describe who
    // liked it.
    EXPECT_EQ(payload["summary_content"], "今天去郊游");
    EXPECT_EQ(payload["summary_cover"], "moment-photo-5");
    EXPECT_TRUE(isMilliseconds(payload["operated_at"]));

    // The same thumbs-up again, and the creator's own: nobody hears of them.
    ASSERT_EQ(send("PUT", "/vq/moments/thumbups", thumbup).body["return_code"], "0");
    // The creator gives this one, so giver and receiver are the same child and both queues must
    // stay empty.
    ASSERT_EQ(send("PUT", "/vq/moments/thumbups", Json{{"moment_id", momentId}, {"user_id", kDemoChild}}).body["return_code"], "0");
    EXPECT_TRUE(taken(kDemoChild).empty());
    EXPECT_TRUE(taken(kClassmate).empty());
}

TEST_F(ClassCircleEventsTest, PayloadsKeepTheChannelsLimitsWhateverTheTextsAre)
{
    // As long as a moment may be.
    std::string longText;
    // Each of these characters takes three bytes in UTF-8, so the text is 600 characters but 1800
    // bytes.
    for (int i = 0; i < 600; ++i)
        longText += "长";
    auto parameters = publishParameters(kClassmate, "30001", "1");
    parameters["content"] = longText;
    // substr counts bytes, hence the factor of three: 192 bytes are 64 whole characters.
    parameters["creator_display_name"] = longText.substr(0, 64 * 3);
    ASSERT_EQ(send("PUT", "/vq/moments", parameters).status, 200);
    // Taken raw instead of through taken(), because the limit applies to the bytes of the text as
    // queued, not to the parsed value.
    const auto texts = server->pushChannel().take(kDemoChild, std::chrono::milliseconds(0), {});
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_LE(texts.front().size(), PushChannel::kMaxPayloadBytes);
    const Json payload = Json::parse(texts.front(), nullptr, false);
    ASSERT_TRUE(payload.is_object()) << "cut at character boundaries, the text stays UTF-8";
    // The summary keeps the first 60 characters, 180 bytes, so the cut falls between two
    // characters.
    EXPECT_EQ(payload["summary_content"], longText.substr(0, 60 * 3));

    // A creator whose id is too long for an alias is not addressed.
    const std::string longAlias(PushChannel::kMaxAliasLength + 1, 'p');
    const auto added = postToHook(Json{{"add", Json::array({Json{{"creator_id", longAlias}, {"content", "x"}}})}}.dump());
    ASSERT_EQ(added->status, 200);
    taken(kDemoChild);
    const std::string id = Json::parse(added->body)["added"][0].get<std::string>();
    // The thumbs-up itself still succeeds; only its announcement is left out.
    EXPECT_EQ(send("PUT", "/vq/moments/thumbups", Json{{"moment_id", id}, {"user_id", kDemoChild}}).body["return_code"], "0");
    EXPECT_EQ(server->pushChannel().queued(longAlias), 0u);
}

TEST_F(ClassCircleEventsTest, HomeworkSharedToTheCircleBecomesAMomentLinkedToItsActivity)
{
    // Counts are compared with the state at the start, as the board already holds moments of its
    // own.
    const auto before = server->momentBoard().size();
    auto reply = send("PUT", "/vq/familyactivities/homework", handInParameters("fa-1012", "0"));
    ASSERT_EQ(reply.body["return_code"], "0");
    EXPECT_EQ(server->momentBoard().size(), before + 1);
    auto list = listMoments(kClassmate);
    ASSERT_EQ(list.status, 200);
    // Refers into list.body, so list has to stay alive for as long as newest is used.
    const Json& newest = list.body["moments"]["add"][0];
    EXPECT_EQ(newest["relation_obj"], (Json{{"id", "fa-1012"}}));
    EXPECT_EQ(newest["images"], Json::array({"img-1", "img-2"}));
    EXPECT_EQ(newest["creator_id"], kDemoChild);
    EXPECT_EQ(newest["creator_display_name"], "李小明");
    EXPECT_EQ(newest["label_type"], "1");
    const auto payloads = taken(kClassmate);
    ASSERT_EQ(payloads.size(), 1u);
    EXPECT_EQ(payloads.front()["service_type"], "1");
    EXPECT_EQ(payloads.front()["operate_type"], "1");
    EXPECT_EQ(payloads.front()["item_id"], newest["moment_id"]);
    EXPECT_EQ(payloads.front()["summary_cover"], "img-1");
    EXPECT_TRUE(taken(kDemoChild).empty());
}

TEST_F(ClassCircleEventsTest, HomeworkKeptToTheActivityPostsNothing)
{
    const auto before = server->momentBoard().size();
    for (const char* sync : {"1", ""}) {
        auto parameters = handInParameters("fa-1012", sync);
        // Covers a request that leaves the switch out altogether, which must act like "1": sharing
        // happens only when it is asked for.
        if (!*sync)
            parameters.erase("sync_to_moment");
        ASSERT_EQ(send("PUT", "/vq/familyactivities/homework", parameters).body["return_code"], "0") << sync;
    }
    EXPECT_EQ(server->momentBoard().size(), before);
    // The newest moment is still the one the board started with, so nothing was put in front of
    // it.
    EXPECT_EQ(listMoments(kClassmate).body["moments"]["add"][0]["moment_id"], "m-060");
    EXPECT_TRUE(taken(kClassmate).empty());
}

// One mistyped request and the parameter its refusal must name. The name field only labels
// failures, so that a failing row can be told from the others in the shared loop.
struct BadInput {
    const char* name;
    const char* method;
    const char* path;
    Json parameters;
    // The parameter the refusal names.
    const char* named;
};

TEST_F(ClassCircleEventsTest, MistypedParametersAreRefusedWith400AndChangeNothing)
{
    const Json photos = Json::array({Json{{"path", "img-1"}}});
    // Each row has one parameter of the wrong type, which is the one the refusal is expected to
    // name. The sharing switch is "0" in the rows about the activity and its photos, so accepting
    // one would also show up as a new moment.
    const std::vector<BadInput> cases{
        {"content as a number", "PUT", "/vq/moments", Json{{"user_id", kClassmate}, {"content", 5}, {"images", photos}}, "content"},
        {"label as a list", "PUT", "/vq/moments", Json{{"user_id", kClassmate}, {"label_type", Json::array({"1"})}}, "label_type"},
        {"photos as a text", "PUT", "/vq/moments", Json{{"user_id", kClassmate}, {"images", "moment-photo-1"}}, "images"},
        {"a photo path as a number", "PUT", "/vq/moments", Json{{"user_id", kClassmate}, {"images", Json::array({Json{{"path", 3}}})}}, "images"},
        {"moment id as a number", "PUT", "/vq/moments/thumbups", Json{{"moment_id", 60}, {"user_id", kClassmate}}, "moment_id"},
        {"giver as a list", "PUT", "/vq/moments/thumbups", Json{{"moment_id", "m-059"}, {"user_id", Json::array({kClassmate})}}, "user_id"},
        {"switch as a number", "PUT", "/vq/familyactivities/homework",
            Json{{"user_id", kDemoChild}, {"activity_id", "fa-1012"}, {"sync_to_moment", 0}, {"images", photos}}, "sync_to_moment"},
        {"activity as an object", "PUT", "/vq/familyactivities/homework",
            Json{{"user_id", kDemoChild}, {"activity_id", Json{{"id", "fa-1012"}}}, {"sync_to_moment", "0"}, {"images", photos}}, "activity_id"},
        {"photos as an object", "PUT", "/vq/familyactivities/homework",
            Json{{"user_id", kDemoChild}, {"activity_id", "fa-1012"}, {"sync_to_moment", "0"}, {"images", Json{{"path", "img-1"}}}}, "images"},
    };
    const auto moments = server->momentBoard().size();
    const auto homeworks = homeworksOf("fa-1012");
    // A copy of the moment that the row with the mistyped giver aims at. The board's size would
    // not reveal an added thumbs-up, so the whole moment is compared afterwards.
    const Json before = server->momentBoard().findOne("m-059", kClassmate).value();
    for (const auto& c : cases) {
        auto reply = send(c.method, c.path, c.parameters);
        EXPECT_EQ(reply.status, 400) << c.name;
        EXPECT_EQ(reply.body["return_code"], "1") << c.name;
        EXPECT_EQ(reply.body["error_code"], "40001") << c.name;
        EXPECT_EQ(reply.body["error_msg"], std::string("参数类型错误：") + c.named) << c.name;
    }
    EXPECT_EQ(server->momentBoard().size(), moments);
    EXPECT_EQ(homeworksOf("fa-1012"), homeworks);
    EXPECT_EQ(server->momentBoard().findOne("m-059", kClassmate).value(), before);
    // Counts without taking, which is enough to show that no refused request was announced.
    for (const char* child : {kDemoChild, kClassmate, kOtherClass})
        EXPECT_EQ(server->pushChannel().queued(child), 0u) << child;
}

TEST_F(ClassCircleEventsTest, AHandInPastItsLimitsIsRefusedAndNothingIsKept)
{
    // Builds a list of equal photos, so that a case can vary the count and the length of the path
    // separately.
    const auto photosOf = [](std::size_t count, const std::string& path = "img-1") {
        Json photos = Json::array();
        for (std::size_t i = 0; i < count; ++i)
            photos.push_back(Json{{"path", path}});
        return photos;
    };
    // The changes are laid over a common hand-in, so a row lists only what differs from it, and
    // the message is the exact text expected back.
    struct Case {
        const char* name;
        Json changes;
        const char* message;
    };
    // Exactly as long as a path may be: one more "p" makes the refused case, and the accepted
    // hand-in at the end uses it unchanged.
    const std::string longest(vq::server::MomentLimits::kMaxPhotoIdBytes, 'p');
    const std::vector<Case> cases{
        {"a photo more than allowed", Json{{"images", photosOf(vq::server::MomentLimits::kMaxPhotos + 1)}}, "图片不能超过9张"},
        {"a photo path a byte too long", Json{{"images", photosOf(1, longest + "p")}}, "图片地址过长"},
        {"a media kind of no value", Json{{"images", photosOf(1)}, {"resource_type", "2"}}, "参数错误"},
        {"a text past its length", Json{{"images", photosOf(1)}, {"content", std::string(601, 'x')}}, "内容不能超过600字"},
    };
    const auto homeworks = homeworksOf("fa-1012");
    const auto moments = server->momentBoard().size();
    for (const auto& c : cases) {
        Json parameters{{"user_id", kDemoChild}, {"activity_id", "fa-1012"}, {"sync_to_moment", "0"}};
        // Keys in the changes replace those of the base or are added to it. The base asks for
        // sharing, so a hand-in that slipped through would alter both counts checked after the
        // loop.
        parameters.update(c.changes);
        const auto reply = send("PUT", "/vq/familyactivities/homework", parameters);
        EXPECT_EQ(reply.body.value("return_code", ""), "1") << c.name;
        EXPECT_EQ(reply.body.value("error_code", ""), vq::server::MomentLimits::kRefusedCode) << c.name;
        EXPECT_EQ(reply.body.value("error_msg", ""), c.message) << c.name;
    }
    EXPECT_EQ(homeworksOf("fa-1012"), homeworks);
    EXPECT_EQ(server->momentBoard().size(), moments) << "nothing shared to the class circle either";

    // At the limits themselves the hand-in is taken.
    const auto taken = send("PUT", "/vq/familyactivities/homework", Json{{"user_id", kDemoChild}, {"activity_id", "fa-1012"},
        {"sync_to_moment", "1"}, {"resource_type", "0"}, {"images", photosOf(vq::server::MomentLimits::kMaxPhotos, longest)}});
    EXPECT_EQ(taken.body.value("return_code", ""), "0") << taken.body.dump();
    EXPECT_EQ(homeworksOf("fa-1012"), homeworks + 1);
}

TEST_F(ClassCircleEventsTest, TheTestHookRefusesMisshapenListsWholesale)
{
    const auto moments = server->momentBoard().size();
    // The second body pairs a well-formed "add" with a bad "del". The board must not grow even
    // then, so the whole request has to be checked before any part of it is applied.
    for (const char* body : {R"({"add":{"content":"x"}})", R"({"add":[{"content":"x"}],"del":[5]})",
             R"({"add":["x"]})", R"({"update":"m-001"})", R"([1])", "not json"}) {
        const auto result = postToHook(body);
        ASSERT_TRUE(result) << body;
        EXPECT_EQ(result->status, 400) << body;
        EXPECT_NE(result->body.find("add"), std::string::npos) << "the refusal says what is expected: " << body;
    }
    EXPECT_EQ(server->momentBoard().size(), moments);
    EXPECT_EQ(server->pushChannel().queued(kDemoChild), 0u);
}

}
