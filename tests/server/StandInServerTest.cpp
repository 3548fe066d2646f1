/*
 * Exercises an in-process HTTP server that plays the application's backend, by real requests over
 * loopback, together with the fixture store, reply envelope and cipher behind it. The fixture
 * class starts a server with a few extra routes and connects a client; a test then changes the
 * server through its access tokens, forced replies, cipher key or hooks and checks what the client
 * receives. Some tests use no fixture and build their own servers, stores and ciphers instead,
 * mostly to see how bad files, keys or parameters are turned down.
 */
#include "core/net/EncryptionUtil.h"
#include "platform/crypto/Base64.h"
#include "server/Envelope.h"
#include "server/ServerCipher.h"
#include "server/StandInServer.h"
#include "tests/support/StandInServer.h"
#include "tests/support/TempDir.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <future>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using vq::server::Envelope;
using vq::server::ForcedReply;
using vq::server::Json;
using vq::server::StandInServer;

namespace {

// Never throws: a request that got no answer gives a null value, and a body that is not JSON gives
// the parser's discarded value, because exceptions are switched off in the call.
Json bodyOf(const httplib::Result& result)
{
    return result ? Json::parse(result->body, nullptr, false) : Json();
}

}

// GoogleTest builds a new object for each test, so tokens, forced replies, log entries and the
// cipher key set by one test do not reach the next.
class StandInServerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        server = std::make_unique<StandInServer>(vqtest::serverFixturesDirectory());
        // The handler checks no token itself, so a refusal on this path has to come from the
        // server around it. GET and POST share the path so that the token can be tried in the
        // query and in the body.
        server->route("GET", "/vq/test/secret", [](const httplib::Request&, httplib::Response& response) {
            Envelope::write(response, Envelope::success(Json{{"secret", "42"}}));
        });
        server->route("POST", "/vq/test/secret", [](const httplib::Request&, httplib::Response& response) {
            Envelope::write(response, Envelope::success());
        });
        server->route("GET", "/pages/open", [](const httplib::Request&, httplib::Response& response) {
            response.set_content("<html></html>", "text/html");
        });
        // Port 0 lets the system pick a free port, so the client can be made only after the start,
        // when port() is known. A failed assertion here also keeps the test body from running.
        ASSERT_TRUE(server->start(0));
        client = std::make_unique<httplib::Client>("127.0.0.1", server->port());
    }

    // Declared before the client and so destroyed after it: the client's connection is gone before
    // the server is.
    std::unique_ptr<StandInServer> server;
    std::unique_ptr<httplib::Client> client;
};

TEST_F(StandInServerTest, ListensOnAFreeLoopbackPort)
{
    EXPECT_GT(server->port(), 0);
    EXPECT_EQ(server->baseUrl(), "http://127.0.0.1:" + std::to_string(server->port()));
    // Runs while the fixture's server is still listening, which two servers on one fixed port
    // could not do.
    StandInServer other(vqtest::serverFixturesDirectory());
    ASSERT_TRUE(other.start(0));
    EXPECT_NE(other.port(), server->port());
}

TEST_F(StandInServerTest, ConfigurationRouteAnswersItsFixturePointingAtThisServer)
{
    // Carries no access token although the path is under "/vq/": the configuration has to be
    // readable before anyone has signed in.
    const auto result = client->Get("/vq/common/config_info?app=1&platform=0");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 200);
    EXPECT_EQ(result->get_header_value("Content-Type"), "application/json;charset=utf-8");
    const Json reply = bodyOf(result);
    EXPECT_EQ(reply["return_code"], "0");
    EXPECT_EQ(reply["des_expired"], "0");
    // The port is picked at start, so an address written out in the fixture file could not match
    // here.
    EXPECT_EQ(reply["data"]["env_configs"]["api_endpoint"], server->baseUrl());
    EXPECT_EQ(reply["data"]["channel_configs"]["channel"], "fir");
}

