#include "core/net/RequestEnvironment.h"
#include "tests/faults/ReplyFaultFixture.h"
#include "tests/faults/FaultScreens.h"

using vqtest::ReplyFault;
using Road = ReplyFault::Road;
using platform::ReachabilityStatus;
using vqtest::answer;
using vqtest::cutOff;
using vqtest::padded;
using vqtest::silence;

namespace {

constexpr const char* kConfig = "/vq/common/config_info";
constexpr const char* kLogin = "/vq/login";
constexpr const char* kDevices = "/vq/common/device";

constexpr const char* kBusy = "网络繁忙，请稍候重试!";
constexpr const char* kOffline = "网络连接异常,请稍候再试!";
constexpr const char* kNoConnection = "您现在没有连接到互联网。";
constexpr const char* kUndecipherable = "解密失败!";
constexpr const char* kElsewhere = "您的帐号在另一部设备上登录或修改密码，请重新登录!";
constexpr const char* kNoText = "";

// A configuration reply whose server address is `address` (JSON text), the rest of the group good.
std::string configurationWithAddress(const std::string& address)
{
    return R"({"return_code":"0","data":{"env_configs":{"api_endpoint":)" + address
        + R"(,"brand_equipment_url":"{{base_url}}/pages/brand_equipment"}}})";
}

const std::string kGoodConfiguration = R"({"return_code":"0","data":{"channel_configs":{"channel":"fir"}}})";
const std::string kMalformed = R"({"return_code":"0","data":{"env_configs":{"api_endpoint":)";

}

