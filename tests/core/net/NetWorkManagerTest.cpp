#include "core/Keys.h"
#include "core/net/MediaManager.h"
#include "core/net/NetWorkManager.h"
#include "core/net/NetWorkManagerReachability.h"
#include "core/net/PrivatePropertyInterfaceManager.h"
#include "core/util/Helpers.h"
#include "platform/foundation/Dispatch.h"
#include "platform/net/HttpSessionManager.h"
#include "tests/support/ForcedReplies.h"
#include "tests/support/StandInServer.h"

#include <atomic>
#include <optional>
#include <vector>

using namespace vq;
using platform::Json;
using platform::ReachabilityStatus;
using vqtest::reply;

class NetWorkManagerTest : public vqtest::StandInServerTest {
protected:
    void TearDown() override
    {
        // Unsubscribing comes before the override is lifted. The callbacks refer to locals of the
        // finished test, so no report may reach them any more.
        for (auto id : subscriptions)
            platform::Reachability::shared().unsubscribe(id);
        platform::Reachability::shared().stopMonitoring();
        platform::Reachability::shared().setStatusOverride(std::nullopt);
        // The installed hook also refers to a local of its test and must not stay behind.
        setErrorOverlayHook(nullptr);
        StandInServerTest::TearDown();
    }

    // Each call gives a new manager, yet subscriptions made through one remain in force, because
    // they are held by the shared monitor.
    std::shared_ptr<NetWorkManager> transport() { return PrivatePropertyInterfaceManager::sharedInterfaceManager().networkManager(); }

    // Tests put the ids they receive in here, which is how TearDown finds them.
    std::vector<platform::Reachability::Subscription> subscriptions;
};

TEST_F(NetWorkManagerTest, MethodCodesPickTheHttpMethodAndWhereTheParametersGo)
{
    struct Case {
        long code;
        const char* method;  // nullptr: nothing is sent
        bool inQuery;
    };
    // GET and DELETE carry the parameters in the query and have no body, POST and PUT send them as
    // JSON. For 5 and -1 no request leaves and neither callback is called, so a caller hears
    // nothing back.
    const std::vector<Case> cases{{0, "GET", true}, {1, "POST", false}, {2, "PUT", false}, {3, "DELETE", true},
        {5, nullptr, false}, {-1, nullptr, false}};
    stub().forceReply("/vq/any", reply(200, R"({"return_code":"0"})"));
    const Json params{{"user_display_name", "王老师"}, {"class_id", "7"}};
    for (const auto& c : cases) {
        // Cleared on every round, so the size and the last entry speak of this code alone.
        stub().requestLog().clear();
        int calls = 0;
        std::string bytes;
        transport()->requestWithHttpMethod(c.code, stub().url("/vq/any"), params,
            [&](const std::string& reply) { ++calls, bytes = reply; },
            [&](const platform::HttpError&) { ++calls; });
        // The wait cannot be for a callback, since two of the codes must not produce one.
        ASSERT_TRUE(loop().runUntilIdle());
        if (!c.method) {
            EXPECT_EQ(calls, 0) << c.code;
            EXPECT_EQ(stub().requestLog().size(), 0u) << c.code;
            continue;
        }
        EXPECT_EQ(calls, 1) << c.code;
        // The success callback gets the reply as received, without any decoding.
        EXPECT_EQ(bytes, R"({"return_code":"0"})");
        const auto logged = stub().requestLog().last("/vq/any");
        ASSERT_TRUE(logged) << c.code;
        EXPECT_EQ(logged->method, c.method);
        if (c.inQuery) {
            // The value is not plain ASCII, so this also shows that it survives being encoded into
            // the address.
            EXPECT_EQ(logged->queryValue("user_display_name"), "王老师");
            EXPECT_TRUE(logged->body.empty());
        } else {
            EXPECT_EQ(Json::parse(logged->body), params);
            EXPECT_EQ(logged->headerValue("Content-Type"), "application/json");
        }
    }
}

TEST_F(NetWorkManagerTest, AServerErrorWithAJsonBodyReachesFailure)
{
    // The body is well-formed and carries a message, but the status alone decides that this is a
    // failure.
    stub().forceReply("/vq/any", reply(500, R"({"return_code":"1","error_msg":"服务器错误"})"));
    bool succeeded = false;
    std::optional<platform::HttpError> error;
    transport()->requestWithHttpMethod(0, stub().url("/vq/any"), Json::object(),
        [&](const std::string&) { succeeded = true; }, [&](const platform::HttpError& e) { error = e; });
    ASSERT_TRUE(loop().runUntil([&] { return succeeded || error; }));
    EXPECT_FALSE(succeeded);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->status, 500);
}