TEST_F(StandInServerTest, ApplicationRoutesAnswerOnlyAKnownAccessToken)
{
    server->accessTokens().add("token-1");
    struct Case {
        std::string name;
        httplib::Result result;
        bool accepted;
    };
    // An httplib result owns its response and can only be moved, so the rows are pushed one at a
    // time; a braced list would have to copy them. Each request is sent while its row is built, so
    // the token must be added before this point.
    std::vector<Case> cases;
    cases.push_back({"no token", client->Get("/vq/test/secret"), false});
    cases.push_back({"empty token", client->Get("/vq/test/secret?access_token="), false});
    cases.push_back({"unknown token", client->Get("/vq/test/secret?access_token=token-2"), false});
    cases.push_back({"known token in the query", client->Get("/vq/test/secret?access_token=token-1"), true});
    cases.push_back({"known token in a JSON body",
        client->Post("/vq/test/secret", R"({"access_token":"token-1","x":1})", "application/json"), true});
    cases.push_back({"unknown token in a JSON body",
        client->Post("/vq/test/secret", R"({"access_token":"nope"})", "application/json"), false});
    // The text contains the known token, but the body does not parse as JSON, so no token is found
    // in it.
    cases.push_back({"body that is not JSON", client->Post("/vq/test/secret", "access_token=token-1{", "application/json"), false});
    cases.push_back({"token of the wrong type", client->Post("/vq/test/secret", R"({"access_token":["token-1"]})", "application/json"), false});
    for (const auto& c : cases) {
        const Json reply = bodyOf(c.result);
        if (c.accepted) {
            EXPECT_EQ(reply["return_code"], "0") << c.name;
        } else {
            // A refusal is still an envelope, told by its return code and error code, and it has
            // no "data" member, so the route's secret cannot come along with it.
            EXPECT_EQ(reply["return_code"], "1") << c.name;
            EXPECT_EQ(reply["error_code"], "10100001") << c.name;
            EXPECT_FALSE(reply.contains("data")) << c.name;
        }
    }
    // Removing a token works on the running server from the next request on.
    server->accessTokens().remove("token-1");
    EXPECT_EQ(bodyOf(client->Get("/vq/test/secret?access_token=token-1"))["error_code"], "10100001");
    // Pages outside "/vq/" are not the application server's and need no token.
    EXPECT_EQ(client->Get("/pages/open")->status, 200);
}

TEST_F(StandInServerTest, TheLogKeepsMethodPathDecodedQueryBodyAndHeaders)
{
    client->Get("/vq/common/config_info?user_display_name=%E7%8E%8B%E8%80%81%E5%B8%88&x=a%20b",
        httplib::Headers{{"X-Test", "1"}});
    // No route answers this path, yet the request must be logged like the others.
    client->Post("/nowhere", R"({"k":"值"})", "application/json");
    const auto entries = server->requestLog().entries();
    // Fatal, because the lines below index both entries.
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].method, "GET");
    EXPECT_EQ(entries[0].path, "/vq/common/config_info");
    EXPECT_EQ(entries[0].queryValue("user_display_name"), "王老师");
    EXPECT_EQ(entries[0].queryValue("x"), "a b");
    // Sent as "X-Test" and looked up as "x-test": header names are matched without regard to case.
    EXPECT_EQ(entries[0].headerValue("x-test"), "1");
    EXPECT_EQ(entries[1].method, "POST");
    EXPECT_EQ(entries[1].path, "/nowhere");
    EXPECT_EQ(entries[1].body, R"({"k":"值"})");
    EXPECT_EQ(server->requestLog().entriesFor("/nowhere").size(), 1u);
    server->requestLog().clear();
    EXPECT_EQ(server->requestLog().size(), 0u);
}

TEST_F(StandInServerTest, AForcedReplyTakesThePlaceOfTheRouteUntilLifted)
{
    ForcedReply broken;
    broken.status = 502;
    broken.body = "<html>bad gateway</html>";
    broken.contentType = "text/html";
    server->forceReply("/vq/common/config_info", broken);
    // Nothing is routed at this path, so a forced reply does not depend on there being a route to
    // replace.
    server->forceReply("/unrouted", broken);
    for (const char* path : {"/vq/common/config_info", "/unrouted"}) {
        const auto result = client->Get(path);
        ASSERT_TRUE(result) << path;
        EXPECT_EQ(result->status, 502) << path;
        EXPECT_EQ(result->body, "<html>bad gateway</html>") << path;
    }
    // Lifts one path only; "/unrouted" stays forced until all are cleared, and then falls back to
    // 404.
    server->clearForcedReply("/vq/common/config_info");
    EXPECT_EQ(bodyOf(client->Get("/vq/common/config_info"))["return_code"], "0");
    server->clearForcedReplies();
    EXPECT_EQ(client->Get("/unrouted")->status, 404);
}

