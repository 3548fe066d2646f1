/*
 * Checks reachability at three depths. The probe's pure functions are fed route tables as text,
 * the shared monitor is driven by status overrides, and finally a real link is raised and dropped
 * in a private network namespace. The monitor is one object for the whole process, so the fixture
 * puts it back after each test. Reports arrive through the main loop, which is why a test turns
 * the loop after a change before it looks at what was heard. The last test is skipped where the
 * machine grants no namespace or tunnel device.
 */
#include "platform/net/Reachability.h"
#include "platform/net/ReachabilityProbe.h"
#include "tests/support/MainLoopFixture.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <linux/if_tun.h>
#include <net/if.h>
#include <net/route.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

using namespace platform;

namespace {

// The heading line of Linux's /proc/net/route, whose columns are separated by tabs.
const char* kRouteHeader = "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";

// Builds a table in the kernel's layout, heading first and a line end after each row. With no rows
// it is the heading alone, which is a machine without routes.
std::string routeTable(const std::vector<std::string>& rows)
{
    std::string table = kRouteHeader;
    for (const auto& row : rows)
        table += row + "\n";
    return table;
}

// This thread in a network of its own (no links up, no routes) until the end of the scope.
class PrivateNetwork {
public:
    // The current namespace has to be opened before unshare: afterwards the same path names the
    // new one and there would be no way back. CLONE_NEWNET moves only the calling thread, hence
    // thread-self. Without the privilege unshare fails, and entered() tells the test to skip.
    PrivateNetwork()
        : m_home(open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC))
    {
        m_entered = m_home >= 0 && unshare(CLONE_NEWNET) == 0;
    }
    ~PrivateNetwork()
    {
        // Goes back only if the thread really left; otherwise the tests that follow on this thread
        // would run in a network without links.
        if (m_entered) {
            EXPECT_EQ(setns(m_home, CLONE_NEWNET), 0);
        }
        if (m_home >= 0)
            close(m_home);
    }
    bool entered() const { return m_entered; }

private:
    int m_home;
    bool m_entered = false;
};

// A modem's link ("wwan0", a tunnel device that is running while this holds it) in the current
// network.
class ModemLink {
public:
    // The interface exists as long as its device descriptor is open. The second descriptor is an
    // ordinary socket that serves as the handle for the address, flag and route calls, and it acts
    // on the network this thread is in when it is made.
    ModemLink()
        : m_device(open("/dev/net/tun", O_RDWR | O_CLOEXEC))
        , m_control(socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0))
    {
        ifreq request = named();
        // A tunnel carrying bare IP packets, without the extra packet information header.
        request.ifr_flags = IFF_TUN | IFF_NO_PI;
        m_made = m_device >= 0 && ioctl(m_device, TUNSETIFF, &request) == 0;
    }
    ~ModemLink()
    {
        close(m_control);
        close(m_device);
    }

    // The order matters: address, then link up, then route, since the kernel refuses a route
    // through a link that is down. On failure errno is left for the caller's message.
    bool bringUpWithDefaultRoute()
    {
        ifreq request = named();
        auto* address = reinterpret_cast<sockaddr_in*>(&request.ifr_addr);
        address->sin_family = AF_INET;
        inet_pton(AF_INET, "10.77.0.2", &address->sin_addr);
        if (!m_made || ioctl(m_control, SIOCSIFADDR, &request) != 0 || !setFlags(IFF_UP))
            return false;
        rtentry route{};
        reinterpret_cast<sockaddr_in*>(&route.rt_dst)->sin_family = AF_INET;
        reinterpret_cast<sockaddr_in*>(&route.rt_genmask)->sin_family = AF_INET;
        route.rt_flags = RTF_UP;
        // rt_dev is a pointer to non-const char, so the name needs an array of its own that lives
        // until the call.
        char device[] = "wwan0";
        route.rt_dev = device;
        return ioctl(m_control, SIOCADDRT, &route) == 0;
    }
    // Clears IFF_UP along with the other settable flags. The kernel then drops the routes through
    // the link, so the default route goes too.
    bool takeDown() { return setFlags(0); }
    bool made() const { return m_made; }

