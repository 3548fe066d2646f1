#include "platform/devices/FakePushTransport.h"
#include "platform/devices/LongPollPushTransport.h"
#include "platform/devices/PushClient.h"
#include "platform/foundation/Log.h"
#include "platform/net/HttpClient.h"
#include "tests/support/MainLoopFixture.h"
#include "tests/support/StandInServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <vector>

namespace {

using platform::Json;

struct Received {
    std::vector<Json> payloads;
    // Each payload is and-ed in, so one call on a wrong thread leaves this false for good. It also
    // stays true when nothing arrives, so tests check the payloads as well.
    bool allOnMainThread = true;
};

// Log lines captured for the life of the object.
struct LogCapture {
    // The sink keeps a pointer to this object, so the object must not move while it is capturing.
    LogCapture() { platform::Log::setSink([this](const std::string& line) { lines.push_back(line); }); }
    // Removes the sink before the lines it writes to are destroyed. A sink that was set earlier is
    // not put back, so captures do not nest.
    ~LogCapture() { platform::Log::setSink(nullptr); }
    bool contains(const std::string& text) const
    {
        for (const auto& line : lines)
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    }
    std::vector<std::string> lines;
};

// The handler holds a reference, so the record must still exist whenever the loop hands a payload
// over.
void collectInto(platform::PushClient& client, Received& received)
{
    client.setPayloadHandler([&received](const Json& payload) {
        received.allOnMainThread = received.allOnMainThread && platform::RunLoop::main().isCurrentThread();
        received.payloads.push_back(payload);
    });
}

// Each test gets a started client on a fake transport, with its log lines and payloads recorded in
// the fixture.
class PushClientTest : public vqtest::MainLoopTest {
protected:
    void SetUp() override
    {
        MainLoopTest::SetUp();
        platform::Log::setSink([this](const std::string& line) { logLines.push_back(line); });
        transport = std::make_shared<platform::FakePushTransport>();
        client = std::make_unique<platform::PushClient>(transport);
        // A fatal failure in SetUp makes the test framework skip the test body, so no test runs on
        // a client that did not start.
        ASSERT_TRUE(client->start("app-id", "app-key", "app-secret"));
        collectInto(*client, received);
    }

    void TearDown() override
    {
        // The client goes first, while the log sink and the main loop are still in place.
        client.reset();
        // The sink points into this fixture; left set, the next log line would write to a
        // destroyed vector.
        platform::Log::setSink(nullptr);
        MainLoopTest::TearDown();
    }

