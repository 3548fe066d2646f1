#include "platform/net/Reachability.h"
#include "platform/net/ReachabilityProbe.h"
#include "tests/support/MainLoopFixture.h"

#include <vector>

using namespace platform;

namespace {

const char* kRouteHeader = "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";

std::string routeTable(const std::vector<std::string>& rows)
{
    std::string table = kRouteHeader;
    for (const auto& row : rows)
        table += row + "\n";
    return table;
}

}

TEST(ReachabilityProbe, NeedsAnUpInterfaceWithTheDefaultRouteOrALoopbackServer)
{
    const std::string defaultVia = "0000000001020A0A\t0003\t0\t0\t100\t00000000\t0\t0\t0";
    struct Case {
        const char* name;
        std::string table;
        std::set<std::string> up;
        std::string host;
        ReachabilityStatus expected;
    };
    const std::vector<Case> cases{
        {"default route on an up wired link", routeTable({"eth0\t00000000\t" + defaultVia}), {"eth0"}, "api.example.com",
            ReachabilityStatus::ViaWiFi},
        {"default route on a modem", routeTable({"wwan0\t00000000\t" + defaultVia}), {"wwan0"}, "", ReachabilityStatus::ViaWWAN},
        {"default route on a link that is down", routeTable({"eth0\t00000000\t" + defaultVia}), {}, "api.example.com",
            ReachabilityStatus::NotReachable},
        {"only a local subnet route", routeTable({"eth0\t000A0A0A\t00000000\t0001\t0\t0\t100\t00FFFFFF\t0\t0\t0"}), {"eth0"},
            "api.example.com", ReachabilityStatus::NotReachable},
        {"default route not flagged up", routeTable({"eth0\t00000000\t0000000001020A0A\t0002\t0\t0\t100\t00000000\t0\t0\t0"}),
            {"eth0"}, "", ReachabilityStatus::NotReachable},
        {"no routes, loopback server", routeTable({}), {}, "127.0.0.1", ReachabilityStatus::ViaWiFi},
        {"no routes, localhost server", routeTable({}), {}, "localhost", ReachabilityStatus::ViaWiFi},
        {"garbage table", "not a route table\n\x01\x02 zz yy\n", {"eth0"}, "10.0.0.1", ReachabilityStatus::NotReachable},
        {"empty table", "", {}, "", ReachabilityStatus::NotReachable},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReachabilityProbe::statusFrom(c.table, c.up, c.host), c.expected) << c.name;
}

TEST(ReachabilityProbe, RecognisesLoopbackHosts)
{
    for (const char* host : {"127.0.0.1", "127.1.2.3", "localhost", "::1", "[::1]"})
        EXPECT_TRUE(ReachabilityProbe::isLoopbackHost(host)) << host;
    for (const char* host : {"", "128.0.0.1", "example.com", "127.0.0.1.example.com", "10.0.0.1"})
        EXPECT_FALSE(ReachabilityProbe::isLoopbackHost(host)) << host;
}

class ReachabilityTest : public vqtest::MainLoopTest {
protected:
    void TearDown() override
    {
        for (auto id : subscriptions)
            Reachability::shared().unsubscribe(id);
        Reachability::shared().stopMonitoring();
        Reachability::shared().setStatusOverride(std::nullopt);
        MainLoopTest::TearDown();
    }

    std::vector<Reachability::Subscription> subscriptions;
};

TEST_F(ReachabilityTest, EverySubscriberHearsTheFirstReportAndEveryChange)
{
    auto& monitor = Reachability::shared();
    monitor.setStatusOverride(ReachabilityStatus::Undetermined);
    std::vector<std::vector<ReachabilityStatus>> heard(3);
    for (auto& list : heard) {
        subscriptions.push_back(monitor.subscribe([&list](ReachabilityStatus status) {
            EXPECT_TRUE(RunLoop::main().isCurrentThread());
            list.push_back(status);
        }));
    }
    monitor.startMonitoring();
    loop().runUntilIdle();

    monitor.setStatusOverride(ReachabilityStatus::NotReachable);
    loop().runUntilIdle();
    monitor.setStatusOverride(ReachabilityStatus::NotReachable);  // no change, no report
    loop().runUntilIdle();
    monitor.setStatusOverride(ReachabilityStatus::ViaWWAN);
    loop().runUntilIdle();

    const std::vector<ReachabilityStatus> expected{ReachabilityStatus::Undetermined, ReachabilityStatus::NotReachable,
        ReachabilityStatus::ViaWWAN};
    for (const auto& list : heard)
        EXPECT_EQ(list, expected);
}

TEST_F(ReachabilityTest, ALaterSubscriberDoesNotSilenceEarlierOnes)
{
    auto& monitor = Reachability::shared();
    monitor.setStatusOverride(ReachabilityStatus::ViaWiFi);
    std::vector<ReachabilityStatus> core, screen;
    subscriptions.push_back(monitor.subscribe([&](ReachabilityStatus s) { core.push_back(s); }));
    monitor.startMonitoring();
    loop().runUntilIdle();
    subscriptions.push_back(monitor.subscribe([&](ReachabilityStatus s) { screen.push_back(s); }));
    monitor.startMonitoring();  // restarting reports the current state again
    loop().runUntilIdle();
    monitor.setStatusOverride(ReachabilityStatus::NotReachable);
    loop().runUntilIdle();

    EXPECT_EQ(core, (std::vector{ReachabilityStatus::ViaWiFi, ReachabilityStatus::ViaWiFi, ReachabilityStatus::NotReachable}));
    EXPECT_EQ(screen, (std::vector{ReachabilityStatus::ViaWiFi, ReachabilityStatus::NotReachable}));
}

TEST_F(ReachabilityTest, NothingIsReportedWhileNotMonitoring)
{
    auto& monitor = Reachability::shared();
    int reports = 0;
    subscriptions.push_back(monitor.subscribe([&](ReachabilityStatus) { ++reports; }));
    monitor.setStatusOverride(ReachabilityStatus::NotReachable);
    loop().runUntilIdle();
    EXPECT_EQ(reports, 0);
    EXPECT_EQ(monitor.status(), ReachabilityStatus::NotReachable);
}

TEST_F(ReachabilityTest, AChangeOnTheMachineIsNoticedAtTheNextLook)
{
    auto& monitor = Reachability::shared();
    monitor.setServerHost("127.0.0.1");  // always reachable from here
    std::vector<ReachabilityStatus> heard;
    subscriptions.push_back(monitor.subscribe([&](ReachabilityStatus s) { heard.push_back(s); }));
    monitor.setStatusOverride(ReachabilityStatus::NotReachable);
    monitor.startMonitoring();
    loop().runUntilIdle();
    monitor.setStatusOverride(std::nullopt);
    loop().runUntilIdle();
    clock->advance(Reachability::kPollSeconds);
    EXPECT_EQ(heard, (std::vector{ReachabilityStatus::NotReachable, ReachabilityStatus::ViaWiFi}));
    monitor.setServerHost({});
}