private:
    static ifreq named()
    {
        ifreq request{};
        // Copies at most IFNAMSIZ - 1 characters into a zeroed struct, so the name stays
        // terminated.
        std::strncpy(request.ifr_name, "wwan0", IFNAMSIZ - 1);
        return request;
    }
    bool setFlags(short flags)
    {
        // Starts from a new request because the flags and the address share one union inside
        // ifreq.
        ifreq request = named();
        request.ifr_flags = flags;
        return ioctl(m_control, SIOCSIFFLAGS, &request) == 0;
    }

    int m_device;
    int m_control;
    bool m_made = false;
};

}

TEST(ReachabilityProbe, NeedsAnUpInterfaceWithTheDefaultRouteOrALoopbackServer)
{
    // Everything after the destination column of a default route. The flags 0003 contain the up
    // bit 0001; the case further down with 0002 lacks it and must not count.
    const std::string defaultVia = "0000000001020A0A\t0003\t0\t0\t100\t00000000\t0\t0\t0";
    struct Case {
        const char* name;
        std::string table;
        std::set<std::string> up;
        std::string host;
        ReachabilityStatus expected;
    };
    // A default route counts only when its row is flagged up and its interface is in the up set:
    // the same eth0 row gives ViaWiFi with eth0 in the set and NotReachable with an empty one. The
    // name then picks the kind, wwan0 giving ViaWWAN. A loopback host needs neither a route nor a
    // link, and unreadable text yields NotReachable instead of an error.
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
    // Handlers refer to locals of the finished test, so they are unsubscribed before anything here
    // could cause another report. Clearing the override hands the status back to the real network.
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
    // Overridden before monitoring starts, so the first report does not depend on the network of
    // the machine running the test.
    monitor.setStatusOverride(ReachabilityStatus::Undetermined);
    // Has its final size before the handlers take references to its lists.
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
    // Subscribed without stopping the monitor. The restart below gives this subscriber its first
    // report and the earlier one a repeat, so core hears ViaWiFi twice and screen once; the change
    // after that reaches both.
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
    // The override changes what status() answers at once, but without monitoring no subscriber is
    // told.
    monitor.setStatusOverride(ReachabilityStatus::NotReachable);
    loop().runUntilIdle();
    EXPECT_EQ(reports, 0);
    EXPECT_EQ(monitor.status(), ReachabilityStatus::NotReachable);
}

TEST_F(ReachabilityTest, ALinkComingAndGoingIsReportedAndNothingWakesTheLoopInBetween)
{
    // Entered before monitoring starts, because a socket belongs to the network its thread was in
    // when it was created. Declared before the modem, it is also destroyed after it, so the link
    // goes away first.
    PrivateNetwork network;
    if (!network.entered())
        GTEST_SKIP() << "this machine gives the test no network of its own";
    auto& monitor = Reachability::shared();
    // Not a loopback host, so the status has to come from links and routes; a loopback server
    // would count as reachable even in this empty network.
    monitor.setServerHost("api.example.com");
    std::vector<ReachabilityStatus> heard;
    subscriptions.push_back(monitor.subscribe([&](ReachabilityStatus s) { heard.push_back(s); }));
    monitor.startMonitoring();
    // The first report is the state at the start: no links and no routes, so NotReachable.
    ASSERT_TRUE(loop().runUntil([&] { return heard.size() == 1; }));

    // At rest the monitor leaves nothing on the loop: no look is due, however long it waits.
    double due = 0;
    EXPECT_FALSE(loop().nextDueTime(due));
    EXPECT_FALSE(loop().hasQueuedTasks());

    ModemLink modem;
    if (!modem.made())
        GTEST_SKIP() << "this machine makes the test no tunnel device";
    ASSERT_TRUE(modem.bringUpWithDefaultRoute()) << std::strerror(errno);
    EXPECT_TRUE(loop().runUntil([&] { return heard.size() == 2; }));
    ASSERT_TRUE(modem.takeDown()) << std::strerror(errno);
    EXPECT_TRUE(loop().runUntil([&] { return heard.size() == 3; }));

    EXPECT_EQ(heard, (std::vector{ReachabilityStatus::NotReachable, ReachabilityStatus::ViaWWAN, ReachabilityStatus::NotReachable}));
    monitor.stopMonitoring();
    monitor.setServerHost({});
}