    std::vector<std::string> logLines;
    // Shared with the client, so a test can deliver payloads and read the open alias from the
    // transport's side.
    std::shared_ptr<platform::FakePushTransport> transport;
    std::unique_ptr<platform::PushClient> client;
    Received received;
};

TEST_F(PushClientTest, PayloadFromAnotherThreadReachesHandlerOnMainQueue)
{
    ASSERT_TRUE(client->bindAlias("parent-7"));
    EXPECT_EQ(transport->openAlias(), "parent-7");
    std::thread sender([this] { transport->deliver(R"({"type":"notice","id":12})"); });
    // Once joined, the delivery has returned, so an empty record below shows the payload is queued
    // and not that the thread was slow.
    sender.join();
    EXPECT_TRUE(received.payloads.empty()) << "delivery waits for the main queue";
    ASSERT_TRUE(loop().runUntil([&] { return !received.payloads.empty(); }));
    EXPECT_TRUE(received.allOnMainThread);
    EXPECT_EQ(received.payloads[0]["id"], 12);
}

TEST_F(PushClientTest, UnbindingStopsDeliveryEvenOfPayloadsAlreadyQueued)
{
    ASSERT_TRUE(client->bindAlias("parent-7"));
    // Accepted while the alias is bound, but the loop does not run until after the unbinding, when
    // the payload no longer has a binding to go to.
    transport->deliver(R"({"n":1})");
    client->unbindAlias("someone-else");  // not the bound alias: no effect
    EXPECT_EQ(client->alias(), "parent-7");
    client->unbindAlias("parent-7");
    // A false return means the transport itself no longer takes payloads, apart from the client
    // dropping the queued one.
    EXPECT_FALSE(transport->deliver(R"({"n":2})"));
    loop().runUntilIdle();
    EXPECT_TRUE(received.payloads.empty());
    EXPECT_TRUE(client->alias().empty());
}

TEST_F(PushClientTest, APayloadQueuedBeforeARebindIsDeliveredOnlyIfTheAliasStayedTheSame)
{
    // Start-up and every return to the foreground bind the alias again; a payload that arrived
    // just before is still this parent's. Another alias means another child: its payloads go.
    ASSERT_TRUE(client->bindAlias("parent-7"));
    transport->deliver(R"({"n":1})");
    ASSERT_TRUE(client->bindAlias("parent-7"));
    transport->deliver(R"({"n":2})");
    loop().runUntilIdle();
    ASSERT_EQ(received.payloads.size(), 2u);
    EXPECT_EQ(received.payloads[0]["n"], 1);
    EXPECT_EQ(received.payloads[1]["n"], 2);

    // Payload 3 is queued for parent-7 and the alias changes before the loop runs, so it is
    // dropped. The count goes from 2 to 3 through payload 4 alone.
    transport->deliver(R"({"n":3})");
    ASSERT_TRUE(client->bindAlias("parent-8"));
    transport->deliver(R"({"n":4})");
    loop().runUntilIdle();
    ASSERT_EQ(received.payloads.size(), 3u);
    EXPECT_EQ(received.payloads[2]["n"], 4);

    // The alias text is the same before and after, so comparing names would let payload 5 through.
    // The unbinding between them ends its binding, and the count stays at 3.
    transport->deliver(R"({"n":5})");
    client->unbindAlias("parent-8");
    ASSERT_TRUE(client->bindAlias("parent-8"));
    loop().runUntilIdle();
    EXPECT_EQ(received.payloads.size(), 3u) << "unbound between: the payload was for the binding that ended";
}

TEST_F(PushClientTest, PushOffModeDropsPayloadsUntilItIsSwitchedBack)
{
    ASSERT_TRUE(client->bindAlias("parent-7"));
    EXPECT_FALSE(client->isPushModeOff());
    transport->deliver(R"({"n":1})");
    client->setPushModeForOff(true);
    EXPECT_TRUE(client->isPushModeOff());
    transport->deliver(R"({"n":2})");
    // The loop has to run while the mode is still off: payloads 1 and 2 are judged when they are
    // handed over, not when they are queued.
    loop().runUntilIdle();
    client->setPushModeForOff(false);
    transport->deliver(R"({"n":3})");
    loop().runUntilIdle();
    ASSERT_EQ(received.payloads.size(), 1u) << "even the payload queued before the switch stays with the service";
    EXPECT_EQ(received.payloads[0]["n"], 3);
}

TEST_F(PushClientTest, MalformedPayloadsAreDroppedWithALogLine)
{
    ASSERT_TRUE(client->bindAlias("parent-7"));
    // Three kinds of bad input: text that does not parse, valid JSON that is not an object, and an
    // object whose string holds a byte that is not valid UTF-8.
    const std::vector<std::string> malformed = {"", "not json", "{\"open\":", "[1,2]", "\"text\"", "42", "null",
        std::string("{\"a\":\"\xff\"}")};
    for (const auto& payload : malformed)
        transport->deliver(payload);
    // A good payload after the bad ones shows that they do not stop the delivery.
    transport->deliver(R"({"ok":true})");
    loop().runUntilIdle();
    ASSERT_EQ(received.payloads.size(), 1u);
    EXPECT_EQ(received.payloads[0]["ok"], true);
    std::size_t dropped = 0;
    // Each comparison adds 0 or 1, so the sum is the number of matching lines: one for each of the
    // 8 bad payloads.
    for (const auto& line : logLines)
        dropped += line.find("malformed payload") != std::string::npos;
    EXPECT_EQ(dropped, malformed.size());
}

TEST_F(PushClientTest, StartNeedsAllCredentialsAndBindingNeedsAStartedClient)
{
    struct Case {
        const char* appId;
        const char* key;
        const char* secret;
    };
    // Each case leaves exactly one credential empty, so a start that overlooked any of them would
    // fail its own case.
    for (const Case& c : {Case{"", "k", "s"}, Case{"a", "", "s"}, Case{"a", "k", ""}}) {
        platform::PushClient unstarted(std::make_shared<platform::FakePushTransport>());
        EXPECT_FALSE(unstarted.start(c.appId, c.key, c.secret));
        EXPECT_FALSE(unstarted.bindAlias("parent-7"));
    }
    // These lines include what the fixture's own start logged, and that start was given this
    // secret.
    for (const auto& line : logLines)
        EXPECT_EQ(line.find("app-secret"), std::string::npos);
    // Even a started client refuses an empty alias.
    EXPECT_FALSE(client->bindAlias(""));
}

TEST_F(PushClientTest, DeviceTokenIsLowerCaseHexAndBadgeNeverNegative)
{
    // Two digits a byte, leading zeros kept: 0x0f gives "0f", and five bytes give ten characters.
    client->registerDeviceToken({0x00, 0x0f, 0xa0, 0xff, 0x12});
    EXPECT_EQ(client->deviceToken(), "000fa0ff12");
    client->setBadge(3);
    EXPECT_EQ(client->badge(), 3);
    // The badge is 3 at this point, so reading 0 afterwards shows the negative value was clamped
    // and not ignored.
    client->setBadge(-1);
    EXPECT_EQ(client->badge(), 0);
    client->setBackgroundMode(true);
    EXPECT_TRUE(client->isBackgroundMode());
}

// Through the stand-in server's push channel and the real HTTP stack.
class PushChannelTest : public vqtest::StandInServerTest {
protected:
    // The signed-in family's token, which may act as the aliases the tests bind.
    platform::LongPollPushTransport::TokenSource deviceToken()
    {
        // Calling this also registers the token with the server, so it has to happen before a poll
        // uses the token. The aliases are listed in plain form, not percent-encoded.
        stub().accessTokens().add("token-device", {{"parent 7/a", "", ""}, {"parent-7", "", ""}});
        return [] { return std::string("token-device"); };
    }

