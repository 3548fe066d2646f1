// Connections that send their requests a line at a time: each has a deadline for its whole
// request, and one address's crowd of them leaves the server answering everybody else.
#include "server/StandInServer.h"
#include "tests/support/HangGuard.h"
#include "tests/support/SourcedConnection.h"
#include "tests/support/StandInServer.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using vqtest::SourcedConnection;

// Stops after the Host line without the empty line that ends the headers, so the server has to go
// on waiting for the rest of the request.
constexpr const char* kRequestHead = "GET /vq/common/config_info HTTP/1.1\r\nHost: 127.0.0.1\r\n";

class SlowSendersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        server = vqtest::startStandInServer();
        ASSERT_TRUE(server);
    }

    std::unique_ptr<vq::server::StandInServer> server;
};

TEST_F(SlowSendersTest, ARequestTrickledALineAtATimeIsCutAtItsDeadline)
{
    // Set before the connection is made. At one line every 200 ms about five lines fit into the
    // second, so only a limit on the whole request can end it.
    server->setRequestDeadline(1s);
    SourcedConnection trickle("127.0.0.1", server->port());
    ASSERT_TRUE(trickle.isConnected());
    ASSERT_TRUE(trickle.send(kRequestHead));
    // A line every 200 ms, until the server cuts it: no single read ever waits long enough to
    // time out.
    bool cut = false;
    const auto giveUp = std::chrono::steady_clock::now() + vqtest::kHangGuard;
    for (int line = 0; !cut && std::chrono::steady_clock::now() < giveUp; ++line) {
        trickle.send("X-Trickle: " + std::to_string(line) + "\r\n");
        // This also sets the pace: it waits up to 200 ms for the server to close before the next
        // line is sent.
        cut = trickle.closedWithin(200ms);
    }
    EXPECT_TRUE(cut) << "the connection was never cut";
}

TEST_F(SlowSendersTest, OrdinaryRequestsAreAnsweredWhileElevenHundredConnectionsOfOneAddressTrickle)
{
    constexpr int kTrickles = 1100;
    std::vector<std::unique_ptr<SourcedConnection>> trickles;
    for (int i = 0; i < kTrickles; ++i) {
        trickles.push_back(std::make_unique<SourcedConnection>("127.0.0.2", server->port()));
        ASSERT_TRUE(trickles.back()->isConnected()) << i;
        trickles.back()->send(kRequestHead);
    }
    std::atomic<bool> done{false};
    std::thread trickler([&] {
        for (int line = 0; !done; ++line) {
            for (auto& trickle : trickles)
                trickle->send("X-Trickle: " + std::to_string(line) + "\r\n");
            // The second between lines is slept in 100 ms steps so that the thread notices done
            // soon and the join below is short.
            for (int pause = 0; pause < 10 && !done; ++pause)
                std::this_thread::sleep_for(100ms);
        }
    });

    httplib::Client parent("127.0.0.1", server->port());
    parent.set_connection_timeout(vqtest::kHangGuard);
    parent.set_read_timeout(vqtest::kHangGuard);
    const auto answer = parent.Get("/vq/common/config_info");
    // The thread is stopped and joined before the assertion, because a failed ASSERT returns at
    // once and destroying a thread that is still joinable ends the whole program.
    done = true;
    trickler.join();
    ASSERT_TRUE(answer) << "no answer while the trickle went on";
    EXPECT_EQ(answer->status, 200);
}

}