TEST_F(StandInServerTest, AForcedReplyCanBePaddedOrCutOffMidBody)
{
    ForcedReply padded;
    padded.body = R"({"return_code":"0"})";
    // The JSON text is 19 bytes long, so 65,517 bytes are added to reach 65,536. The filler must
    // be white space, or the parse below would fail on it.
    padded.padToBytes = 64 * 1024;
    // The request for this path has no token and still gets the body, so a forced reply goes ahead
    // of the token check.
    server->forceReply("/vq/padded", padded);
    const auto large = client->Get("/vq/padded");
    ASSERT_TRUE(large);
    EXPECT_EQ(large->body.size(), 64u * 1024u);
    EXPECT_EQ(Json::parse(large->body)["return_code"], "0");

    ForcedReply cut;
    cut.body = R"({"return_code":"0","data":{"list":[1,2,3]}})";
    // Ten bytes of the body are let through, which is the text {"return_c and nothing after it.
    cut.cutOffAfterBytes = 10;
    server->forceReply("/vq/cut", cut);
    std::string received;
    // The receiver collects bytes as they come in. It is needed because a failed httplib result
    // holds no response from which the partial body could be read.
    const auto result = client->Get("/vq/cut", [&](const char* data, std::size_t length) {
        received.append(data, length);
        return true;
    });
    EXPECT_FALSE(result) << "the connection closes before the announced length";
    EXPECT_EQ(received, cut.body.substr(0, 10));
}

TEST_F(StandInServerTest, StopReleasesARequestHeldOpen)
{
    ForcedReply silent;
    silent.neverAnswer = true;
    server->forceReply("/vq/held", silent);
    std::promise<void> arrived;
    // Tells the test that the request has reached the server. A promise can be set only once, so
    // this server must log a single request while the observer is in place.
    server->requestLog().setObserver([&arrived] { arrived.set_value(); });
    httplib::Client held("127.0.0.1", server->port());
    std::thread waiting([&] { held.Get("/vq/held"); });
    // Stop must not wait for an answer that never comes.
    arrived.get_future().wait();
    // Called while the request is known to be held. The join follows because it is the stop that
    // ends the waiting thread's request.
    server->stop();
    waiting.join();
    EXPECT_FALSE(server->isRunning());
}

TEST(StandInServerFixtures, BrokenOrMissingFixturesFailPlainly)
{
    vqtest::TempDir folder;
    // The object breaks off after a comma, so the file exists but does not parse.
    folder.write("config_info.json", R"({"return_code":"0",)");
    StandInServer server(folder.path().string());
    // Starting succeeds with a broken fixture; the fault shows only when a route needs the file,
    // as a 500 that names it.
    ASSERT_TRUE(server.start(0));
    httplib::Client client("127.0.0.1", server.port());
    const auto result = client.Get("/vq/common/config_info");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 500);
    EXPECT_NE(result->body.find("config_info"), std::string::npos);

    StandInServer empty((folder.path() / "missing").string());
    ASSERT_TRUE(empty.start(0));
    EXPECT_EQ(httplib::Client("127.0.0.1", empty.port()).Get("/vq/common/config_info")->status, 500);
}

TEST(StandInServerFixtures, OnlyPlainNamesInsideTheFolderAreRead)
{
    vqtest::TempDir folder;
    folder.write("good.json", R"({"url":"{{base_url}}/x","again":"{{base_url}}"})");
    folder.write(".hidden.json", "{}");
    std::filesystem::create_directory(folder.path() / "sub");
    folder.write("sub/inner.json", "{}");
    // Rooted in the subfolder, so that "../good" leads to a file that really exists: it is refused
    // for its name, not for being absent.
    vq::server::FixtureStore store((folder.path() / "sub").string());
    EXPECT_TRUE(store.load("inner"));
    for (const char* name : {"../good", "", ".hidden", "sub/inner", "..", "a\\b", "missing"})
        EXPECT_FALSE(store.load(name)) << name;

    vq::server::FixtureStore top(folder.path().string());
    const auto good = top.load("good", "http://127.0.0.1:9");
    ASSERT_TRUE(good);
    EXPECT_EQ((*good)["url"], "http://127.0.0.1:9/x");
    EXPECT_EQ((*good)["again"], "http://127.0.0.1:9");
}

