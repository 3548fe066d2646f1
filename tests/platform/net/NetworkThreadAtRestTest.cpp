#include "platform/net/HttpClient.h"
#include "tests/support/DesktopProcess.h"
#include "tests/support/ForcedReplies.h"
#include "tests/support/StandInServer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

using platform::HttpClient;
using platform::HttpError;
using platform::HttpRequest;
using platform::HttpResponse;

namespace {

// How often the client's network thread has gone to sleep and been woken, or nothing when it
// is not found.
std::optional<long> networkThreadWakeUps()
{
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::string name;
        std::getline(std::ifstream(task.path() / "comm"), name);
        if (name == "vq-http")
            return vqtest::voluntaryWakes(task.path() / "status");
    }
    return std::nullopt;
}

}

using NetworkThreadAtRest = vqtest::StandInServerTest;

// Once its requests are answered, the network thread sleeps until it is given the next one: a
// client at rest is not woken every second for nothing.
TEST_F(NetworkThreadAtRest, SleepsUntilTheNextRequest)
{
    stub().forceReply("/hello", vqtest::reply(200, "hello", "text/plain"));
    HttpRequest request;
    request.url = stub().url("/hello");
    bool done = false;
    HttpClient::shared().start(request, [&](const HttpResponse&, const std::optional<HttpError>&) { done = true; });
    ASSERT_TRUE(loop().runUntil([&] { return done; }));
    // The reply's last steps (closing, the connection's bookkeeping) settle first.
    loop().runUntil([] { return false; }, 0.3);
    const auto before = networkThreadWakeUps();
    ASSERT_TRUE(before);
    loop().runUntil([] { return false; }, 3.0);
    EXPECT_LE(*networkThreadWakeUps() - *before, 1);
}

// A request reaches the network thread whether it is still watching for events after the last
// reply or has gone to sleep since.
TEST_F(NetworkThreadAtRest, TakesTheNextRequestWatchingOrAsleep)
{
    stub().forceReply("/hello", vqtest::reply(200, "hello", "text/plain"));
    HttpRequest request;
    request.url = stub().url("/hello");
    for (const double pause : {0.0, 0.3, 0.0, 0.3}) {
        SCOPED_TRACE(pause);
        if (pause > 0)
            loop().runUntil([] { return false; }, pause);
        std::optional<std::string> body;
        HttpClient::shared().start(request, [&](const HttpResponse& response, const std::optional<HttpError>&) { body = response.body; });
        ASSERT_TRUE(loop().runUntil([&] { return body.has_value(); }));
        EXPECT_EQ(body, "hello");
    }
}
