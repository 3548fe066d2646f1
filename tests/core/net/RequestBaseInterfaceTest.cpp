/*
 * Checks which parameters a request carries: the common ones taken from the session, and the
 * fields a request type declares itself. The tests sign a parent in through the fixture, then
 * compare either the Json made from an interface or the body that the stub server logged. The last
 * test follows the shared key from the key provider into the user defaults, which outlive a single
 * call and so are cleared first.
 */
#include "core/config/ClientSettings.h"
#include "core/net/CommonParameters.h"
#include "core/net/RequestPaths.h"
#include "server/ServerCipher.h"
#include "tests/support/RequestRoadFixture.h"

using platform::Json;

namespace {

// The forgotten-password road's parameters carry nothing common.
struct VerifyMessageInterface {
    std::optional<std::string> phone;
    std::optional<std::string> code;

    VQ_JSON_FIELDS(VerifyMessageInterface, phone, code)
};

struct LeaveInterface : vq::RequestBaseInterface {
    std::optional<std::string> reason;

    VQ_JSON_FIELDS_DERIVED(LeaveInterface, vq::RequestBaseInterface, reason)
};

// Lists the member names in the object's own iteration order, so comparing the result with a fixed
// list checks order and surplus members as well as presence.
std::vector<std::string> keysOf(const Json& object)
{
    std::vector<std::string> keys;
    for (const auto& [key, value] : object.items())
        keys.push_back(key);
    return keys;
}

}

class RequestBaseInterfaceTest : public vqtest::RequestRoadTest {};

TEST_F(RequestBaseInterfaceTest, BeforeLoginOnlyTheFixedFieldsArePresent)
{
    // No signIn comes first. A session field such as access_token or user_id would lengthen the
    // key list and fail the exact comparison below.
    LeaveInterface interface;
    interface.init();
    interface.reason = "发烧";
    const Json values = keyValuesOf(interface);
    EXPECT_EQ(keysOf(values), (std::vector<std::string>{"client_role", "user_role", "request_from", "app", "platform",
                                  "build_num", "channel", "encrypted", "api_version", "reason"}));
    EXPECT_EQ(values["client_role"], "1");
    EXPECT_EQ(values["user_role"], "1");
    EXPECT_EQ(values["request_from"], "0");
    EXPECT_EQ(values["app"], "1");
    EXPECT_EQ(values["platform"], "0");
    EXPECT_EQ(values["build_num"], "320");
    EXPECT_EQ(values["channel"], "fir");
    EXPECT_EQ(values["encrypted"], "0");
    EXPECT_EQ(values["api_version"], "1.2");
}

TEST_F(RequestBaseInterfaceTest, TheCurrentChildFillsTheChildFields)
{
    // Two children are given and none is chosen, so the first one is expected as current. The
    // parent's id u-1 goes to current_user_id, while user_id and student_id both take the child's
    // c-1.
    signIn("token-a", "u-1", Json::array({child("c-1", "小明", "class-1", "2"), child("c-2", "小红", "class-2")}));
    const Json values = vq::freshCommonParameters();
    EXPECT_EQ(values["access_token"], "token-a");
    EXPECT_EQ(values["current_user_id"], "u-1");
    EXPECT_EQ(values["user_id"], "c-1");
    EXPECT_EQ(values["student_id"], "c-1");
    EXPECT_EQ(values["user_display_name"], "小明");
    EXPECT_EQ(values["user_name"], "小明");
    EXPECT_EQ(values["user_avatar"], "avatar-c-1");
    EXPECT_EQ(values["class_id"], "class-1");
    EXPECT_EQ(values["school_id"], "school-1");
    EXPECT_EQ(values["is_graduation"], "2");
    EXPECT_FALSE(values.contains("module_name"));
}

TEST_F(RequestBaseInterfaceTest, AParameterClassOutsideTheBaseSendsOnlyItsOwnFields)
{
    // With a session in place the common values exist, so a body of exactly two members shows that
    // sending did not add them.
    signIn("token-a", "u-1", Json::array({child("c-1", "小明", "class-1")}));
    stub().forceReply(vq::kPathSms, forced(R"({"return_code":"0"})"));
    send(vq::kPathSms, vq::kPost, vq::keyValuesOf(VerifyMessageInterface{"13800000000", "1234"}));
    const auto sent = Json::parse(stub().requestLog().last(vq::kPathSms)->body);
    EXPECT_EQ(sent, (Json{{"phone", "13800000000"}, {"code", "1234"}}));
}

TEST_F(RequestBaseInterfaceTest, TheKeyProviderStoresTheSharedKeyOnlyWithACallback)
{
    // A key left in the user defaults would hide whether the call without a callback stores one.
    platform::UserDefaults::standardUserDefaults().removeObjectForKey(vq::kUserDefaultSecretKey);
    vq::AuthenticationBusiness::getSecretKeyFromServer(nullptr, nullptr);
    EXPECT_FALSE(vq::userDefaultForKey(vq::kUserDefaultSecretKey));

    std::optional<std::string> handed;
    vq::AuthenticationBusiness::getSecretKeyFromServer([&](const std::string& key) { handed = key; }, nullptr);
    // The loop is not run between the call and this check, so the callback has to fire before
    // getSecretKeyFromServer returns.
    ASSERT_TRUE(handed);
    EXPECT_EQ(handed->size(), 8u);
    EXPECT_EQ(handed->find_first_not_of("0123456789"), std::string::npos);
    EXPECT_EQ(vq::userDefaultForKey(vq::kUserDefaultSecretKey)->asText(), *handed);
    EXPECT_EQ(*handed, vq::server::ServerCipher::sharedKeyText().value_or(""));
    // User defaults are an owner-only file.
    const auto permissions = std::filesystem::status(platform::UserDefaults::standardUserDefaults().filePath()).permissions();
    // Masks out the owner's bits. Mode 0600 leaves nothing, while 0644 would leave 0044 and fail.
    EXPECT_EQ(permissions & (std::filesystem::perms::group_all | std::filesystem::perms::others_all), std::filesystem::perms::none);
}