TEST(Envelope, SuccessAndFailureCarryTheFourStatusTexts)
{
    const Json ok = Envelope::success(Json{{"n", 1}});
    EXPECT_EQ(ok, Json::parse(R"({"return_code":"0","error_code":"","error_msg":"","des_expired":"0","data":{"n":1}})"));
    // Without a payload the member is left out altogether rather than set to null.
    EXPECT_FALSE(Envelope::success().contains("data"));
    const Json failed = Envelope::failure("10100003", "账号在别处登录");
    EXPECT_EQ(failed, Json::parse(R"({"return_code":"1","error_code":"10100003","error_msg":"账号在别处登录","des_expired":"0"})"));
    EXPECT_EQ(Envelope::withDesExpired(ok)["des_expired"], "1");
}

TEST(Envelope, TheEncipheredFormIsWhatTheClientCipherReads)
{
    // The 200 letters make the text long enough for its Base64 form to be broken into lines, and
    // the Chinese text checks that UTF-8 survives the round trip.
    const Json envelope = Envelope::success(Json{{"text", std::string(200, 'x') + "孩子今天很开心"}});
    // DES takes a key of 8 bytes. The keys here have 8, 10 and 2, so both sides must fit a longer
    // and a shorter key in the same way.
    for (const std::string key : {"83172645", "8317264599", "12"}) {
        const vq::server::ServerCipher cipher(key);
        const Json enciphered = Envelope::enciphered(envelope, cipher);
        ASSERT_EQ(enciphered.size(), 1u);
        const std::string text = enciphered["encrypt"];
        EXPECT_NE(text.find("\r\n"), std::string::npos) << "long texts break their Base64 lines";
        // If deciphering fails, the empty text makes the parse throw, so the failure cannot go
        // unnoticed.
        EXPECT_EQ(Json::parse(cipher.decipher(text).value_or("")), envelope);

        // Repeats the reading with the client's own functions. The text still has its line breaks,
        // so the client's Base64 decoder has to accept them.
        const auto cipherBytes = platform::crypto::base64Decode(text);
        ASSERT_TRUE(cipherBytes) << key;
        const auto deciphered = vq::EncryptionUtil::DESDecrypt(*cipherBytes, key);
        ASSERT_TRUE(deciphered) << key;
        EXPECT_EQ(Json::parse(platform::crypto::textOf(*deciphered)), envelope);
    }
    const vq::server::ServerCipher cipher("83172645");
    EXPECT_FALSE(cipher.decipher("not base64 at all!"));
    EXPECT_FALSE(cipher.decipher(vq::server::ServerCipher("otherkey").encipher("hello world")));
}

TEST(ServerCipher, SharesTheClientKeySetting)
{
    const auto key = vq::server::ServerCipher::sharedKeyText();
    ASSERT_TRUE(key);
    EXPECT_EQ(key->size(), 8u);
}

