/*
 * Sends requests to a stub server and checks what goes out, what the callbacks receive and which
 * re-login notices follow. A typical test signs in, forces a reply for a path, sends, and then
 * reads the outcome or the stub's request log. Replies arrive through the event loop, so it has to
 * run before results are checked. Outgoing parameters are followed through session refresh,
 * enciphering and encoding; replies through status, deciphering, return code and conversion to a
 * model. The session, log sink and observers are set up before the request whose effects they are
 * meant to show.
 */
#include "core/net/CommonParameters.h"
#include "core/net/RequestBaseResult.h"
#include "core/net/RequestPaths.h"
#include "core/session/ReloginNotice.h"
#include "platform/foundation/Log.h"
#include "platform/net/HttpSessionManager.h"
#include "tests/support/RequestRoadFixture.h"

#include <algorithm>
#include <thread>

using platform::Json;
using vqtest::RequestRoadTest;

namespace {

constexpr const char* kBusy = "网络繁忙，请稍候重试!";
constexpr const char* kOffline = "网络连接异常,请稍候再试!";

// A search tree finds a member in logarithmic time; a list of members has no key order to search.
template <class Value>
constexpr bool kKeyedForLookUp = requires(const typename Value::object_t& members) { members.key_comp(); };

// Builds a successful reply with numbered members: a count of 2 gives
// {"return_code":"0","data":{"k0":0,"k1":1}}, and a count of 0 gives an empty data object. The
// last member is therefore k(count-1), which the large-reply tests look up.
std::string replyOfKeys(int count)
{
    std::string body = R"({"return_code":"0","data":{)";
    for (int i = 0; i < count; ++i)
        body += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":" + std::to_string(i);
    return body + "}}";
}

}

class RequestMethodTest : public RequestRoadTest {
protected:
    // Records the failure text and every "KEY_RELOGIN" in the order they happen.
    std::vector<std::string> watchRelogin()
    {
        platform::NotificationCenter::defaultCenter().addObserverForName(vq::kNotificationRelogin,
            [this](const platform::Notification& note) {
                // A notice without a reason is recorded as -1, which matches neither of the
                // expected reasons 0 and 2, so the comparison fails instead of passing over it.
                events.push_back("KEY_RELOGIN " + std::to_string(vq::reloginReasonOf(note).value_or(-1)));
            }, this);
        return {};
    }

    std::vector<std::string> events;
};

