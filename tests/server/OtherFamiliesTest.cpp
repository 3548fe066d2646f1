// One family's token never reaches another family's data: every route that acts for a parent or a
// child refuses ids the token may not act as, and what one family changes only that family sees.
#include "server/StandInServer.h"
#include "tests/support/StandInServer.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <string>
#include <vector>

using vq::server::Json;

namespace otherfamilies {

constexpr const char* kWangToken = "token-wang";
constexpr const char* kZhaoToken = "token-zhao";
// The accounts fixture's two families: 王芳 (10001) with 李小明 and 李小红, 赵磊 (10002) with 赵小雨.
constexpr const char* kWang = "10001";
constexpr const char* kXiaoming = "20001";
constexpr const char* kZhao = "10002";
constexpr const char* kXiaoyu = "20003";
constexpr const char* kRefused = "40003";

class OtherFamiliesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        server = vqtest::startStandInServer();
        ASSERT_TRUE(server);
        server->accessTokens().add(kWangToken, {{kWang, "王芳", "avatar-parent-10001"},
            {kXiaoming, "李小明", "avatar-child-20001"}, {"20002", "李小红", "avatar-child-20002"}});
        server->accessTokens().add(kZhaoToken, {{kZhao, "赵磊", ""}, {kXiaoyu, "赵小雨", "avatar-child-20003"}});
        client = std::make_unique<httplib::Client>("127.0.0.1", server->port());
    }

    // The parameters the client sends for the family's current child, with `changes` over them.
    static Json asFamily(const char* token, const char* parent, const char* child, const Json& changes = Json::object())
    {
        Json parameters{{"access_token", token}, {"current_user_id", parent}, {"user_id", child}, {"student_id", child},
            {"class_id", "30001"}, {"client_role", "1"}};
        parameters.update(changes);
        return parameters;
    }
    static Json asWang(const Json& changes = Json::object()) { return asFamily(kWangToken, kWang, kXiaoming, changes); }
    static Json asZhao(const Json& changes = Json::object()) { return asFamily(kZhaoToken, kZhao, kXiaoyu, changes); }

    httplib::Result request(const std::string& method, const std::string& path, const Json& parameters)
    {
        if (method == "GET" || method == "DELETE") {
            httplib::Params query;
            for (const auto& [key, value] : parameters.items())
                query.emplace(key, value.get<std::string>());
            const auto target = httplib::append_query_params(path, query);
            return method == "GET" ? client->Get(target) : client->Delete(target);
        }
        const auto text = parameters.dump();
        return method == "PUT" ? client->Put(path, text, "application/json") : client->Post(path, text, "application/json");
    }

    Json send(const std::string& method, const std::string& path, const Json& parameters)
    {
        const auto result = request(method, path, parameters);
        EXPECT_TRUE(result) << method << " " << path;
        return result ? platform::json::parseOrdered(result->body).value_or(Json()) : Json();
    }

    static Json handIn(const Json& who)
    {
        Json parameters = who;
        parameters.update(Json{{"activity_id", "fa-1012"}, {"resource_type", "0"}, {"sync_to_moment", "0"},
            {"images", Json::array({Json{{"path", "img-1"}}})}});
        return parameters;
    }

    std::vector<std::string> homeworkIds(const std::string& activity)
    {
        const auto reply = send("GET", "/vq/familyactivities/view", asWang({{"activity_id", activity}}));
        std::vector<std::string> ids;
        for (const auto& homework : reply["data"].value("homeworks", Json::array()))
            ids.push_back(homework.value("_id", ""));
        return ids;
    }

    // The page addresses the device list shows, by device id.
    std::map<std::string, std::string> boundDevices(const Json& who)
    {
        std::map<std::string, std::string> bound;
        const auto reply = send("GET", "/vq/common/device", who);
        for (const auto& entry : reply["data"])
            bound[entry["device"].value("device_id", "")] = entry["device"].value("url", "");
        return bound;
    }

    std::unique_ptr<vq::server::StandInServer> server;
    std::unique_ptr<httplib::Client> client;
};