    // Posts a payload to the channel as the server's hook caller and waits for the answer. The
    // alias goes into the address as it stands, so callers percent-encode it.
    void send(const std::string& alias, const std::string& payload)
    {
        platform::HttpRequest request;
        request.method = "POST";
        request.url = stub().url("/push/channel?alias=" + alias);
        request.setHeader(vq::server::StandInServer::kHookKeyHeader, stub().hookKey());
        request.body = payload;
        // Zero stands for no answer yet. The callback writes to this local, so the function waits
        // for it before returning.
        long status = 0;
        platform::HttpClient::shared().start(request, [&status](const platform::HttpResponse& response, const auto&) {
            status = response.status;
        });
        ASSERT_TRUE(loop().runUntil([&] { return status != 0; }));
        // A fatal assertion leaves only this helper; the calling test goes on.
        ASSERT_EQ(status, 202);
    }
};

TEST_F(PushChannelTest, PostedPayloadReachesHandlerOnMainQueue)
{
    LogCapture log;
    auto transport = platform::LongPollPushTransport::create(stub().baseUrl(), deviceToken(), 5);
    platform::PushClient client(transport);
    Received received;
    collectInto(client, received);
    ASSERT_TRUE(client.start("app-id", "app-key", "app-secret"));
    ASSERT_TRUE(client.bindAlias("parent 7/a"));

    // The encoded form stands for "parent 7/a", the alias bound above. The malformed text goes
    // first, so it has been dealt with by the time the good payload arrives.
    send("parent%207%2Fa", "this is no payload");
    send("parent%207%2Fa", R"({"type":"notice","title":"Open day"})");
    send("someone-else", R"({"type":"other"})");
    ASSERT_TRUE(loop().runUntil([&] { return !received.payloads.empty(); }));
    EXPECT_TRUE(received.allOnMainThread);
    ASSERT_EQ(received.payloads.size(), 1u);
    EXPECT_EQ(received.payloads[0]["title"], "Open day");
    EXPECT_TRUE(transport->isPolling()) << "the poll is renewed after an answer";
    EXPECT_TRUE(log.contains("malformed payload"));
}

TEST_F(PushChannelTest, UnboundAliasGetsNothing)
{
    auto transport = platform::LongPollPushTransport::create(stub().baseUrl(), deviceToken(), 5);
    platform::PushClient client(transport);
    Received received;
    collectInto(client, received);
    ASSERT_TRUE(client.start("app-id", "app-key", "app-secret"));
    ASSERT_TRUE(client.bindAlias("parent-7"));
    client.unbindAlias("parent-7");
    // Unbinding ends the poll at once, without waiting for the server to answer it.
    EXPECT_FALSE(transport->isPolling());
    // The server still accepts the post with 202, as the helper checks; the payload just has no
    // one to go to.
    send("parent-7", R"({"type":"notice"})");
    EXPECT_TRUE(loop().runUntilIdle());
    EXPECT_TRUE(received.payloads.empty());
}

TEST_F(PushChannelTest, ChannelRejectsMissingAlias)
{
    platform::HttpRequest request;
    request.method = "POST";
    request.url = stub().url("/push/channel");
    // The key is supplied so that the 400 is about the missing alias and not about a missing key.
    request.setHeader(vq::server::StandInServer::kHookKeyHeader, stub().hookKey());
    request.body = "{}";
    long status = 0;
    platform::HttpClient::shared().start(request, [&status](const platform::HttpResponse& response, const auto&) {
        status = response.status;
    });
    ASSERT_TRUE(loop().runUntil([&] { return status != 0; }));
    EXPECT_EQ(status, 400);
}

}