TEST_F(RequestMethodTest, EachReplyOfTheFailureTableEndsAsTheTableSays)
{
    struct Case {
        const char* name;
        int status;
        std::string body;
        bool reachable;
        bool succeeds;
        std::optional<std::string> text;
        std::optional<int> relogin;
        std::string contentType = "application/json";
    };
    const std::string encryptedEmpty = R"({"encrypt":""})";
    // The rows show the order of decisions. A bad status fails even with return code "0", and
    // reachability picks the text. Next comes deciphering, then the return code: "0" and the
    // number 0 succeed, while a missing or null code is a refusal. A refusal with 10100003 gives
    // reason 0, and 10100001 or 10100002 gives reason 2; for these the code replaces the message
    // as the text. Other refusals pass on error_msg if there is one. A body that is not a JSON
    // object fails without a text.
    const std::vector<Case> cases{
        {"status 500 while reachable", 500, R"({"return_code":"0"})", true, false, kBusy, std::nullopt},
        {"status 404 while unreachable", 404, "no such path", false, false, kOffline, std::nullopt},
        {"encrypt of garbage", 200, R"({"encrypt":"%%%not base64%%%"})", true, false, "解密失败!", std::nullopt},
        {"encrypt of the empty text", 200, encryptedEmpty, true, false, "解密失败!", std::nullopt},
        {"encrypt under another key", 200, R"({"encrypt":"AAAAAAAAAAAAAAAAAAAAAA=="})", true, false, "解密失败!", std::nullopt},
        {"kicked session", 200, R"({"return_code":"1","error_code":"10100003","error_msg":"已在别处登录"})", true, false, "10100003", 0},
        {"expired token", 200, R"({"return_code":"1","error_code":"10100001","error_msg":"登录已失效"})", true, false, "10100001", 2},
        {"ended token", 200, R"({"return_code":"1","error_code":"10100002","error_msg":"请重新登录"})", true, false, "10100002", 2},
        {"server refusal", 200, R"({"return_code":"1","error_code":"20001","error_msg":"密码错误"})", true, false, "密码错误", std::nullopt},
        {"refusal without message", 200, R"({"return_code":"1","error_code":"20001"})", true, false, std::nullopt, std::nullopt},
        {"success with a re-login code", 200, R"({"return_code":"0","error_code":"10100001"})", true, true, std::nullopt, std::nullopt},
        {"numbers where texts are expected", 200, R"({"return_code":0,"error_code":0,"des_expired":0,"data":{"n":1}})", true, true, std::nullopt, std::nullopt},
        {"refusal with a numeric code", 200, R"({"return_code":1,"error_code":10100003})", true, false, "10100003", 0},
        {"expired key with success", 200, R"({"return_code":"0","des_expired":"1"})", true, true, std::nullopt, std::nullopt},
        {"empty body", 200, "", true, false, std::nullopt, std::nullopt},
        {"truncated body", 200, R"({"return_code":"0","data":{"li)", true, false, std::nullopt, std::nullopt},
        {"HTML page", 200, "<html><body>维护中</body></html>", true, false, std::nullopt, std::nullopt, "text/html"},
        {"JSON list", 200, R"([{"return_code":"0"}])", true, false, std::nullopt, std::nullopt},
        {"JSON fragment", 200, R"("0")", true, false, std::nullopt, std::nullopt},
        {"no return code", 200, R"({"error_code":"20001","error_msg":"x"})", true, false, "x", std::nullopt},
        {"no return code, a re-login code", 200, R"({"error_code":"10100001","error_msg":"x"})", true, false, "10100001", 2},
        {"no return code, the kicked code", 200, R"({"error_code":10100003})", true, false, "10100003", 0},
        {"an empty object", 200, "{}", true, false, std::nullopt, std::nullopt},
        {"a null return code", 200, R"({"return_code":null,"error_msg":"x"})", true, false, "x", std::nullopt},
    };
    watchRelogin();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        events.clear();
        // Set before the request, because the text of a network failure depends on it: kBusy when
        // reachable, kOffline when not.
        setReachable(c.reachable);
        stub().forceReply("/vq/moments", forced(c.body, c.status, c.contentType));
        vq::RequestMethod::request(vq::kPathMoments, vq::kGet, vq::freshCommonParameters(),
            [this](const Json&) { events.push_back("success"); },
            [this](const std::optional<std::string>& text) { events.push_back("failure " + text.value_or("<none>")); });
        ASSERT_TRUE(loop().runUntil([&] { return !events.empty(); }));
        // runUntil stops at the first event, which is the callback. Draining the loop lets a
        // notice that follows it, or an unwanted second callback, reach the list before the
        // comparison.
        loop().runUntilIdle();
        // The callback is expected before the notice. The kicked session, for example, must give
        // "failure 10100003" and then "KEY_RELOGIN 0".
        std::vector<std::string> expected{c.succeeds ? "success" : "failure " + c.text.value_or("<none>")};
        if (c.relogin)
            expected.push_back("KEY_RELOGIN " + std::to_string(*c.relogin));
        EXPECT_EQ(events, expected);
    }
}

TEST_F(RequestMethodTest, UndecipherableReplyWritesTheConsoleLine)
{
    std::vector<std::string> lines;
    platform::Log::setSink([&lines](const std::string& line) { lines.push_back(line); });
    stub().forceReply("/vq/moments", forced(R"({"encrypt":"bm90IGEgY2lwaGVy"})"));
    const auto outcome = send(vq::kPathMoments, vq::kGet, Json::object());
    // The sink holds a reference to the local lines, so it is taken off before they go out of
    // scope.
    platform::Log::setSink(nullptr);
    EXPECT_EQ(outcome.failureText, "解密失败!");
    EXPECT_NE(std::find(lines.begin(), lines.end(), "解密失败"), lines.end());
}

