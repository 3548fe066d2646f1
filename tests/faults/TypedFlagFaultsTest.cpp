// Flags of another type than the text the client sends, through the real HTTP stack to the
// stand-in server: each is refused with 400 and the parameter named, never read as one of its
// values, and nothing is kept: an anonymous letter never goes out naming its writer.
#include "server/StandInServer.h"
#include "tests/support/ParameterRequest.h"
#include "tests/support/StandInServer.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace typedflagfaults {

using vq::server::Json;

// SetUp registers this token and both send and letters present it; letters pastes it into a query
// string unescaped, so it must stay URL-safe.
constexpr const char* kToken = "token-flags";

struct MistypedFlag {
    // Becomes the last part of the gtest name, so it must be unique and hold only letters, digits
    // or underscores.
    std::string name;
    std::string method;
    std::string path;
    // Serves twice: as the key that send overrides and as the text expected at the end of
    // error_msg.
    std::string flag;
    Json value;
};

// gtest prints a failing parameter through this operator, so a failure shows the case name.
std::ostream& operator<<(std::ostream& out, const MistypedFlag& fault)
{
    return out << fault.name;
}

class TypedFlagFaultTest : public ::testing::TestWithParam<MistypedFlag> {
protected:
    void SetUp() override
    {
        server = vqtest::startStandInServer();
        // A fatal failure here ends SetUp before the pointer is used, and gtest then skips the
        // test body.
        ASSERT_TRUE(server);
        // The two ids match the current_user_id and user_id that send fills in.
        server->accessTokens().add(kToken, {{"10001", "王芳", ""}, {"20001", "李小明", ""}});
        client = std::make_unique<httplib::Client>("127.0.0.1", server->port());
        client->set_read_timeout(60);
    }

    // Starts from text values for both endpoints' parameters, so the case's own change is the only
    // mistyped one.
    httplib::Result send(const std::string& method, const std::string& path, const Json& changes)
    {
        Json parameters{{"access_token", kToken}, {"current_user_id", "10001"}, {"user_id", "20001"}, {"student_id", "20001"},
            {"class_id", "30001"}, {"content", "希望增加户外活动"}, {"is_anonymous", "1"},
            {"attendances", Json::array({"2026-01-05"})}, {"leave_type", "0"}};
        // Replaces just the named key: {"is_anonymous": 1} turns the text "1" into the number 1
        // and the rest stays.
        parameters.update(changes);
        return vqtest::requestWithParameters(*client, method, path, parameters);
    }

    Json letters()
    {
        // Read back over HTTP; no reply, or an object without "data", gives a null Json.
        const auto page = client->Get(std::string("/vq/schoolmail?count=100&access_token=") + kToken);
        return page ? platform::json::parseOrdered(page->body).value_or(Json()).value("data", Json()) : Json();
    }

    // Declared before the client, so it is destroyed after it.
    std::unique_ptr<vq::server::StandInServer> server;
    std::unique_ptr<httplib::Client> client;
};

TEST_P(TypedFlagFaultTest, IsRefusedWith400NamingItAndNothingIsKept)
{
    const auto& fault = GetParam();
    // Taken before the request, so letters already on the server don't matter, only a change does.
    const auto before = letters();
    const auto reply = send(fault.method, fault.path, Json{{fault.flag, fault.value}});
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 400);
    const auto body = platform::json::parseOrdered(reply->body).value_or(Json());
    EXPECT_EQ(body.value("return_code", ""), "1") << reply->body;
    EXPECT_EQ(body.value("error_code", ""), "40001") << reply->body;
    EXPECT_EQ(body.value("error_msg", ""), "参数类型错误：" + fault.flag) << reply->body;
    EXPECT_EQ(letters(), before) << "no letter went out, named or not";
}

// The numbers and booleans resemble valid text once converted, as 1 does "1", so a lenient reader
// would accept them.
INSTANTIATE_TEST_SUITE_P(Flags, TypedFlagFaultTest, ::testing::Values(
    MistypedFlag{"AnonymousAsTheNumberOne", "POST", "/vq/schoolmail", "is_anonymous", 1},
    MistypedFlag{"AnonymousAsTrue", "POST", "/vq/schoolmail", "is_anonymous", true},
    MistypedFlag{"AnonymousAsNull", "POST", "/vq/schoolmail", "is_anonymous", nullptr},
    MistypedFlag{"AnonymousAsAList", "POST", "/vq/schoolmail", "is_anonymous", Json::array()},
    MistypedFlag{"AnonymousAsAnObject", "POST", "/vq/schoolmail", "is_anonymous", Json::object()},
    MistypedFlag{"ALetterAsAList", "POST", "/vq/schoolmail", "content", Json::array({"您好"})},
    MistypedFlag{"ALeaveTypeAsANumber", "PUT", "/vq/leave_attendance", "leave_type", 1},
    MistypedFlag{"ALeaveTypeAsFalse", "PUT", "/vq/leave_attendance", "leave_type", false},
    MistypedFlag{"ALeaveTypeAsAList", "PUT", "/vq/leave_attendance", "leave_type", Json::array({"0"})}),
    [](const auto& testInfo) { return testInfo.param.name; });

}
