#include "core/Keys.h"
#include "core/push/DBBusinessUtil.h"
#include "core/push/TakenInMessages.h"
#include "core/session/ParentInfoCenter.h"
#include "core/store/XGRKTBTool.h"
#include "core/util/Helpers.h"
#include "platform/devices/FakePushTransport.h"
#include "platform/devices/UserNotificationCenter.h"
#include "platform/ui/UserNotification.h"
#include "shell/AppDelegate.h"
#include "shell/TabBarViewController.h"
#include "tests/support/AppShellFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace platform;
using vq::DBBusinessUtil;

namespace {

// The desktop's notification service, recorded: each notification's click.
class ClickableService : public NotificationService {
public:
    bool show(const UserNotification&, std::function<void()> activated) override
    {
        clicks.push_back(std::move(activated));
        return true;
    }
    std::vector<std::function<void()>> clicks;
};

// The client on a desktop whose window is not active, so a push shows as a notification.
class PushStoredOnce : public vqtest::AppShellTest {
protected:
    void SetUp() override
    {
        AppShellTest::SetUp();
        vq::OutsideServices::shared().setPushTransport(transport);
        vqtest::signInOneChildParent();
        vq::saveUserDefault(Value("10"), vq::kUserDefaultBundleVersion);
        window->setRootViewController(vq::TabBarViewController::make());
        loop().runUntilIdle();
        delegate->registerRemoteNotification();
        UserNotificationCenter::current().setNotificationService(service, [] {});
        vq::RequestEnvironment::updateConfig(
            Json{{"thirdparty_configs", {{"GeTui", {{"appID", "a"}, {"appKey", "k"}, {"appSecret", "s"}}}}}});
        delegate->configGeTui();
        vq::RequestEnvironment::reset();
        ui::Application::sharedApplication().resignActive();
        loop().runUntilIdle();
    }

    std::size_t stored(const std::string& serviceType) { return DBBusinessUtil::getGeTuiInfoByServiceType(serviceType, std::nullopt).size(); }

    std::shared_ptr<FakePushTransport> transport = std::make_shared<FakePushTransport>();
    std::shared_ptr<vq::AppDelegate> delegate = vq::AppDelegate::make();
    std::shared_ptr<ClickableService> service = std::make_shared<ClickableService>();
};

}

// A push taken in through the push client and then clicked from its notification is one stored
// message, with an item id of its own or without: the click stores nothing more, and once the
// parent has read and cleared it, a later click does not bring it back.
TEST_F(PushStoredOnce, APushTakenInAndThenClickedIsStoredOnce)
{
    const std::vector<std::string> payloads{
        R"({"service_type":"4","operate_type":"1","item_id":"like-17","summary_content":"王老师赞了你的动态"})",
        R"({"service_type":"4","operate_type":"1","summary_content":"李老师赞了你的动态"})",
    };
    for (const auto& payload : payloads) {
        SCOPED_TRACE(payload);
        DBBusinessUtil::clearGeTuiInfoByServiceType("4", std::nullopt);
        service->clicks.clear();
        ASSERT_TRUE(transport->deliver(payload));
        ASSERT_TRUE(loop().runUntil([&] { return !service->clicks.empty(); }));
        loop().runUntilIdle();
        EXPECT_EQ(stored("4"), 1u) << "taken in by the push client";
        service->clicks.front()();
        loop().runUntilIdle();
        EXPECT_EQ(stored("4"), 1u) << "the click stores nothing more";
        DBBusinessUtil::clearGeTuiInfoByServiceType("4", std::nullopt);
        service->clicks.front()();
        loop().runUntilIdle();
        EXPECT_EQ(stored("4"), 0u) << "read and cleared: a later click does not bring it back";
    }
}

// Two different pushes that carry neither an item id nor a message id, arriving in the same
// second by the system's road or the push client's, are two stored messages.
TEST_F(PushStoredOnce, TwoPushesWithoutAnyIdAreBothStored)
{
    delegate->didReceiveRemoteNotification(Json{{"payload", {{"service_type", "3"}, {"summary_content", "第一条"}}}}, {});
    delegate->didReceiveRemoteNotification(Json{{"payload", {{"service_type", "3"}, {"summary_content", "第二条"}}}}, {});
    EXPECT_EQ(stored("3"), 2u) << "the system's road";

    delegate->geTuiSdkDidReceivePayloadData(R"({"service_type":"5","summary_content":"第一条"})", "", "", false, "");
    delegate->geTuiSdkDidReceivePayloadData(R"({"service_type":"5","summary_content":"第二条"})", "", "", false, "");
    EXPECT_EQ(stored("5"), 2u) << "the push client's road";

    // A click on a notification that carries no id either is a message of its own too.
    delegate->didReceiveNotificationResponse(
        UserNotification{"n", "", "t", "b", Json{{"payload", {{"service_type", "3"}, {"summary_content", "第三条"}}}}, 0}, true, {});
    EXPECT_EQ(stored("3"), 3u);
}

// The messages taken in are remembered by their ids; a message without one is never taken for
// one seen before.
TEST(TakenInMessages, AnEmptyIdIsNeverRemembered)
{
    vq::TakenInMessages taken;
    EXPECT_FALSE(taken.takeIn(""));
    EXPECT_FALSE(taken.contains(""));
    EXPECT_TRUE(taken.takeIn("a"));
    EXPECT_FALSE(taken.takeIn("a"));
    EXPECT_TRUE(taken.contains("a"));
    EXPECT_FALSE(taken.contains(""));
}