TEST_F(RequestMethodTest, AMethodCodeOutsideZeroToThreeSendsNothingAndNeverCallsBack)
{
    bool called = false;
    // Takes codes from both sides of the valid range 0 to 3.
    for (int code : {4, -1, 5}) {
        vq::RequestMethod::request(vq::kPathMoments, code, Json{{"a", "1"}}, [&](const Json&) { called = true; },
            [&](const std::optional<std::string>&) { called = true; });
    }
    // Gives a callback that was queued by mistake its chance to run before the flag is checked.
    loop().runUntilIdle();
    EXPECT_FALSE(called);
    EXPECT_EQ(stub().requestLog().size(), 0u);
}

TEST_F(RequestMethodTest, TheFourEncipheredCallSitesReachTheServerDeciphered)
{
    signIn("token-a", "u-1", Json::array({child("c-1", "小明", "class-1")}));
    struct Case {
        const char* path;
        int method;
    };
    // The password path appears with both POST and PUT, since the method decides whether the
    // parameters travel in the body or in the query.
    const std::vector<Case> cases{
        {vq::kPathLogin, vq::kGet},
        {vq::kPathCommonPassword, vq::kPost},
        {vq::kPathPassword, vq::kPost},
        {vq::kPathRegisterPassword, vq::kPost},
        {vq::kPathPassword, vq::kPut},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        vq::RequestBaseInterface interface;
        interface.init();
        interface.encrypted = "1";
        // The request works from this Json, which stays in clear text here and later serves as the
        // expected result of deciphering.
        Json parameters = keyValuesOf(interface);
        parameters["phone"] = "13800000000";
        // The separators "&" and "=", a space and a multi-byte character show whether the text
        // survives enciphering unchanged.
        parameters["password"] = "p&ss=word 密";
        send(c.path, c.method, parameters);

        const auto logged = stub().requestLog().last(c.path);
        ASSERT_TRUE(logged);
        const auto deciphered = stub().cipher().parameters(logged->method, logged->query, logged->body);
        if (c.method == vq::kPost || c.method == vq::kPut) {
            EXPECT_EQ(logged->method, c.method == vq::kPost ? "POST" : "PUT");
            ASSERT_TRUE(deciphered);
            EXPECT_EQ(*deciphered, parameters);
            const auto sent = Json::parse(logged->body);
            // Four members leave room for just one besides the three clear ones checked below. The
            // full set of common parameters plus phone and password would be larger, so this also
            // shows that they were not sent alongside in clear text.
            EXPECT_EQ(sent.size(), 4u);
            EXPECT_EQ(sent["access_token"], "token-a");
            EXPECT_EQ(sent["current_user_id"], "u-1");
            EXPECT_EQ(sent["api_version"], "1.2");
        } else {
            // Plain texts without percent-encoding: the password's "&" and "=" split it.
            const auto text = stub().cipher().decipher(*logged->queryValue("encrypt"));
            ASSERT_TRUE(text);
            EXPECT_EQ(*text, *vq::RequestMethod::paramsWithDict(parameters));
            EXPECT_EQ(logged->queryValue("access_token"), "token-a");
            EXPECT_EQ(logged->query.size(), 4u);
        }
    }
}

TEST_F(RequestMethodTest, AnEncipheredGetOfTwoPairsSendsOnlyTheCipherText)
{
    // Neither access_token, current_user_id nor api_version is given, so no clear copies accompany
    // the cipher text and the query has one entry instead of four. The number 1 switches
    // enciphering on just as the text "1" does, and the flag itself is enciphered too.
    send(vq::kPathLogin, vq::kGet, Json{{"phone", 1}, {"encrypted", 1}});
    const auto logged = stub().requestLog().last(vq::kPathLogin);
    ASSERT_TRUE(logged);
    ASSERT_EQ(logged->query.size(), 1u);
    EXPECT_EQ(stub().cipher().decipher(*logged->queryValue("encrypt")), "phone=1&encrypted=1");
}

TEST_F(RequestMethodTest, NonNumericOrZeroEncryptedSendsTheClearParameters)
{
    // The null entry stands for a request without the parameter: it is left out below, not sent as
    // null.
    for (const Json& flag : {Json("0"), Json("yes"), Json(nullptr)}) {
        Json parameters{{"phone", "1"}};
        if (!flag.is_null())
            parameters["encrypted"] = flag;
        send(vq::kPathSms, vq::kGet, parameters);
        const auto logged = stub().requestLog().last(vq::kPathSms);
        ASSERT_TRUE(logged);
        EXPECT_FALSE(logged->queryValue("encrypt"));
        EXPECT_EQ(logged->queryValue("phone"), "1");
    }
}

