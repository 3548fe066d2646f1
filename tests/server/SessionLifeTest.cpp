// A session through the sign-in road and back: the record a restart reads answers every route,
// a session ends at its lifetime, and one parent's sign-ins past the cap end their oldest.
#include "server/AccessTokens.h"
#include "server/StandInServer.h"
#include "tests/support/StandInServer.h"
#include "tests/support/TempDir.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using vq::server::AccessTokens;
using vq::server::Json;

namespace sessionlife {

constexpr const char* kPhone = "13800000000";
constexpr const char* kPassword = "123456";

class SessionLifeTest : public ::testing::Test {
protected:
    void SetUp() override { start(); }

    // Shared by SetUp and restart. Every start opens the same sessions.json and uses the same
    // clock, so the file alone carries sessions from one server to the next.
    void start()
    {
        server = vqtest::startStandInServer();
        ASSERT_TRUE(server);
        server->accessTokens().setLog([](const std::string&) {});
        // The clock is set before persistTo because reading the file judges each session's age;
        // with the real clock, a session the test has aged would still look young at a restart.
        server->accessTokens().setClock([this] { return now.load(); });
        server->accessTokens().persistTo(folder.path() / "sessions.json");
        client = std::make_unique<httplib::Client>("127.0.0.1", server->port());
        client->set_read_timeout(20);
    }

    // The old client and server are gone before the new server opens the file, so two servers
    // never share it. The client is rebuilt because it is bound to the port of the server it was
    // made for.
    void restart()
    {
        client.reset();
        server.reset();
        start();
    }

    Json deciphered(const httplib::Result& result) const
    {
        // A reply that carries no decipherable "encrypt" member is returned as it stands, so
        // callers read plain and enciphered answers the same way.
        const auto outer = result ? platform::json::parseOrdered(result->body).value_or(Json()) : Json();
        const auto plain = outer.is_object() ? server->cipher().decipher(outer.value("encrypt", "")) : std::nullopt;
        return plain ? platform::json::parseOrdered(*plain).value_or(Json()) : outer;
    }

    // The sign-in as the client makes it: enciphered; the token it hands out.
    std::string signIn()
    {
        const std::string query = std::string("username=") + kPhone + "&password=" + kPassword + "&encrypted=1";
        // The ciphertext travels as one query value, so it is percent-encoded to keep characters
        // such as & or + from splitting or altering it.
        const auto reply = deciphered(client->Get("/vq/login?encrypt=" + httplib::detail::encode_query_param(server->cipher().encipher(query))));
        EXPECT_EQ(reply.value("return_code", ""), "0") << reply.dump();
        return reply.value("access_token", "");
    }

    // The codes each signed-in route answers the token: the parent record and a password change.
    std::vector<std::string> codesFor(const std::string& token)
    {
        const auto info = deciphered(client->Get("/vq/common/parent_info?access_token=" + token));
        // The new password equals the old one, so the change can be repeated and later calls of
        // signIn still work.
        const Json change{{"access_token", token}, {"password", kPassword}, {"passwordNew", kPassword}, {"encrypted", "1"}};
        const Json body{{"encrypt", server->cipher().encipher(change.dump())}};
        const auto changed = deciphered(client->Post("/vq/common/password?access_token=" + token, body.dump(), "application/json"));
        return {info.value("error_code", ""), changed.value("error_code", "")};
    }

    // Declared before the server, as is the clock below: members are destroyed in reverse order,
    // so both outlive the server that uses them.
    vqtest::TempDir folder;
    // Read by the server's workers while the test moves it.
    std::atomic<std::chrono::system_clock::time_point> now{std::chrono::system_clock::now()};
    std::unique_ptr<vq::server::StandInServer> server;
    std::unique_ptr<httplib::Client> client;
};

TEST_F(SessionLifeTest, ASessionKeptAcrossARestartAnswersEveryRouteAsBefore)
{
    const auto token = signIn();
    ASSERT_EQ(codesFor(token), (std::vector<std::string>{"", ""}));
    restart();
    EXPECT_EQ(codesFor(token), (std::vector<std::string>{"", ""})) << "the parent record and the password change know the session";
}

TEST_F(SessionLifeTest, ASessionEndsAtItsLifetimeOrWhenItsParentSignsInPastTheCap)
{
    // endedSession plays out one scenario and returns the token it ended; code is what both routes
    // must then answer for that token.
    struct Case {
        const char* name;
        std::function<std::string()> endedSession;
        const char* code;
    };
    // A session that expires while the server runs is still known and gets kExpiredCode, but a
    // restart drops it on reading, so it gets kRejectedCode. In the cap cases the first sign-in
    // plus kMaxSessionsPerPerson more makes one too many. The clock stands still meanwhile, so the
    // oldest must be found by order of arrival, not by time.
    const std::vector<Case> cases{
        {"a session past its lifetime", [this] {
             const auto token = signIn();
             now = now.load() + AccessTokens::kLifetime;
             return token;
         }, AccessTokens::kExpiredCode},
        {"a session past its lifetime, read at a restart", [this] {
             const auto token = signIn();
             now = now.load() + AccessTokens::kLifetime;
             restart();
             return token;
         }, AccessTokens::kRejectedCode},
        {"the oldest of one parent's sign-ins past the cap", [this] {
             const auto oldest = signIn();
             for (std::size_t i = 0; i < AccessTokens::kMaxSessionsPerPerson; ++i)
                 signIn();
             return oldest;
         }, AccessTokens::kRejectedCode},
        {"the oldest of one parent's sign-ins past the cap, read at a restart", [this] {
             const auto oldest = signIn();
             for (std::size_t i = 0; i < AccessTokens::kMaxSessionsPerPerson; ++i)
                 signIn();
             restart();
             return oldest;
         }, AccessTokens::kRejectedCode},
    };
    // The cases run in order on one clock and one sessions file. Time moved by one case stays
    // moved, and its fresh session is older than the next case's sign-ins, so it is the first to
    // go at the cap.
    for (const auto& c : cases) {
        const auto token = c.endedSession();
        EXPECT_EQ(codesFor(token), (std::vector<std::string>{c.code, c.code})) << c.name;
        const auto fresh = signIn();
        EXPECT_EQ(codesFor(fresh), (std::vector<std::string>{"", ""})) << c.name << ": a new sign-in is served";
    }
}

}

namespace sessionlife {

TEST_F(SessionLifeTest, ASessionServesUntilTheLastMinuteOfItsLifetime)
{
    using namespace std::chrono_literals;
    for (const bool restarted : {false, true}) {
        const auto token = signIn();
        // The restart falls while the session is still alive, so the file keeps it. It then ends
        // in a running server, which is why both rounds expect kExpiredCode and not kRejectedCode.
        // The end itself is exclusive: at sign-in plus kLifetime exactly, the session is already
        // over.
        now = now.load() + AccessTokens::kLifetime - 1min;
        if (restarted)
            restart();
        EXPECT_EQ(codesFor(token), (std::vector<std::string>{"", ""})) << "a minute before its end, restarted: " << restarted;
        now = now.load() + 1min;
        EXPECT_EQ(codesFor(token), (std::vector<std::string>{AccessTokens::kExpiredCode, AccessTokens::kExpiredCode}))
            << "at its end, restarted: " << restarted;
    }
}

}