TEST_F(NetWorkManagerTest, DataTasksDecodeJsonAndRefuseOtherContentTypes)
{
    // A row uses either decoded or code, depending on success. The other one is left at its
    // default and is not compared.
    struct Case {
        vq::server::ForcedReply served;
        bool success;
        Json decoded;
        platform::HttpError::Code code;
    };
    // JSON is accepted under a JavaScript type with a charset as well. An empty body succeeds as a
    // null value even as text/html, while the same type with content is refused. Cut-off JSON
    // fails in decoding, and a 404 fails although its body could be decoded.
    const std::vector<Case> cases{
        {reply(200, R"({"id":"abc"})", "application/json"), true, Json{{"id", "abc"}}, {}},
        {reply(200, R"({"id":"abc"})", "text/javascript; charset=utf-8"), true, Json{{"id", "abc"}}, {}},
        {reply(200, "", "text/html"), true, Json(), {}},
        {reply(200, "<html>ok</html>", "text/html"), false, {}, platform::HttpError::Code::UnacceptableContentType},
        {reply(200, R"({"id":)", "application/json"), false, {}, platform::HttpError::Code::CannotDecodeContent},
        {reply(404, R"({"id":"abc"})", "application/json"), false, {}, platform::HttpError::Code::BadServerResponse},
    };
    for (const auto& c : cases) {
        stub().forceReply("/upload", c.served);
        platform::HttpRequest request;
        request.method = "POST";
        request.url = stub().url("/upload");
        request.body = "jpeg bytes";
        std::optional<Json> decoded;
        std::optional<platform::HttpError> error;
        // False asks for the asynchronous form, so the main thread stays free to turn the loop
        // below.
        transport()->dataTaskRequest(request, false, [&](const Json& j) { decoded = j; },
            [&](const platform::HttpError& e) { error = e; });
        ASSERT_TRUE(loop().runUntil([&] { return decoded || error; })) << c.served.body;
        if (c.success) {
            ASSERT_TRUE(decoded) << c.served.body;
            EXPECT_EQ(*decoded, c.decoded);
        } else {
            ASSERT_TRUE(error) << c.served.body;
            EXPECT_EQ(error->code, c.code) << c.served.body;
        }
    }
}