TEST_F(RequestMethodTest, ChineseParametersTravelPercentEncodedAndArriveIntact)
{
    stub().forceReply(vq::kPathSchoolMail, forced(R"({"return_code":"0"})"));
    // Without encoding, the "&" and "=" inside the content would break it into further query
    // pairs, so getting the whole text back shows that they were escaped.
    const auto outcome = send(vq::kPathSchoolMail, vq::kGet, Json{{"content", "园长您好 & 谢谢=1"}, {"title", "建议"}});
    EXPECT_TRUE(outcome.reply);
    const auto logged = stub().requestLog().last(vq::kPathSchoolMail);
    ASSERT_TRUE(logged);
    EXPECT_EQ(logged->queryValue("content"), "园长您好 & 谢谢=1");
    EXPECT_EQ(logged->queryValue("title"), "建议");
}

TEST_F(RequestMethodTest, AnOldParameterObjectGoesOutWithTheNewSession)
{
    signIn("token-old", "u-1", Json::array({child("c-1", "小明", "class-1", "2")}));
    vq::RequestBaseInterface made;
    made.init();
    made.api_version = "1.3";
    made.module_name = "moments";
    Json parameters = keyValuesOf(made);
    parameters["content"] = "今天";

    // Overwrites the stored selection so that c-1 from the first session is not taken as the
    // current child of the second.
    vq::saveUserDefault(platform::Value(""), vq::kUserDefaultSelectedChild);
    // This child has an id, a class and a school but no name or avatar, which separates fields
    // that are replaced from fields that must disappear.
    signIn("token-new", "u-2", Json::array({Json{{"user_id", "c-9"}, {"class_id", "class-9"}, {"school_id", "school-9"}}}));
    stub().forceReply(vq::kPathMoments, forced(R"({"return_code":"0"})"));
    // The parameters still hold token-old while the session has token-new, and this difference is
    // what brings about the refresh. With equal tokens they go out as they are, as the next test
    // shows.
    send(vq::kPathMoments, vq::kPost, parameters);

    const auto sent = Json::parse(stub().requestLog().last(vq::kPathMoments)->body);
    EXPECT_EQ(sent["access_token"], "token-new");
    EXPECT_EQ(sent["current_user_id"], "u-2");
    EXPECT_EQ(sent["user_id"], "c-9");
    EXPECT_EQ(sent["student_id"], "c-9");
    EXPECT_EQ(sent["class_id"], "class-9");
    EXPECT_EQ(sent["school_id"], "school-9");
    // The version set by hand to 1.3 is reset along with the session fields, whereas module_name
    // and content keep what the caller gave them.
    EXPECT_EQ(sent["api_version"], "1.2");
    // The new child has no name or avatar: the old ones are not kept.
    EXPECT_FALSE(sent.contains("user_display_name"));
    EXPECT_FALSE(sent.contains("user_name"));
    EXPECT_FALSE(sent.contains("user_avatar"));
    // Never refreshed.
    EXPECT_EQ(sent["is_graduation"], "2");
    EXPECT_EQ(sent["module_name"], "moments");
    EXPECT_EQ(sent["encrypted"], "0");
    EXPECT_EQ(sent["content"], "今天");
}

TEST_F(RequestMethodTest, ParametersOfTheCurrentSessionAreSentUnchanged)
{
    signIn("token-a", "u-1", Json::array({child("c-1", "小明", "class-1")}));
    // The token matches the session, so the unusual version and the wrong user id must both arrive
    // untouched. A refresh would have turned them into 1.2 and u-1.
    const Json parameters{{"access_token", "token-a"}, {"api_version", "1.3"}, {"current_user_id", "stale"}};
    send(vq::kPathVideoMonitors, vq::kGet, parameters);
    const auto logged = stub().requestLog().last(vq::kPathVideoMonitors);
    EXPECT_EQ(logged->queryValue("api_version"), "1.3");
    EXPECT_EQ(logged->queryValue("current_user_id"), "stale");
}