TEST(ServerCipher, ReadsTheParametersTheClientMeant)
{
    const vq::server::ServerCipher cipher("83172645");
    using Pairs = vq::server::ServerCipher::Pairs;
    struct Case {
        const char* name;
        std::string method;
        Pairs query;
        std::string body;
        // No value means the parameters could not be read at all, which differs from an empty set
        // of them.
        std::optional<Json> expected;
    };
    // GET and DELETE are read from the query, POST and PUT from the body. An "encrypt" text
    // replaces what stands beside it, so the access token of the first row is not expected. Query
    // values stay texts, while JSON values keep their type, as n does with 2. One pair without "="
    // spoils the whole query, and an "encrypt" that is not a text is an ordinary parameter.
    const std::vector<Case> cases{
        {"enciphered GET", "GET", {{"encrypt", cipher.encipher("a=1&b=二 三")}, {"access_token", "t"}}, "", Json{{"a", "1"}, {"b", "二 三"}}},
        {"enciphered DELETE", "DELETE", {{"encrypt", cipher.encipher("a=")}}, "", Json{{"a", ""}}},
        {"enciphered POST", "POST", {}, Json{{"encrypt", cipher.encipher(R"({"a":"1","n":2})")}}.dump(), Json{{"a", "1"}, {"n", 2}}},
        {"plain GET", "GET", {{"a", "1"}}, "", Json{{"a", "1"}}},
        {"plain PUT", "PUT", {}, R"({"a":1})", Json{{"a", 1}}},
        {"GET cipher of garbage", "GET", {{"encrypt", "not base64 at all!"}}, "", std::nullopt},
        {"GET cipher under another key", "GET", {{"encrypt", vq::server::ServerCipher("otherkey").encipher("a=1")}}, "", std::nullopt},
        {"GET pair without '='", "GET", {{"encrypt", cipher.encipher("a=1&b")}}, "", std::nullopt},
        {"POST cipher of a JSON list", "POST", {}, Json{{"encrypt", cipher.encipher("[1]")}}.dump(), std::nullopt},
        {"POST body that is not JSON", "POST", {}, "<html>", std::nullopt},
        {"POST encrypt that is a number", "POST", {}, R"({"encrypt":5})", Json{{"encrypt", 5}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(cipher.parameters(c.method, c.query, c.body), c.expected);
    }
}

TEST_F(StandInServerTest, EncipheredRequestsAreAnsweredUnderTheServersOwnKey)
{
    const vq::server::ServerCipher cipher("12345678");
    server->setCipherKey("12345678");
    server->accessTokens().add("token-a");
    // Base64 can contain "+", "/", "=" and line breaks, so the cipher text must be
    // percent-encoded; a bare "+" would arrive as a space.
    const std::string query = "/vq/dynamic_config_info?access_token=token-a&encrypt="
        + httplib::detail::encode_query_param(cipher.encipher("access_token=token-a&encrypted=1"));
    const Json reply = bodyOf(client->Get(query.c_str()));
    ASSERT_TRUE(reply.is_object());
    ASSERT_EQ(reply.size(), 1u);
    const auto plain = cipher.decipher(reply.value("encrypt", ""));
    ASSERT_TRUE(plain);
    EXPECT_EQ(Json::parse(*plain)["return_code"], "0");

    // The same route asked in the clear answers in the clear, even with a cipher key set: the form
    // of the request decides the form of the reply.
    const Json clear = bodyOf(client->Get("/vq/dynamic_config_info?access_token=token-a"));
    EXPECT_EQ(clear["return_code"], "0");
}

TEST_F(StandInServerTest, TheVersionServicesAdvertiseTheClientsOwnBuildUntilANewerOneIsAskedFor)
{
    // Asks both version services afresh on each call and returns build, short version and lookup
    // version in that order, which the checks below compare or index.
    const auto advertised = [this] {
        const auto latest = bodyOf(client->Get("/apps/latest/com.vaxiqo.parents?apiToken=standin-fir-token&type=ios"));
        const auto lookup = bodyOf(client->Get("/lookup?id=1000000001"));
        return std::vector<std::string>{latest.value("build", ""), latest.value("versionShort", ""),
            lookup["results"][0].value("version", "")};
    };
    EXPECT_EQ(advertised(), (std::vector<std::string>{"320", "3.2.0", "3.2.0"})) << "the build the client is";

    const std::string newer = R"({"build": "330", "versionShort": "3.3.0"})";
    const auto refused = client->Post("/stand-in/versions", newer, "application/json");
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 403) << "a hook answers only the server's key";
    EXPECT_EQ(advertised()[0], "320");

    const httplib::Headers key{{StandInServer::kHookKeyHeader, server->hookKey()}};
    // The key is right here, so the 400 is for the content: the build must be a text, not a
    // number.
    const auto malformed = client->Post("/stand-in/versions", key, R"({"build": 330})", "application/json");
    ASSERT_TRUE(malformed);
    EXPECT_EQ(malformed->status, 400);
    const auto asked = client->Post("/stand-in/versions", key, newer, "application/json");
    ASSERT_TRUE(asked);
    EXPECT_EQ(asked->status, 200);
    // One accepted post changes what both services advertise.
    EXPECT_EQ(advertised(), (std::vector<std::string>{"330", "3.3.0", "3.3.0"}));
}
