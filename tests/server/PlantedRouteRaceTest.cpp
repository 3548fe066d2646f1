// A race planted in a stand-in route, beside cpp-httplib's frames: run only by the
// ThreadSanitizer build's tsan_planted_route_race (VQ_PLANTED_RACES set), which passes only when
// ThreadSanitizer reports it. It shows that tests/tsan.supp's entry for cpp-httplib hides no race
// of a handler of ours.
#include "tests/support/SandboxFixture.h"
#include "tests/support/StandInServer.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <thread>

namespace {

class PlantedRouteRace : public vqtest::SandboxTest {};

TEST_F(PlantedRouteRace, AStandInRouteCountingItsCallsWithoutALockIsReported)
{
    if (!std::getenv("VQ_PLANTED_RACES"))
        GTEST_SKIP() << "a planted race, for the ThreadSanitizer build's tsan_planted_route_race";
    vq::server::StandInServer server(vqtest::serverFixturesDirectory());
    int calls = 0;
    std::atomic<int> arrived{0};
    server.route("GET", "/planted/count", [&](const httplib::Request&, httplib::Response& response) {
        // Both requests are inside the handler before either counts. The relaxed atomic orders
        // nothing, so the two unguarded increments stay unordered: the race.
        arrived.fetch_add(1, std::memory_order_relaxed);
        while (arrived.load(std::memory_order_relaxed) < 2 && !server.isStopping())
            std::this_thread::yield();
        ++calls;
        response.set_content("counted", "text/plain");
    }, vq::server::StandInServer::Access::Open);
    ASSERT_TRUE(server.start(0));
    auto ask = [&] {
        httplib::Client client("127.0.0.1", server.port());
        const auto reply = client.Get("/planted/count");
        EXPECT_TRUE(reply && reply->status == 200);
    };
    std::thread first(ask);
    std::thread second(ask);
    first.join();
    second.join();
    server.stop();
    EXPECT_EQ(calls, 2);
}

}