TEST_F(RequestMethodTest, TheServerEndsSessionsWithTheirCodes)
{
    signIn("token-a", "u-1", Json::array({child("c-1", "小明", "class-1")}));
    watchRelogin();
    // Taken once while the session is good and reused for the three sends, so the changing outcome
    // comes from the server's view of token-a and not from different parameters.
    const Json parameters = vq::freshCommonParameters();

    auto outcome = send(vq::kPathDynamicConfigInfo, vq::kGet, parameters);
    EXPECT_TRUE(outcome.reply);

    stub().accessTokens().endSession("token-a", "10100003");
    outcome = send(vq::kPathDynamicConfigInfo, vq::kGet, parameters);
    loop().runUntilIdle();
    EXPECT_EQ(outcome.failureText, "10100003");
    EXPECT_EQ(events, std::vector<std::string>{"KEY_RELOGIN 0"});

    events.clear();
    // Clears the first ending before the second is set, so that the next reply carries 10100002.
    stub().accessTokens().remove("token-a");
    stub().accessTokens().endSession("token-a", "10100002");
    outcome = send(vq::kPathDynamicConfigInfo, vq::kGet, parameters);
    loop().runUntilIdle();
    EXPECT_EQ(outcome.failureText, "10100002");
    EXPECT_EQ(events, std::vector<std::string>{"KEY_RELOGIN 2"});
}

// A session ends, its parent (or another) signs in again, and only then does a request of the
// ended session come back with the server's re-login code: the new session goes on, and the old
// request's callbacks, which belonged to screens long gone, stay silent.
TEST_F(RequestMethodTest, ALateCodeOfAnEndedSessionEndsNotTheNextOne)
{
    std::vector<std::string> lines;
    platform::Log::setSink([&lines](const std::string& line) { lines.push_back(line); });
    signIn("token-a", "u-1", Json::array({child("c-1", "小明", "class-1")}));
    watchRelogin();
    const std::string ended = R"({"return_code":"1","error_code":"10100001","error_msg":"登录已失效"})";
    auto held = forced(ended);
    // Keeps the request open while the session changes. An immediate answer could arrive while
    // token-a was still current and would count as an ordinary expiry.
    held.neverAnswer = true;
    stub().forceReply(vq::kPathDynamicConfigInfo, held);
    bool calledBack = false;
    vq::RequestMethod::request(vq::kPathDynamicConfigInfo, vq::kGet, vq::freshCommonParameters(),
        [&calledBack](const vq::RequestMethod::Reply&) { calledBack = true; },
        [&calledBack](const std::optional<std::string>&) { calledBack = true; });

    signIn("token-b", "u-1", Json::array({child("c-1", "小明", "class-1")}));
    // An answering reply is set only after token-b is in place, so the re-login code meets a
    // session other than the one that sent the request.
    stub().forceReply(vq::kPathDynamicConfigInfo, forced(ended));
    // Silence is the expected result, and silence alone would look the same as a reply that has
    // not come yet. The log line marks the moment the late reply was handled; a callback also ends
    // the wait, so a wrong result fails quickly.
    const bool answered = loop().runUntil([&] {
        return calledBack || std::find(lines.begin(), lines.end(), vq::RequestMethod::kEndedSessionReplyLine) != lines.end();
    });
    loop().runUntilIdle();
    // Has to come before the ASSERT below, which leaves the test on failure and would otherwise
    // keep a sink that refers to the destroyed lines.
    platform::Log::setSink(nullptr);
    ASSERT_TRUE(answered);
    EXPECT_FALSE(calledBack);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(vq::ParentInfoCenter::sharedParentInfoCenter().access_token(), "token-b");
}

TEST_F(RequestMethodTest, AnUnknownTokenIsAnExpiredSession)
{
    watchRelogin();
    // No one is signed in and no reply is forced, so the code comes from the stub server's own
    // check of the token.
    const auto outcome = send(vq::kPathDevice, vq::kGet, Json{{"access_token", "never-issued"}});
    loop().runUntilIdle();
    EXPECT_EQ(outcome.failureText, "10100001");
    EXPECT_EQ(events, std::vector<std::string>{"KEY_RELOGIN 2"});
}