TEST_F(NetWorkManagerTest, ASynchronousDataTaskFromABackgroundQueueReturnsAfterItsCallbackRan)
{
    struct Case {
        const char* name;
        std::optional<vq::server::ForcedReply> served;  // none: nothing listens at the address
        bool succeeds;
    };
    const std::vector<Case> cases{
        {"JSON reply", reply(200, R"({"ret":true})"), true},
        {"server error", reply(500, R"({"ret":false})"), false},
        {"web page", reply(200, "<html></html>", "text/html"), false},
        {"no server", std::nullopt, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        platform::HttpRequest request;
        request.method = "POST";
        request.body = "bytes";
        if (c.served) {
            stub().forceReply("/upload", *c.served);
            request.url = stub().url("/upload");
        } else {
            request.url = "http://127.0.0.1:1/upload";
        }
        // These are atomic because the worker and the main thread both touch them. The count at
        // return starts at -1, so a 0 would mean that the call came back without its callback, and
        // not that it is still running.
        std::atomic<int> callbacks{0};
        std::atomic<bool> succeeded{false};
        std::atomic<bool> callbackOnMain{false};
        std::atomic<int> callbacksOnReturn{-1};
        // The synchronous form holds this worker while the callback runs on the main thread, so
        // the main loop has to keep turning for the call to end.
        platform::dispatch::globalQueue().async([&] {
            transport()->dataTaskRequest(request, true,
                [&](const Json& decoded) {
                    callbackOnMain = platform::RunLoop::main().isCurrentThread();
                    succeeded = decoded == Json{{"ret", true}};
                    ++callbacks;
                },
                [&](const platform::HttpError&) {
                    callbackOnMain = platform::RunLoop::main().isCurrentThread();
                    ++callbacks;
                });
            // Read directly after the call on the same thread. A value of 1 therefore shows that
            // the callback had run before the return.
            callbacksOnReturn = callbacks.load();
        });
        ASSERT_TRUE(loop().runUntil([&] { return callbacksOnReturn.load() >= 0; }));
        EXPECT_EQ(callbacksOnReturn, 1);
        EXPECT_TRUE(callbackOnMain);
        EXPECT_EQ(succeeded, c.succeeds);
        // One more run of the loop would bring out a late second callback.
        ASSERT_TRUE(loop().runUntilIdle());
        EXPECT_EQ(callbacks, 1);
    }
}

// The main thread is never held and its loop never nested: the call returns before anything
// queued on the loop has run, and the outcome comes through the loop afterwards.
TEST_F(NetWorkManagerTest, ASynchronousDataTaskOnTheMainThreadReturnsAtOnceAndAnswersThroughTheLoop)
{
    stub().forceReply("/upload", reply(500, "{}"));
    platform::HttpRequest request;
    request.url = stub().url("/upload");
    bool queuedRan = false;
    // A marker queued before the call. If the call turned the loop while waiting, the marker would
    // already have run when it returns.
    platform::dispatch::mainQueue().async([&] { queuedRan = true; });
    bool failed = false;
    // True asks for the synchronous form, which on the main thread must not block. The success
    // callback is left null, since the 500 leads to failure.
    transport()->dataTaskRequest(request, true, nullptr, [&](const platform::HttpError&) { failed = true; });
    EXPECT_FALSE(queuedRan) << "the main loop was turned inside the call";
    EXPECT_FALSE(failed);
    ASSERT_TRUE(loop().runUntil([&] { return failed; }));
}

TEST_F(NetWorkManagerTest, ReachabilityReportsAsBooleansAndNames)
{
    struct Case {
        ReachabilityStatus status;
        bool reachable;
        std::optional<std::string> name;
    };
    // An undetermined status counts as reachable, so of these four only the reported loss gives
    // false.
    const std::vector<Case> cases{{ReachabilityStatus::Undetermined, true, "未知网络"},
        {ReachabilityStatus::NotReachable, false, "无网络"}, {ReachabilityStatus::ViaWWAN, true, "3G"},
        {ReachabilityStatus::ViaWiFi, true, "WIFI"}};
    for (const auto& c : cases) {
        EXPECT_EQ(NetWorkManager::reachable(c.status), c.reachable);
        EXPECT_EQ(NetWorkManager::statusName(c.status), c.name);
    }
    // A value outside the known statuses is treated as not reachable and has no name.
    EXPECT_FALSE(NetWorkManager::reachable(static_cast<ReachabilityStatus>(7)));
    EXPECT_EQ(NetWorkManager::statusName(static_cast<ReachabilityStatus>(7)), std::nullopt);
}

TEST_F(NetWorkManagerTest, TheFlagFollowsEveryReportAndALossShowsTheOverlay)
{
    std::vector<std::string> overlays;
    setErrorOverlayHook([&](const std::string& text) { overlays.push_back(text); });
    EXPECT_FALSE(networkIsReachable()) << "a first installation counts as not reachable";

    auto& monitor = platform::Reachability::shared();
    // Set before the callback is installed, so that the first report it receives is already a
    // loss.
    monitor.setStatusOverride(ReachabilityStatus::NotReachable);
    installReachabilityCallback();
    loop().runUntilIdle();
    EXPECT_FALSE(networkIsReachable());
    // The flag reads false without a stored state too. Only the stored entry shows that the report
    // was really written.
    ASSERT_TRUE(userDefaultForKey(kUserDefaultNetworkState));
    EXPECT_EQ(overlays, std::vector<std::string>{"您现在没有连接到互联网。"});

    monitor.setStatusOverride(ReachabilityStatus::Undetermined);
    loop().runUntilIdle();
    EXPECT_TRUE(networkIsReachable());
    // Regaining the network adds no overlay.
    EXPECT_EQ(overlays.size(), 1u);

    // A screen that watches the status names does not take the reports away from the flag.
    std::vector<std::optional<std::string>> names;
    // A new subscriber first hears the status in force, which is why the names begin with the
    // undetermined one before the loss is set.
    subscriptions.push_back(transport()->reachabilityStatus([&](std::optional<std::string> name) { names.push_back(name); }));
    loop().runUntilIdle();
    monitor.setStatusOverride(ReachabilityStatus::NotReachable);
    loop().runUntilIdle();
    EXPECT_FALSE(networkIsReachable());
    // The overlay appears once for each loss, so the second loss brings the second one, even with
    // another subscriber listening.
    EXPECT_EQ(overlays.size(), 2u);
    EXPECT_EQ(names, (std::vector<std::optional<std::string>>{"未知网络", "无网络"}));
}

TEST_F(NetWorkManagerTest, EveryCallbackInstalledWithIsReachableKeepsHearing)
{
    auto& monitor = platform::Reachability::shared();
    monitor.setStatusOverride(ReachabilityStatus::ViaWiFi);
    std::vector<bool> first, second;
    // The two subscriptions come from two different manager objects, and the second must not
    // displace the first.
    subscriptions.push_back(transport()->isReachable([&](bool r) { first.push_back(r); }));
    subscriptions.push_back(transport()->isReachable([&](bool r) { second.push_back(r); }));
    loop().runUntilIdle();
    monitor.setStatusOverride(ReachabilityStatus::NotReachable);
    loop().runUntilIdle();
    // Only the last value is compared, so the test does not depend on how many reports came before
    // it.
    EXPECT_EQ(first.back(), false);
    EXPECT_EQ(second.back(), false);
    // The second subscriber's first report is the status that was in force when it subscribed.
    EXPECT_EQ(second.front(), true);
}

TEST(PrivatePropertyInterfaceManager, OneLocatorNewObjectsOnEveryRead)
{
    auto& locator = PrivatePropertyInterfaceManager::sharedInterfaceManager();
    EXPECT_EQ(&locator, &PrivatePropertyInterfaceManager::sharedInterfaceManager());
    // Both results are alive during the comparison, so unequal pointers really mean two objects
    // and not an address used again. State kept in one manager is therefore not found in the next
    // one read.
    EXPECT_NE(locator.networkManager(), locator.networkManager());
    EXPECT_NE(locator.mediaManager(), locator.mediaManager());
    auto media = locator.mediaManager();
    // The same holds one level down: one media manager gives a new service object on each read.
    EXPECT_NE(media->videoServiceManager(), media->videoServiceManager());
    EXPECT_NE(media->picServiceManager(), media->picServiceManager());
}
