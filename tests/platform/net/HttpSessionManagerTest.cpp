#include "platform/foundation/Dispatch.h"
#include "platform/net/HttpSessionManager.h"
#include "platform/net/QueryString.h"
#include "tests/support/ForcedReplies.h"
#include "tests/support/StandInServer.h"

#include <optional>
#include <vector>

using namespace platform;
using Json = platform::Json;

namespace {

// A finished request fills either response or error, and tests tell success from failure by which
// of the two is set. done alone says that a callback ran.
struct Outcome {
    bool done = false;
    bool onMainThread = false;
    std::optional<HttpResponse> response;
    std::optional<HttpError> error;
};

HttpSessionManager::Success succeed(Outcome& outcome)
{
    return [&outcome](const HttpResponse& response) {
        outcome.onMainThread = RunLoop::main().isCurrentThread();
        outcome.response = response;
        // Set last, so a loop waiting on this flag finds the other fields already filled in.
        outcome.done = true;
    };
}

HttpSessionManager::Failure fail(Outcome& outcome)
{
    return [&outcome](const HttpError& error) {
        outcome.onMainThread = RunLoop::main().isCurrentThread();
        outcome.error = error;
        outcome.done = true;
    };
}

using vqtest::reply;

}

class HttpSessionManagerTest : public vqtest::StandInServerTest {
protected:
    Outcome send(const std::string& method, const std::string& path, const Json& parameters)
    {
        Outcome outcome;
        // The manager is a temporary that is gone once this statement ends, while the answer is
        // still on its way, so a request must not depend on its manager staying alive.
        HttpSessionManager().send(method, stub().url(path), parameters, succeed(outcome), fail(outcome));
        // A failed wait is reported but does not stop the test here; the outcome then has neither
        // response nor error, which is why callers assert on one of them before reading it.
        EXPECT_TRUE(loop().runUntil([&] { return outcome.done; }));
        return outcome;
    }
};