TEST_F(RequestMethodTest, AnEncipheredRequestGetsAnEncipheredReplyThatDeciphers)
{
    signIn("token-a", "u-1", Json::array({child("c-1", "小明", "class-1")}));
    vq::RequestBaseInterface interface;
    interface.init();
    interface.encrypted = "1";
    const auto outcome = send(vq::kPathDynamicConfigInfo, vq::kGet, keyValuesOf(interface));
    ASSERT_TRUE(outcome.reply);
    // The callback gets the deciphered object itself, not the wrapper with its "encrypt" member,
    // so callers read data the same way for clear and enciphered replies.
    EXPECT_FALSE(outcome.reply->contains("encrypt"));
    EXPECT_EQ((*outcome.reply)["data"]["mine"]["video_monitor"]["strategy"]["plan"], "2");
    const auto raw = stub().requestLog().last(vq::kPathDynamicConfigInfo);
    ASSERT_TRUE(raw);
}

TEST_F(RequestMethodTest, AReplyAfterTheTimeLimitIsANetworkFailure)
{
    // The limit of 0.3 seconds lies well below the 2 second delay, and it is set before the
    // request that it should apply to. The reply itself would be a success, so the failure can
    // only come from the time limit.
    platform::HttpSessionManager::setDefaultTimeoutInterval(0.3);
    auto late = forced(R"({"return_code":"0"})");
    late.delaySeconds = 2;
    stub().forceReply(vq::kPathMoments, late);
    const auto outcome = send(vq::kPathMoments, vq::kGet, Json::object());
    EXPECT_FALSE(outcome.reply);
    EXPECT_EQ(outcome.failureText, kBusy);
}

TEST_F(RequestMethodTest, AddressesArePathsOnTheEndpointUnlessTheyAreHttpAddresses)
{
    stub().forceReply("/vq/elsewhere", forced(R"({"return_code":"0"})"));
    EXPECT_TRUE(send(stub().url("/vq/elsewhere"), vq::kGet, Json::object()).reply);

    // The endpoint now ends in "/" and the path begins with one. They are joined as they stand, so
    // the server sees "//vq/moments" with both slashes.
    vq::RequestEnvironment::updateConfig(Json{{"env_configs", {{"api_endpoint", stub().baseUrl() + "/"}}}});
    send(vq::kPathMoments, vq::kGet, Json::object());
    EXPECT_TRUE(stub().requestLog().last("//vq/moments"));
}

TEST(RequestMethodText, ParamsAndJsonTextsOfADictionary)
{
    const Json dict{{"b", "2"}, {"a", "张 三&"}, {"n", 7}};
    // Pairs keep the order in which they were given, and values are not encoded. The "&&" is the
    // value's own "&" followed by the separator before n. This is the text that an enciphered GET
    // wraps.
    EXPECT_EQ(vq::RequestMethod::paramsWithDict(dict), "b=2&a=张 三&&n=7");
    // No dictionary gives no text, which differs from an empty one.
    EXPECT_EQ(vq::RequestMethod::paramsWithDict(std::nullopt), std::nullopt);
    EXPECT_EQ(vq::RequestMethod::jsonWithDict(std::nullopt), std::nullopt);
    const auto pretty = vq::RequestMethod::jsonWithDict(dict);
    ASSERT_TRUE(pretty);
    EXPECT_NE(pretty->find('\n'), std::string::npos);
    EXPECT_EQ(Json::parse(*pretty), dict);
    EXPECT_EQ(vq::RequestMethod::filterRequestParams(), (Json{{"key", "cov"}}));
}

TEST(RequestMethodText, NumbersInTheParamsTextAreTheMappersTexts)
{
    const Json dict{{"whole", 12.0}, {"half", 12.5}, {"big", 10000000000000000ULL}, {"on", true}, {"none", nullptr},
        {"list", Json::array({1, 2})}};
    // Whole doubles lose their fraction (12.0 becomes 12), large integers are written out without
    // an exponent, true becomes 1, null becomes the word null, and a list becomes compact JSON.
    EXPECT_EQ(vq::RequestMethod::paramsWithDict(dict), "whole=12&half=12.5&big=10000000000000000&on=1&none=null&list=[1,2]");
}