TEST_F(OtherFamiliesTest, EveryRouteRefusesIdsOfAnotherFamilyOrTheSchoolAndChangesNothing)
{
    struct Case {
        const char* name;
        const char* method;
        const char* path;
        Json parameters;
    };
    const Json zhaosHomework = send("PUT", "/vq/familyactivities/homework", handIn(asZhao()));
    ASSERT_EQ(zhaosHomework["return_code"], "0");
    const Json zhaosCollection = send("PUT", "/vq/collections", asZhao({{"address", "a-1"}, {"title", "赵家的"}, {"type", "4"}}));
    ASSERT_EQ(zhaosCollection["return_code"], "0");
    const auto moments = server->momentBoard().size();
    const auto homeworks = homeworkIds("fa-1012");

    const std::vector<Case> cases{
        {"hand in as the teacher", "PUT", "/vq/familyactivities/homework",
            handIn(asWang({{"user_id", "t-301"}, {"user_display_name", "张老师"}, {"client_role", "2"}}))},
        {"hand in as another family's child", "PUT", "/vq/familyactivities/homework", handIn(asWang({{"user_id", kXiaoyu}}))},
        {"take back another family's hand-in in their child's name", "DELETE", "/vq/familyactivities/homework",
            asWang({{"homework_id", zhaosHomework["data"]["homework_id"]}, {"user_id", kXiaoyu}})},
        {"leave for another family's child", "PUT", "/vq/leave_attendance",
            asWang({{"student_id", kXiaoyu}, {"attendances", Json::array({"2026-12-15"})}, {"leave_type", "0"}})},
        {"another family's child's month", "GET", "/vq/parent_attendances", asWang({{"student_id", kXiaoyu}, {"date", "2026-12"}})},
        {"another parent's collections", "GET", "/vq/collections", asWang({{"current_user_id", kZhao}})},
        {"collect onto another parent's shelf", "PUT", "/vq/collections",
            asWang({{"current_user_id", kZhao}, {"address", "a-2"}, {"title", "王家的"}})},
        {"collect as another family's child", "PUT", "/vq/collections", asWang({{"user_id", kXiaoyu}, {"address", "a-3"}})},
        {"delete from another parent's shelf", "DELETE", "/vq/collections",
            asWang({{"current_user_id", kZhao}, {"collection_id", zhaosCollection["data"]["_id"]}})},
        {"another family's child's devices", "GET", "/vq/common/device", asWang({{"student_id", kXiaoyu}})},
        {"bind for another family's child", "PUT", "/vq/common/device",
            asWang({{"student_id", kXiaoyu}, {"device_id", "W100200"}, {"type", "1"}})},
        {"unbind another family's child's device", "DELETE", "/vq/common/device", asWang({{"student_id", kXiaoyu}, {"type", "1"}})},
        {"another family's child's class teachers", "GET", "/vq/common/teachers", asWang({{"student_id", kXiaoyu}, {"user_id", kXiaoyu}})},
        {"class teachers of no child", "GET", "/vq/common/teachers", asWang({{"student_id", ""}, {"user_id", ""}})},
        {"another family's child's bus day", "GET", "/vq/safecar/student", asWang({{"student_id", kXiaoyu}, {"datetime", "2026-12-14"}})},
        {"confirm another family's child home", "POST", "/vq/safecar/student/update_info",
            asWang({{"student_id", kXiaoyu}, {"datetime", "2026-12-14"}})},
        {"write to the principal as another parent", "POST", "/vq/schoolmail", asWang({{"current_user_id", kZhao}, {"content", "你好"}})},
        {"write to the principal as another family's child's parent", "POST", "/vq/schoolmail",
            asWang({{"user_id", kXiaoyu}, {"content", "你好"}})},
    };
    for (const auto& c : cases) {
        const auto reply = send(c.method, c.path, c.parameters);
        EXPECT_EQ(reply["return_code"], "1") << c.name;
        EXPECT_EQ(reply["error_code"], kRefused) << c.name;
    }

    EXPECT_EQ(server->momentBoard().size(), moments) << "nothing was posted to the class circle";
    EXPECT_EQ(homeworkIds("fa-1012"), homeworks) << "no hand-in came or went";
    const auto zhaosShelf = send("GET", "/vq/collections", asZhao());
    ASSERT_EQ(zhaosShelf["data"].size(), 1u);
    EXPECT_EQ(zhaosShelf["data"][0]["title"], "赵家的");
    const auto zhaosMonth = send("GET", "/vq/parent_attendances", asZhao({{"date", "2026-12"}}));
    EXPECT_FALSE(zhaosMonth["data"].contains("2026-12-15")) << zhaosMonth.dump();
}

