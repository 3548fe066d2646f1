// A flood of pushes while the window is in front: the push client hands them over a slice a turn
// of the main loop, each slice stored in one go, the screens asked to refresh once and one log
// line written, and the window painted between slices.
#include "core/Keys.h"
#include "core/net/RequestEnvironment.h"
#include "core/push/DBBusinessUtil.h"
#include "core/session/ParentInfoCenter.h"
#include "core/store/XGRKTBTool.h"
#include "platform/devices/FakePushTransport.h"
#include "platform/devices/PushClient.h"
#include "platform/devices/UserNotificationCenter.h"
#include "platform/foundation/Log.h"
#include "platform/json/Json.h"
#include "platform/render/ViewRenderer.h"
#include "shell/AppDelegate.h"
#include "shell/OutsideServices.h"
#include "shell/TabBarViewController.h"
#include "tests/support/AppShellFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace platform;

namespace {

// Fixture that runs the app delegate over a fake transport with the window active. It keeps two
// running tallies, refreshes and logLines, filled by callbacks that capture this, so both
// callbacks have to be gone before the fixture is destroyed.
class PushFlood : public vqtest::AppShellTest {
protected:
    void SetUp() override
    {
        AppShellTest::SetUp();
        // The fake transport goes in ahead of configGeTui(), so that what the tests deliver
        // reaches the push client it sets up.
        vq::OutsideServices::shared().setPushTransport(transport);
        vqtest::signInOneChildParent();
        NotificationCenter::defaultCenter().addObserverForName(vq::kNotificationForegroundRefreshUI,
            [this](const Notification&) { ++refreshes; }, this);
        Log::setSink([this](const std::string& line) { logLines.push_back(line); });

        window->setRootViewController(vq::TabBarViewController::make());
        delegate->registerRemoteNotification();
        // The GeTui settings are put in place just for the configGeTui() call below, and reset()
        // follows as soon as it returns.
        vq::RequestEnvironment::updateConfig(
            Json{{"thirdparty_configs", {{"GeTui", {{"appID", "a"}, {"appKey", "k"}, {"appSecret", "s"}}}}}});
        delegate->configGeTui();
        vq::RequestEnvironment::reset();
        ui::Application::sharedApplication().becomeActive();
        // Start-up may refresh screens and write log lines of its own. The loop is drained first
        // and the tallies cleared after it, so the tests can compare them with exact counts.
        loop().runUntilIdle();
        refreshes = 0;
        logLines.clear();
    }

    void TearDown() override
    {
        // The sink and the observer outlive a test unless taken off here. They go before the base
        // tears down, so nothing it raises reaches this fixture's tallies.
        Log::setSink(nullptr);
        NotificationCenter::defaultCenter().removeObserversOfOwner(this);
        AppShellTest::TearDown();
    }

    // Matches the text anywhere in a line, so a prefix does not matter, and a line holding the
    // text twice still counts once.
    std::size_t linesWith(const std::string& text) const
    {
        return static_cast<std::size_t>(std::count_if(logLines.begin(), logLines.end(),
            [&](const std::string& line) { return line.find(text) != std::string::npos; }));
    }

    // Pushes are numbered from 0, so once h of them are handed over the newest number must be h -
    // 1.
    static long newestNumbered() { return vqtest::newestNumberedPush(); }