TEST_F(RequestMethodTest, AReplyOfAHundredThousandKeysArrivesKeyedOnTheMainThread)
{
    stub().forceReply(vq::kPathMoments, forced(replyOfKeys(100000)));
    bool keyed = false;
    bool onMainThread = false;
    // Stays empty until the callback has run, so it also serves as the signal that ends the wait
    // below.
    std::optional<std::size_t> members;
    std::optional<std::string> last;
    const auto mainThread = std::this_thread::get_id();
    vq::RequestMethod::request(vq::kPathMoments, vq::kGet, vq::freshCommonParameters(),
        [&](const auto& reply) {
            // The callback takes the reply as auto, so this tests the type really handed over.
            // key_comp exists on a std::map but not on a vector of pairs, and a type without it
            // gives false instead of a compile error.
            keyed = kKeyedForLookUp<std::decay_t<decltype(reply)>>;
            onMainThread = std::this_thread::get_id() == mainThread;
            members = reply.at("data").size();
            last = platform::json::memberText(reply.at("data"), "k99999");
        },
        nullptr);
    // A give-up bound, not a speed check: a sanitized parse of 100,000 keys on a busy machine is slow.
    ASSERT_TRUE(loop().runUntil([&] { return members.has_value(); }));
    EXPECT_TRUE(keyed) << "a reply's members are found without scanning the others";
    EXPECT_TRUE(onMainThread);
    EXPECT_EQ(members, 100000u);
    EXPECT_EQ(last, "99999");
}

TEST_F(RequestMethodTest, ALargeEncipheredReplyDeciphersAndArrives)
{
    const std::string plain = replyOfKeys(20000);
    // Makes sure the text is still past 65536 bytes if replyOfKeys changes. The 10000 five-digit
    // keys take 15 bytes apiece, such as ,"k10000":10000, so they alone come to 150000.
    ASSERT_GT(plain.size(), 64u * 1024);
    stub().forceReply(vq::kPathMoments, forced(Json{{"encrypt", stub().cipher().encipher(plain)}}.dump()));
    const auto outcome = send(vq::kPathMoments, vq::kGet, vq::freshCommonParameters());
    // Stops here on failure, because the lines below dereference the reply.
    ASSERT_FALSE(outcome.failed) << outcome.failureText.value_or("<none>");
    EXPECT_EQ(outcome.reply->at("data").size(), 20000u);
    EXPECT_EQ(platform::json::memberText(outcome.reply->at("data"), "k19999"), "19999");
}

namespace {

// A reply model that remembers the thread it was made on.
struct ThreadNotingResult : vq::RequestBaseResult {
    // The initializer runs on the thread that constructs the model. Copying the model copies the
    // id, so it still names the first thread after the model has been handed to another.
    std::thread::id madeOn = std::this_thread::get_id();
};

}

TEST_F(RequestMethodTest, AModelOfTheReplyIsMadeWhereTheReplyIsReadAndHandedOverOnTheMainThread)
{
    struct Case {
        const char* name;
        std::string body;
        bool succeeds;
        std::optional<std::string> text;
    };
    const std::string plain = R"({"return_code":"0","error_code":"","error_msg":"好"})";
    const std::string large = replyOfKeys(20000);
    ASSERT_GT(large.size(), 64u * 1024);
    const std::vector<Case> cases{
        {"plain", plain, true, std::nullopt},
        {"enciphered", Json{{"encrypt", stub().cipher().encipher(plain)}}.dump(), true, std::nullopt},
        {"over 64 KB, enciphered", Json{{"encrypt", stub().cipher().encipher(large)}}.dump(), true, std::nullopt},
        {"a refusal", R"({"return_code":"1","error_code":"20001","error_msg":"密码错误"})", false, "密码错误"},
        {"truncated body", R"({"return_code":"0","data":{"li)", false, std::nullopt},
        {"JSON list", R"([{"return_code":"0"}])", false, std::nullopt},
        {"encrypt of garbage", R"({"encrypt":"%%%not base64%%%"})", false, "解密失败!"},
    };
    const auto mainThread = std::this_thread::get_id();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        stub().forceReply(vq::kPathMoments, forced(c.body));
        // Starts as false for each row, so a callback that did not run fails the check just as one
        // on the wrong thread does.
        bool deliveredOnMain = false;
        const auto outcome = run<ThreadNotingResult>([&](std::function<void(const ThreadNotingResult&)> success, vq::RequestMethod::Failure failure) {
            // Wraps both callbacks to note the delivering thread before passing the result on. The
            // wrappers copy success and failure because these are parameters of the enclosing
            // lambda, which returns before the reply arrives; references to them would dangle. The
            // flag outlives the run and can be captured by reference.
            vq::RequestMethod::requestDecClass<ThreadNotingResult>(vq::kPathMoments, vq::kGet, vq::freshCommonParameters(),
                [&, success](const ThreadNotingResult& model) {
                    deliveredOnMain = std::this_thread::get_id() == mainThread;
                    success(model);
                },
                [&, failure](const std::optional<std::string>& text) {
                    deliveredOnMain = std::this_thread::get_id() == mainThread;
                    failure(text);
                });
        });
        EXPECT_TRUE(deliveredOnMain);
        EXPECT_EQ(outcome.failed, !c.succeeds);
        EXPECT_EQ(outcome.failureText, c.text);
        if (c.succeeds) {
            ASSERT_TRUE(outcome.reply);
            EXPECT_EQ(outcome.reply->return_code, "0");
            // The model has to be made off the main thread although it is delivered on it, so that
            // parsing a large reply does not hold up the main loop.
            EXPECT_NE(outcome.reply->madeOn, mainThread);
        }
    }
}