namespace vqtest {

TEST_P(ReplyFaultTest, TheParentSeesWhatTheRowSaysAndNothingIsLost)
{
    const ReplyFault& fault = GetParam();
    ASSERT_TRUE(travel(fault)) << "the road never reached the parent's act; front: " << rootName();
    EXPECT_TRUE(loop().runUntil([&] { return sees(fault); })) << "front: " << rootName();
    ASSERT_TRUE(loop().runUntilIdle());

    EXPECT_EQ(rootName(), fault.screen);
    if (fault.overlay) {
        EXPECT_TRUE(showsOverlay(*fault.overlay)) << "overlay \"" << *fault.overlay << "\"";
    }
    EXPECT_EQ(alertMessage(), fault.alert);

    EXPECT_EQ(hasSession(), fault.signedIn);
    EXPECT_EQ(vq::RequestEnvironment::apiEndpoint(), stub().baseUrl()) << "the configuration in memory";
    EXPECT_EQ(savedApiEndpoint(), stub().baseUrl()) << "the caches copy";
    if (fault.road == Road::SignedInLaunch) {
        EXPECT_TRUE(vq::XGRKTBTool::sharedRKTBManager().getDBObjectById(std::string(kCachedNewsId), vq::kTableClassNews))
            << "the cached class-circle row";
    }
    if (fault.quietAfterAct) {
        EXPECT_EQ(applicationRequestsAfterAct(), std::vector<std::string>{});
    }
    // Kept from the reachability reports: offline only when the network says so.
    EXPECT_EQ(vq::networkIsReachable(), fault.network != ReachabilityStatus::NotReachable);
}

INSTANTIATE_TEST_SUITE_P(Replies, ReplyFaultTest,
    ::testing::Values(
        // A configuration without a usable server address keeps the one the client has.
        ReplyFault{"ConfigurationAddressNull", Road::SignedInLaunch, kConfig, answer(200, configurationWithAddress("null")),
            {}, faults::kTabsScreen, {}, {}, true, false},
        ReplyFault{"ConfigurationAddressEmpty", Road::SignedInLaunch, kConfig, answer(200, configurationWithAddress(R"("")")),
            {}, faults::kTabsScreen, {}, {}, true, false},
        ReplyFault{"ConfigurationAddressNumber", Road::SignedInLaunch, kConfig, answer(200, configurationWithAddress("8480")),
            {}, faults::kTabsScreen, {}, {}, true, false},
        ReplyFault{"ConfigurationAddressNotWeb", Road::SignedInLaunch, kConfig,
            answer(200, configurationWithAddress(R"("ftp://127.0.0.1/vq")")), {}, faults::kTabsScreen, {}, {}, true, false},
        ReplyFault{"SignInAfterAConfigurationWithoutAddress", Road::SignIn, kConfig,
            answer(200, configurationWithAddress(R"("")")), {}, faults::kTabsScreen, {}, {}, true, false},
        // The network flag: busy while online, the offline texts only offline.
        ReplyFault{"ServerErrorAtSignInWhileOnline", Road::SignIn, kLogin, answer(500, R"({"return_code":"0"})"), {},
            faults::kLoginScreen, kBusy, {}, false, false},
        ReplyFault{"TimeOutAtSignInWhileOffline", Road::SignIn, kLogin, silence(), ReachabilityStatus::NotReachable,
            faults::kLoginScreen, kOffline, {}, false, false},
        ReplyFault{"LaunchWithoutConnection", Road::FirstLaunch, "", {}, ReachabilityStatus::NotReachable, faults::kLoginScreen,
            kNoConnection, {}, false, false},
        // A first-time parent leaving the guide and coming back.
        ReplyFault{"GuideLeftAndResumed", Road::GuideForeground, "", {}, {}, faults::kGuideScreen, {}, {}, false, true},
        // Replies without a return code go through the error codes, then fail with their message.
        ReplyFault{"SignInReplyWithoutReturnCode", Road::SignIn, kLogin,
            answer(200, R"({"error_code":"20007","error_msg":"账号已停用"})"), {}, faults::kLoginScreen, "账号已停用", {}, false, false},
        ReplyFault{"DeviceListEndsTheSessionWithoutReturnCode", Road::SignedInLaunch, kDevices,
            answer(200, R"({"error_code":"10100001","error_msg":"登录已失效"})"), {}, faults::kLoginScreen, {}, kElsewhere, false, false},
        // Malformed, empty, refused, cut off, undecipherable, large.
        ReplyFault{"MalformedSignInReply", Road::SignIn, kLogin, answer(200, kMalformed), {}, faults::kLoginScreen, kNoText, {}, false, false},
        ReplyFault{"MalformedConfiguration", Road::SignedInLaunch, kConfig, answer(200, kMalformed), {}, faults::kTabsScreen, {}, {}, true, false},
        ReplyFault{"EmptySignInReply", Road::SignIn, kLogin, answer(200, ""), {}, faults::kLoginScreen, kNoText, {}, false, false},
        ReplyFault{"EmptyConfiguration", Road::SignedInLaunch, kConfig, answer(200, ""), {}, faults::kTabsScreen, {}, {}, true, false},
        ReplyFault{"ServerErrorInConfiguration", Road::SignedInLaunch, kConfig, answer(500, "<html>500</html>"), {}, faults::kTabsScreen,
            {}, {}, true, false},
        ReplyFault{"CutOffSignInReply", Road::SignIn, kLogin, cutOff(R"({"return_code":"0","access_token":"t-9"})", 12), {},
            faults::kLoginScreen, kBusy, {}, false, false},
        ReplyFault{"CutOffConfiguration", Road::SignedInLaunch, kConfig, cutOff(configurationWithAddress(R"("")"), 30), {},
            faults::kTabsScreen, {}, {}, true, false},
        ReplyFault{"UndecipherableSignInReply", Road::SignIn, kLogin, answer(200, R"({"encrypt":"AAAAAAAAAAAAAAAAAAAAAA=="})"),
            {}, faults::kLoginScreen, kUndecipherable, {}, false, false},
        ReplyFault{"LargeConfiguration", Road::SignedInLaunch, kConfig, padded(kGoodConfiguration, 2 * 1024 * 1024), {}, faults::kTabsScreen,
            {}, {}, true, false},
        // Time-outs.
        ReplyFault{"ConfigurationTimesOutOnFirstLaunch", Road::FirstLaunch, kConfig, silence(), {}, faults::kLoginScreen, {}, {}, false, false},
        ReplyFault{"ConfigurationTimesOutWhenSignedIn", Road::SignedInLaunch, kConfig, silence(), {}, faults::kTabsScreen, {}, {}, true, false},
        ReplyFault{"SignInTimesOut", Road::SignIn, kLogin, silence(), {}, faults::kLoginScreen, kBusy, {}, false, false}),
    [](const auto& testInfo) { return testInfo.param.name; });

}