TEST(QueryString, EncodesEverythingButUnreservedCharacters)
{
    struct Case {
        std::string text;
        std::string encoded;
    };
    // Slash and question mark pass through along with the unreserved characters. A space becomes
    // %20, and a plus sign is escaped so that it can't be read as a space. Other text is escaped
    // byte by byte from its UTF-8 form, so each of the two Chinese characters gives three escapes.
    const std::vector<Case> cases{
        {"abcXYZ019-._~", "abcXYZ019-._~"},
        {"/path?x", "/path?x"},
        {"a b&c=d+e", "a%20b%26c%3Dd%2Be"},
        {"张三", "%E5%BC%A0%E4%B8%89"},
        {"#[]@!$'()*,;:", "%23%5B%5D%40%21%24%27%28%29%2A%2C%3B%3A"},
        {"line\r\nbreak", "line%0D%0Abreak"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(percentEncode(c.text), c.encoded) << c.text;
}

TEST(QueryString, KeepsOrderAndSpellsOutNestedValues)
{
    const Json parameters = Json::parse(R"({"z":"1","a":2,"ok":true,"off":false,"none":null,
        "list":["x","y"],"dict":{"k":"v"},"ratio":1.5})");
    // Members keep the order they were written in, so "z" stays first. Booleans become 1 and 0,
    // and null leaves the bare name without an equals sign. List items repeat the name with "[]"
    // and a nested member puts its key inside the brackets, which are escaped themselves.
    EXPECT_EQ(queryString(parameters), "z=1&a=2&ok=1&off=0&none&list%5B%5D=x&list%5B%5D=y&dict%5Bk%5D=v&ratio=1.5");
    // Parameters need names, so a top-level list or null gives an empty string instead of an
    // error.
    EXPECT_EQ(queryString(Json::array({1, 2})), "");
    EXPECT_EQ(queryString(Json()), "");
}

TEST(QueryString, InvalidUtf8NeverThrows)
{
    const Json parameters{{"bad", std::string("\xff\xfe")}, {"num", Json(3)}};
    EXPECT_EQ(queryString(parameters), "bad=%FF%FE&num=3");
    HttpRequest request = HttpSessionManager().makeRequest("POST", "http://127.0.0.1:1/x", parameters);
    // Percent-encoding can carry any byte, but JSON text has to be valid Unicode. The test asks
    // that the body still parses and leaves open what the bad bytes turn into.
    EXPECT_TRUE(Json::accept(request.body));
}

TEST_F(HttpSessionManagerTest, ChineseQueryParametersArriveIntact)
{
    stub().forceReply("/vq/echo", reply(200, "{}"));
    const Json parameters{{"user_display_name", "张小明 & 妈妈"}, {"class_id", "12"}, {"page", 3}};
    // These two methods carry their parameters in the address, so the logged body must be empty.
    // The number arrives as the text "3", because a query has no types.
    for (const std::string method : {"GET", "DELETE"}) {
        const auto outcome = send(method, "/vq/echo", parameters);
        ASSERT_TRUE(outcome.response) << method;
        const auto logged = stub().requestLog().last("/vq/echo");
        ASSERT_TRUE(logged);
        EXPECT_EQ(logged->method, method);
        EXPECT_EQ(logged->queryValue("user_display_name"), "张小明 & 妈妈");
        EXPECT_EQ(logged->queryValue("class_id"), "12");
        EXPECT_EQ(logged->queryValue("page"), "3");
        EXPECT_TRUE(logged->body.empty());
    }
    // The address already has a query, so the parameters are joined with "&" and not with a second
    // question mark. The ampersand inside the name becomes %26, otherwise it would split the value
    // in two.
    const auto request = HttpSessionManager().makeRequest("GET", "http://h/p?x=1", parameters);
    EXPECT_EQ(request.url, "http://h/p?x=1&user_display_name=%E5%BC%A0%E5%B0%8F%E6%98%8E%20%26%20%E5%A6%88%E5%A6%88"
                           "&class_id=12&page=3");
}

TEST_F(HttpSessionManagerTest, PostAndPutSendTheParametersAsAJsonBody)
{
    stub().forceReply("/vq/echo", reply(200, "{}"));
    const Json parameters = Json::parse(R"({"content":"今天的作业\n第二行","images":["a","b"],"meta":{"n":1}})");
    for (const std::string method : {"POST", "PUT", "PATCH"}) {
        const auto outcome = send(method, "/vq/echo", parameters);
        ASSERT_TRUE(outcome.response) << method;
        const auto logged = stub().requestLog().last("/vq/echo");
        ASSERT_TRUE(logged);
        EXPECT_EQ(logged->method, method);
        // Compared after parsing, so the spacing and escaping of the body don't matter. The empty
        // query checked below shows that the parameters are not sent twice.
        EXPECT_EQ(Json::parse(logged->body), parameters);
        EXPECT_EQ(logged->headerValue("Content-Type"), "application/json");
        EXPECT_TRUE(logged->query.empty());
    }
}

TEST_F(HttpSessionManagerTest, OnlyStatuses200To299ReachSuccess)
{
    struct Case {
        int status;
        bool success;
    };
    // 299 and 303 probe just beyond the common codes: the first still counts as success and the
    // second, the sum in the last entry, as failure.
    for (const auto& c : std::vector<Case>{{200, true}, {201, true}, {299, true}, {404, false}, {500, false}, {302 + 1, false}}) {
        // The body names its own status, so a reply left over from the previous round would not
        // match.
        const std::string body = R"({"return_code":"1","status":)" + std::to_string(c.status) + "}";
        stub().forceReply("/vq/status", reply(c.status, body));
        const auto outcome = send("GET", "/vq/status", Json::object());
        EXPECT_TRUE(outcome.onMainThread);
        if (c.success) {
            ASSERT_TRUE(outcome.response) << c.status;
            EXPECT_EQ(outcome.response->status, c.status);
            EXPECT_EQ(outcome.response->body, body);
        } else {
            ASSERT_TRUE(outcome.error) << c.status;
            EXPECT_EQ(outcome.error->code, HttpError::Code::BadServerResponse);
            EXPECT_EQ(outcome.error->status, c.status);
            // A failed status still hands over the server's body, so callers can read an error
            // message out of it.
            EXPECT_EQ(outcome.error->body, body);
        }
    }
}

TEST_F(HttpSessionManagerTest, A200WebPageIsHandedOverAsRawBytes)
{
    // The \xff byte can't occur in valid UTF-8, so the page survives unchanged only if nobody
    // decodes the body as text on the way.
    const std::string page = "<html><body>维护中\x01\xff</body></html>";
    stub().forceReply("/page", reply(200, page, "text/html; charset=utf-8"));
    const auto outcome = send("GET", "/page", Json::object());
    ASSERT_TRUE(outcome.response);
    EXPECT_EQ(outcome.response->body, page);
    // The charset parameter of the content type is left out of mimeType.
    EXPECT_EQ(outcome.response->mimeType, "text/html");
}

TEST_F(HttpSessionManagerTest, ARefusedConnectionFails)
{
    // Taken while the server is still running; stopping it then leaves an address where nothing
    // accepts connections.
    const std::string address = stub().url("/vq/common/config_info");
    stub().stop();
    Outcome outcome;
    HttpSessionManager().GET(address, Json::object(), succeed(outcome), fail(outcome));
    ASSERT_TRUE(loop().runUntil([&] { return outcome.done; }));
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->code, HttpError::Code::CannotConnectToHost);
    EXPECT_TRUE(outcome.onMainThread);
}

TEST_F(HttpSessionManagerTest, ARequestWithoutAnswerFailsAtTheTimeLimit)
{
    EXPECT_EQ(HttpSessionManager().timeoutInterval(), 15.0);
    // Set on the class and picked up by the manager that send creates afterwards, so the test
    // waits about 0.3 seconds and not the 15 checked above.
    HttpSessionManager::setDefaultTimeoutInterval(0.3);
    vq::server::ForcedReply silent;
    silent.neverAnswer = true;
    stub().forceReply("/vq/slow", silent);
    const auto outcome = send("GET", "/vq/slow", Json::object());
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->code, HttpError::Code::TimedOut);
}