TEST_F(OtherFamiliesTest, AHandInShowsTheFamilysOwnRecordAndOnlyThatFamilyTakesItBack)
{
    const auto reply = send("PUT", "/vq/familyactivities/homework",
        handIn(asWang({{"user_display_name", "张老师"}, {"user_avatar", "avatar-t-301"}, {"client_role", "2"}})));
    ASSERT_EQ(reply["return_code"], "0");
    const std::string id = reply["data"]["homework_id"];
    const auto activity = send("GET", "/vq/familyactivities/view", asWang({{"activity_id", "fa-1012"}}));
    const auto homework = activity["data"]["homeworks"][0];
    EXPECT_EQ(homework["_id"], id);
    EXPECT_EQ(homework["user_id"], kXiaoming);
    EXPECT_EQ(homework["user_display_name"], "李小明");
    EXPECT_EQ(homework["user_avatar"], "avatar-child-20001");
    const auto moment = server->momentBoard().list({}).at("add").at(0);
    EXPECT_EQ(moment["creator_id"], kXiaoming);
    EXPECT_EQ(moment["creator_display_name"], "李小明");
    EXPECT_EQ(moment["creator_role"], "1") << "a parent's hand-in never posts as the school";

    // Another family in its own name is told it is not theirs; the family itself takes it back.
    const auto other = send("DELETE", "/vq/familyactivities/homework", asZhao({{"homework_id", id}}));
    EXPECT_EQ(other["return_code"], "1");
    EXPECT_EQ(other["error_code"], "30100003");
    EXPECT_EQ(homeworkIds("fa-1012").front(), id);
    EXPECT_EQ(send("DELETE", "/vq/familyactivities/homework", asWang({{"homework_id", id}}))["return_code"], "0");
    EXPECT_TRUE(homeworkIds("fa-1012").empty());
}

TEST_F(OtherFamiliesTest, EachChildsDevicesLeavesAndBusDaysAreTheirFamilysOwn)
{
    // Devices: a binding shows for its child only, and unbinding a type unbinds that child's only.
    ASSERT_EQ(send("PUT", "/vq/common/device", asZhao({{"device_id", "W100200"}, {"type", "1"}}))["return_code"], "0");
    ASSERT_EQ(send("PUT", "/vq/common/device", asWang({{"device_id", "W100200"}, {"type", "1"}}))["return_code"], "0");
    EXPECT_EQ(boundDevices(asWang({{"student_id", "20002"}}))["W100200"], "") << "李小红 has nothing bound";
    EXPECT_NE(boundDevices(asZhao())["W100200"], "");
    ASSERT_EQ(send("DELETE", "/vq/common/device", asWang({{"type", "1"}}))["return_code"], "0");
    EXPECT_EQ(boundDevices(asWang())["W100200"], "");
    EXPECT_NE(boundDevices(asZhao())["W100200"], "") << "赵小雨's binding stays";
    Json unnamed = asZhao();
    unnamed.erase("student_id");
    const auto nobodys = boundDevices(unnamed);
    EXPECT_EQ(nobodys.size(), 2u) << "a list naming no child shows the devices";
    EXPECT_EQ(nobodys.at("W100200"), "") << "with nobody's bindings";

    // Leaves: one child's leave is in that child's month only.
    const Json leave{{"attendances", Json::array({"2026-12-15"})}, {"leave_type", "1"}};
    ASSERT_EQ(send("PUT", "/vq/leave_attendance", asWang(leave))["return_code"], "0");
    EXPECT_TRUE(send("GET", "/vq/parent_attendances", asWang({{"date", "2026-12"}}))["data"].contains("2026-12-15"));
    EXPECT_FALSE(send("GET", "/vq/parent_attendances", asZhao({{"date", "2026-12"}}))["data"].contains("2026-12-15"));

    // The bus: a confirmed arrival home ends that child's day only.
    const auto homeRecords = [this](const Json& who) {
        const auto day = send("GET", "/vq/safecar/student", who)["data"];
        return day.value("leave", Json::array()).size();
    };
    const Json day{{"datetime", "2026-12-14"}};
    const auto before = homeRecords(asZhao(day));
    ASSERT_EQ(send("POST", "/vq/safecar/student/update_info", asWang(day))["return_code"], "0");
    EXPECT_EQ(homeRecords(asWang(day)), before + 1);
    EXPECT_EQ(homeRecords(asZhao(day)), before);
}

TEST_F(OtherFamiliesTest, ALetterAndACollectionAreFromTheTokensOwnFamily)
{
    const auto letter = send("POST", "/vq/schoolmail",
        asWang({{"content", "希望增加户外活动"}, {"user_display_name", "园长"}, {"user_avatar", "avatar-principal"}}));
    ASSERT_EQ(letter["return_code"], "0");
    EXPECT_EQ(letter["data"]["creator_id"], kWang);
    EXPECT_EQ(letter["data"]["creator_display_name"], "李小明家长");
    EXPECT_EQ(letter["data"]["creator_avatar"], "avatar-child-20001");

    const auto collected = send("PUT", "/vq/collections",
        asWang({{"address", "a-9"}, {"title", "t"}, {"user_display_name", "别人"}, {"user_avatar", "avatar-other"}}));
    ASSERT_EQ(collected["return_code"], "0");
    const auto row = send("GET", "/vq/collections", asWang())["data"][0];
    EXPECT_EQ(row["from_user_id"], kXiaoming);
    EXPECT_EQ(row["from_user_name"], "李小明");
    EXPECT_EQ(row["from_user_avatar"], "avatar-child-20001");
}

}