// Counts how often the shared key is asked for. The observer belongs to the business class and not
// to the fixture, so it is put in place for one test and taken away again.
class KeyRenewalTest : public RequestMethodTest {
protected:
    void SetUp() override
    {
        RequestMethodTest::SetUp();
        vq::AuthenticationBusiness::setKeyRequestObserver([this] { ++keyRequests; });
    }

    void TearDown() override
    {
        // The observer captures this, so it has to go before the fixture is torn down and
        // destroyed.
        vq::AuthenticationBusiness::setKeyRequestObserver(nullptr);
        RequestMethodTest::TearDown();
    }

    int keyRequests = 0;
};

TEST_F(KeyRenewalTest, OnlyAnExpiredKeyInTheReplyAsksForTheKeyAgain)
{
    struct Case {
        const char* name;
        // The reply as the server means it. For enciphered rows it is wrapped in an "encrypt"
        // member before being sent, and the key flag becomes readable only after deciphering.
        Json inner;
        bool enciphered;
        int expectedRequests;
    };
    // The flag counts whether it comes as text or as a number, with 2 working like "1", while "0"
    // or no flag asks for nothing. It is independent of the return code, so a refusal renews the
    // key too, and a clear reply is treated like an enciphered one.
    const std::vector<Case> cases{
        {"enciphered, expired", Json{{"return_code", "0"}, {"des_expired", "1"}}, true, 1},
        {"enciphered, expired as a number", Json{{"return_code", "0"}, {"des_expired", 2}}, true, 1},
        {"enciphered, refusal with an expired key", Json{{"return_code", "1"}, {"des_expired", "1"}}, true, 1},
        {"enciphered, valid", Json{{"return_code", "0"}, {"des_expired", "0"}}, true, 0},
        {"enciphered, empty", Json{{"return_code", "0"}, {"des_expired", ""}}, true, 0},
        {"enciphered, none", Json{{"return_code", "0"}}, true, 0},
        {"plain, expired", Json{{"return_code", "0"}, {"des_expired", "1"}}, false, 1},
        {"plain, valid", Json{{"return_code", "0"}, {"des_expired", "0"}}, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // One observer serves the whole table, so the count has to start again for each row.
        keyRequests = 0;
        const std::string inner = c.inner.dump();
        const std::string body = c.enciphered ? Json{{"encrypt", stub().cipher().encipher(inner)}}.dump() : inner;
        stub().forceReply("/vq/moments", forced(body));
        const auto outcome = send(vq::kPathMoments, vq::kGet, Json::object());
        ASSERT_TRUE(outcome.done);
        EXPECT_EQ(outcome.reply.has_value(), c.inner["return_code"] == "0");
        // Checked as soon as send returns, so the key has to be asked for by the time the callback
        // has been served.
        EXPECT_EQ(keyRequests, c.expectedRequests);
    }
}