TEST_F(HttpSessionManagerTest, ManyRequestsAreInFlightAtOnce)
{
    vq::server::ForcedReply held;
    held.neverAnswer = true;
    stub().forceReply("/vq/held", held);
    stub().forceReply("/vq/quick", reply(200, R"({"ok":1})"));

    // Both lists get their full size up front, because the callbacks hold references to the
    // elements and a growing vector would move them.
    std::vector<Outcome> heldOutcomes(10), quickOutcomes(30);
    // The ten held requests go first, so a small limit on simultaneous requests would leave the
    // quick ones stuck behind them and the wait below would fail.
    for (auto& outcome : heldOutcomes)
        HttpSessionManager().GET(stub().url("/vq/held"), Json::object(), succeed(outcome), fail(outcome));
    for (auto& outcome : quickOutcomes)
        HttpSessionManager().GET(stub().url("/vq/quick"), Json::object(), succeed(outcome), fail(outcome));

    auto allDone = [](const std::vector<Outcome>& outcomes) {
        for (const auto& outcome : outcomes) {
            if (!outcome.done)
                return false;
        }
        return true;
    };
    // The quick ones finish while the held ones are still waiting on the server.
    ASSERT_TRUE(loop().runUntil([&] { return allDone(quickOutcomes); }));
    // The quick replies don't prove that the held requests have reached the server, so their
    // arrival is awaited separately before checking that they are unfinished.
    ASSERT_TRUE(loop().runUntil([&] { return stub().requestLog().entriesFor("/vq/held").size() == 10; }));
    for (const auto& outcome : heldOutcomes)
        EXPECT_FALSE(outcome.done);

    // Replacing the forced reply also answers the requests already waiting on that path, which is
    // how the held ones get to finish.
    stub().forceReply("/vq/held", reply(200, R"({"late":1})"));
    ASSERT_TRUE(loop().runUntil([&] { return allDone(heldOutcomes); }));
    for (const auto& outcome : heldOutcomes) {
        ASSERT_TRUE(outcome.response);
        EXPECT_EQ(outcome.response->body, R"({"late":1})");
        EXPECT_TRUE(outcome.onMainThread);
    }
    for (const auto& outcome : quickOutcomes) {
        ASSERT_TRUE(outcome.response) << (outcome.error ? outcome.error->description : "");
        EXPECT_TRUE(outcome.onMainThread);
    }
}

TEST_F(HttpSessionManagerTest, CancelEndsAHeldRequestWithACancelledError)
{
    vq::server::ForcedReply held;
    held.neverAnswer = true;
    stub().forceReply("/vq/held", held);
    Outcome outcome;
    auto task = HttpSessionManager().GET(stub().url("/vq/held"), Json::object(), succeed(outcome), fail(outcome));
    // Waits until the server has logged the request, so the cancel hits one that is truly under
    // way and not one still unsent.
    ASSERT_TRUE(loop().runUntil([&] { return stub().requestLog().size() == 1; }));
    task->cancel();
    ASSERT_TRUE(loop().runUntil([&] { return outcome.done; }));
    ASSERT_TRUE(outcome.error);
    // Cancelling is not silent: the failure callback runs, and its code tells a cancel apart from
    // a network error.
    EXPECT_EQ(outcome.error->code, HttpError::Code::Cancelled);
}

TEST_F(HttpSessionManagerTest, RequestsStartedFromBackgroundThreadsCompleteOnTheMainThread)
{
    stub().forceReply("/vq/echo", reply(200, "{}"));
    std::vector<Outcome> outcomes(8);
    for (auto& outcome : outcomes) {
        // The address is built on the test's own thread when the lambda is created; the background
        // thread just starts the request. The callbacks must come back to the main thread wherever
        // the request began.
        dispatch::globalQueue().async([&outcome, url = stub().url("/vq/echo")] {
            HttpSessionManager().POST(url, Json{{"k", "v"}}, succeed(outcome), fail(outcome));
        });
    }
    ASSERT_TRUE(loop().runUntilIdle());
    for (const auto& outcome : outcomes) {
        EXPECT_TRUE(outcome.done);
        EXPECT_TRUE(outcome.response);
        EXPECT_TRUE(outcome.onMainThread);
    }
}

TEST_F(HttpSessionManagerTest, OnlyHttpAndHttpsAddressesAreFetched)
{
    // The first three are well-formed addresses with other schemes and the last has no scheme at
    // all; they all end in the same error. It arrives through the failure callback like any other,
    // so callers need no separate check.
    for (const std::string address : {"file:///etc/passwd", "ftp://127.0.0.1/x", "gopher://127.0.0.1/", "not an address"}) {
        Outcome outcome;
        HttpSessionManager().GET(address, Json::object(), succeed(outcome), fail(outcome));
        ASSERT_TRUE(loop().runUntil([&] { return outcome.done; })) << address;
        ASSERT_TRUE(outcome.error) << address;
        EXPECT_EQ(outcome.error->code, HttpError::Code::BadURL) << address;
    }
}