namespace otherfamilies {

TEST_F(OtherFamiliesTest, AChildsPushesAreReadAndTakenOnlyWithTheirFamilysToken)
{
    constexpr const char* kXiaohong = "20002";
    ASSERT_TRUE(server->pushChannel().send(kXiaohong, R"({"service_type":"1","operate_type":"2"})"));
    struct Case {
        const char* name;
        std::string query;
    };
    const std::vector<Case> refused{
        {"no token", ""},
        {"another family's token", std::string("&access_token=") + kZhaoToken},
        {"an unknown token", "&access_token=token-nobody"},
    };
    for (const auto& c : refused) {
        const auto answer = client->Get(std::string("/push/channel?alias=") + kXiaohong + "&wait=0" + c.query);
        ASSERT_TRUE(answer) << c.name;
        EXPECT_EQ(answer->status, 403) << c.name;
        EXPECT_EQ(answer->body.find("operate_type"), std::string::npos) << c.name;
        EXPECT_EQ(server->pushChannel().queued(kXiaohong), 1u) << c.name << ": the notice is still waiting for its family";
    }
    const auto own = client->Get(std::string("/push/channel?alias=") + kXiaohong + "&wait=0&access_token=" + kWangToken);
    ASSERT_TRUE(own);
    EXPECT_EQ(own->status, 200);
    EXPECT_NE(own->body.find("operate_type"), std::string::npos);
    EXPECT_EQ(server->pushChannel().queued(kXiaohong), 0u);
}

TEST_F(OtherFamiliesTest, AMomentReachesThePostersOwnClassWhateverClassTheRequestNames)
{
    // 赵小雨 (20003) and 李小明 (20001) are in class 30001, 李小红 (20002) in 30002; 20004 in 30001.
    struct Case {
        const char* name;
        const char* method;
        const char* path;
        Json parameters;
    };
    const Json post{{"label_type", "1"}, {"resource_type", "0"}, {"content", "今天的手工"}, {"creator_display_name", "赵小雨家长"}};
    Json unnamed = asZhao(post);
    unnamed.erase("class_id");
    const std::vector<Case> cases{
        {"a moment naming another class", "PUT", "/vq/moments", [&] {
            Json named = asZhao(post);
            named["class_id"] = "30002";
            return named;
        }()},
        {"a moment naming no class", "PUT", "/vq/moments", unnamed},
        {"a hand-in shared naming another class", "PUT", "/vq/familyactivities/homework",
            handIn(asZhao({{"class_id", "30002"}}))},
    };
    for (const auto& c : cases) {
        for (const char* child : {"20001", "20002", "20003", "20004"})
            server->pushChannel().take(child, std::chrono::milliseconds(0), {});
        const auto reply = send(c.method, c.path, c.parameters);
        ASSERT_EQ(reply["return_code"], "0") << c.name << " " << reply.dump();
        EXPECT_EQ(server->pushChannel().queued("20002"), 0u) << c.name << ": another class heard of it";
        EXPECT_EQ(server->pushChannel().queued("20001"), 1u) << c.name;
        EXPECT_EQ(server->pushChannel().queued("20004"), 1u) << c.name;
        EXPECT_EQ(server->pushChannel().queued("20003"), 0u) << c.name << ": the poster hears nothing of their own";
    }
}

TEST_F(OtherFamiliesTest, TheClassesAttendanceAndLeavesAreRefusedToParentsAndAnsweredToTeachers)
{
    constexpr const char* kTeacherToken = "token-teacher";
    server->accessTokens().add(kTeacherToken, {{"t-301", "张老师", "", "3"}});
    struct Case {
        const char* name;
        const char* method;
        const char* path;
    };
    const std::vector<Case> cases{
        {"the class's leaves", "GET", "/vq/leave_attendance"},
        {"the class's attendance", "GET", "/vq/attendances"},
        {"saving the class's attendance", "PUT", "/vq/attendances"},
        {"the class's students", "GET", "/vq/common/students"},
    };
    const Json day{{"datetime", "2026-12-14"}};
    for (const auto& c : cases) {
        const auto parents = send(c.method, c.path, asWang(day));
        EXPECT_EQ(parents["return_code"], "1") << c.name;
        EXPECT_EQ(parents["error_code"], kRefused) << c.name;
        EXPECT_EQ(parents["error_msg"], "仅限老师使用") << c.name;
        EXPECT_FALSE(parents.contains("data") && !parents["data"].is_null() && !parents["data"].empty()) << c.name;
        Json teachers = day;
        teachers["access_token"] = kTeacherToken;
        EXPECT_EQ(send(c.method, c.path, teachers)["return_code"], "0") << c.name;
    }
}

}