namespace {

// Payloads arriving together from another thread are handed over in order, a slice at most of
// kPayloadsPerSlice a turn of the main loop; a malformed one among them drops alone.
TEST_F(PushClientTest, AFloodIsHandedOverASliceATurn)
{
    ASSERT_TRUE(client->bindAlias("parent-7"));
    std::vector<std::size_t> slices;
    // Takes the place of the payload handler from SetUp: if both were called, each payload would
    // be recorded twice and the totals below would not hold.
    client->setSliceHandler([&](const std::vector<Json>& payloads) {
        EXPECT_TRUE(platform::RunLoop::main().isCurrentThread());
        slices.push_back(payloads.size());
        for (const auto& payload : payloads)
            received.payloads.push_back(payload);
    });
    constexpr std::size_t kSlice = platform::PushClient::kPayloadsPerSlice;
    // Three full slices and a rest of 5, so four turns of the loop are needed.
    constexpr std::size_t kPayloads = 3 * kSlice + 5;
    std::thread sender([&] {
        for (std::size_t i = 0; i < kPayloads; ++i)
            transport->deliver(i == 7 ? std::string("[not an object]") : "{\"n\":" + std::to_string(i) + "}");
    });
    // All payloads are queued before the first turn, which makes the slice sizes predictable.
    sender.join();
    for (std::size_t turn = 1; turn <= 4; ++turn) {
        loop().pump();
        ASSERT_EQ(slices.size(), turn) << "one slice a turn";
    }
    // One turn more than needed, to show that no empty fifth slice is handed over.
    loop().pump();
    // The malformed payload 7 uses up its place in the first slice, which therefore comes out one
    // short instead of being filled from the next.
    EXPECT_EQ(slices, (std::vector<std::size_t>{kSlice - 1, kSlice, kSlice, 5}));
    ASSERT_EQ(received.payloads.size(), kPayloads - 1);
    // Here n counts what was sent and i what was received. They part at 7: the payload received at
    // index 7 carries n 8.
    for (std::size_t i = 0, n = 0; n < kPayloads; ++n) {
        if (n == 7)
            continue;
        EXPECT_EQ(received.payloads[i++]["n"], n) << "in order";
    }
    // Searching backwards from position 0 can match only at the start of the line, so this is a
    // prefix test.
    EXPECT_EQ(std::count_if(logLines.begin(), logLines.end(),
                  [](const std::string& line) { return line.rfind("push: dropped a malformed payload", 0) == 0; }),
        1);
}

}