    std::shared_ptr<FakePushTransport> transport = std::make_shared<FakePushTransport>();
    std::shared_ptr<vq::AppDelegate> delegate = vq::AppDelegate::make();
    int refreshes = 0;
    std::vector<std::string> logLines;
};

TEST_F(PushFlood, ASliceATurnWithTheWindowPaintedBetween)
{
    constexpr long kPushes = 1000;
    constexpr auto kSlice = static_cast<long>(PushClient::kPayloadsPerSlice);
    // The whole flood is queued before the loop turns once, so each hand-over is seen from the
    // loop below.
    for (long i = 0; i < kPushes; ++i)
        ASSERT_TRUE(transport->deliver(json::dump(Json{{"service_type", "4"}, {"operate_type", "1"}, {"item_id", "n-" + std::to_string(i)}})));
    auto& app = ui::Application::sharedApplication();
    const long badgeBefore = app.applicationIconBadgeNumber();

    long turns = 0;
    // Progress is read from the newest number, not from a row count, because the store keeps just
    // 50 rows of the flood.
    while (newestNumbered() < kPushes - 1) {
        // Stops the test instead of letting it spin for ever if a turn hands nothing over.
        ASSERT_LT(turns, kPushes) << "every turn hands a slice over";
        loop().pump();
        ++turns;
        // The last slice may be short, so the total is capped at the number of pushes.
        const long handed = std::min(turns * kSlice, kPushes);
        ASSERT_EQ(newestNumbered(), handed - 1) << "one slice in turn " << turns;
        EXPECT_EQ(refreshes, turns) << "the screens refresh once a slice";
        EXPECT_EQ(linesWith("收到远程通知:"), static_cast<std::size_t>(turns)) << "one line a slice";
        // The badge counts messages, not slices: it goes up by the size of the slice while the
        // screens refresh once.
        EXPECT_EQ(app.applicationIconBadgeNumber(), badgeBefore + handed);
        // The window paints between slices: what the parent sees comes every turn.
        ASSERT_TRUE(ViewRenderer::render(*window)) << "frame after turn " << turns;
    }
    // Division rounded up. With a slice of 64, for instance, 1000 pushes would take 1063 / 64 = 16
    // turns, the last one carrying 40.
    EXPECT_EQ(turns, (kPushes + kSlice - 1) / kSlice);
    // Rounded down this time, since just the full slices log this count: with the same 64, 15
    // lines would match and the line for the last 40 would not.
    EXPECT_EQ(linesWith("收到远程通知:Vaxiqo (" + std::to_string(kSlice) + "条)"), static_cast<std::size_t>(kPushes / kSlice));
    loop().runUntilIdle();
    EXPECT_EQ(refreshes, turns) << "nothing more once the flood is handed over";
    EXPECT_EQ(vq::DBBusinessUtil::getGeTuiInfoByServiceType("4", std::nullopt).size(), 50u) << "the newest the store keeps";
}

// Pushes of a slice each take both roads as a single push does: a bus message among them opens
// the bus screen once, and each message is stored once.
TEST_F(PushFlood, ABusMessageInASliceOpensTheBusScreenOnce)
{
    // Four messages wait for a single turn: two of service 7 with different ids, and two of
    // service 4, one of them without an item id.
    ASSERT_TRUE(transport->deliver(R"({"service_type":"4","operate_type":"1","item_id":"n-1"})"));
    ASSERT_TRUE(transport->deliver(R"({"service_type":"7","operate_type":"1","item_id":"bus-1","summary_content":"王小明已下车"})"));
    ASSERT_TRUE(transport->deliver(R"({"service_type":"7","operate_type":"2","item_id":"bus-2"})"));
    ASSERT_TRUE(transport->deliver(R"({"service_type":"4","operate_type":"1"})"));
    loop().pump();
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(linesWith("收到远程通知:Vaxiqo (4条)"), 1u);
    loop().runUntilIdle();
    auto shown = window->rootViewController()->presentedViewController();
    ASSERT_TRUE(shown) << "the bus screen";
    // A second bus screen would be presented on top of the first, so the first must have nothing
    // above it.
    EXPECT_FALSE(shown->presentedViewController()) << "opened once";
    EXPECT_EQ(vq::DBBusinessUtil::getGeTuiInfoByServiceType("4", std::nullopt).size(), 2u) << "each stored once, the one without an id too";
    EXPECT_EQ(vq::DBBusinessUtil::getGeTuiInfoByServiceType("7", std::nullopt).size(), 0u) << "cleared once the bus screen shows";
}

}
