#pragma once

#include "core/config/EnvironmentConfigModel.h"
#include "core/config/RightManagement.h"
#include "core/net/RequestEnvironment.h"
#include "core/net/VersionHosts.h"
#include "core/push/DBBusinessUtil.h"
#include "core/session/EndedSession.h"
#include "core/session/ParentInfoCenter.h"
#include "core/store/XGRKTBTool.h"
#include "platform/devices/UserNotificationCenter.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/json/Json.h"
#include "platform/ui/Application.h"
#include "platform/ui/ScreenRegistry.h"
#include "platform/ui/Window.h"
#include "shell/ChooseViewController.h"
#include "shell/CoreScreens.h"
#include "shell/OutsideServices.h"
#include "tests/support/SandboxFixture.h"
#include "tests/support/StandInServer.h"

#include <algorithm>
#include <memory>
#include <string>

namespace vqtest {

// A signed-in parent ("u1") of one child ("c1", 小明) with the store open: what a push is taken in for.
inline void signInOneChildParent()
{
    auto& session = vq::ParentInfoCenter::sharedParentInfoCenter();
    session.saveUserIdentifie(platform::Json{{"access_token", "t"}, {"current_user_id", "u1"}});
    vq::XGRKTBTool::sharedRKTBManager().createCustomDBWithName(std::nullopt);
    session.updateUserInfo(platform::Json{{"parent_id", "p1"},
        {"students", platform::Json::array({platform::Json{{"user_id", "c1"}, {"user_display_name", "小明"}, {"status", "1"}}})}});
}

// The newest of the numbered notices "n-<i>" stored, -1 with none (the store keeps the newest 50).
inline long newestNumberedPush()
{
    long newest = -1;
    for (const auto& row : vq::DBBusinessUtil::getGeTuiInfoByServiceType("4", std::nullopt))
        if (row.itemId.rfind("n-", 0) == 0)
            newest = std::max(newest, std::stol(row.itemId.substr(2)));
    return newest;
}

// The application's process-wide state, fresh for each test: session, store, outside services,
// notification observers, the application and its screens (the core's placeholders registered),
// the re-login observer on, build "10" in the bundle.
struct ShellState {
    static void setUp()
    {
        vq::XGRKTBTool::sharedRKTBManager().setStoreManger(nullptr);
        vq::ParentInfoCenter::init();
        // A token an earlier test's re-login kept aside signs no sign-in of this one.
        vq::takeEndedSessionToken();
        // An earlier test's server configuration must not leak into this one's services.
        vq::EnvironmentConfigModel::init();
        vq::RightManagement::sharedRightManagement().reset();
        vq::OutsideServices::shared().reset();
        platform::NotificationCenter::defaultCenter().removeAllObservers();
        platform::UserNotificationCenter::current().reset();
        platform::ui::Application::sharedApplication().reset();
        platform::ui::ScreenRegistry::shared().clear();
        vq::registerCoreScreens();
        setBuild("10");
        vq::ChooseViewController::startObserverForRelogin();
    }

    static void tearDown()
    {
        platform::NotificationCenter::defaultCenter().removeAllObservers();
        platform::UserNotificationCenter::current().reset();
        platform::ui::Application::sharedApplication().reset();
        platform::ui::ScreenRegistry::shared().clear();
        vq::OutsideServices::shared().reset();
        vq::RightManagement::sharedRightManagement().reset();
        platform::Bundle::resetMainBundle();
        vq::XGRKTBTool::sharedRKTBManager().setStoreManger(nullptr);
    }

    static void setBuild(const std::string& build)
    {
        auto info = platform::Bundle::mainBundle().infoDictionary();
        auto dictionary = info.isDictionary() ? info.asDictionary() : platform::Value::Dictionary{};
        dictionary["CFBundleVersion"] = platform::Value(build);
        platform::Bundle::mainBundle().setInfoDictionary(platform::Value(dictionary));
    }

    static std::string rootName(const std::shared_ptr<platform::ui::Window>& window)
    {
        auto root = window ? window->rootViewController() : nullptr;
        return root ? root->className() : std::string();
    }
};

// The shell on a fresh sandbox with one key window.
class AppShellTest : public SandboxTest {
protected:
    void SetUp() override
    {
        SandboxTest::SetUp();
        ShellState::setUp();
        window = platform::ui::Window::make();
        window->makeKeyAndVisible();
    }

    void TearDown() override
    {
        window.reset();
        ShellState::tearDown();
        SandboxTest::TearDown();
    }

    static void setBuild(const std::string& build) { ShellState::setBuild(build); }
    std::string rootName() const { return ShellState::rootName(window); }

    std::shared_ptr<platform::ui::Window> window;
};

// The shell against the in-process stand-in server: the configuration and the version services
// point at it.
class AppServerTest : public StandInServerTest {
protected:
    void SetUp() override
    {
        StandInServerTest::SetUp();
        ShellState::setUp();
        vq::RequestEnvironment::reset();
        vq::RequestEnvironment::updateConfig(stub().fixture("config_info")->at("data"));
        vq::VersionHosts::set({stub().baseUrl(), stub().baseUrl(), stub().baseUrl(), stub().baseUrl(), "1000000001"});
    }

    void TearDown() override
    {
        ShellState::tearDown();
        vq::VersionHosts::useSettings();
        vq::RequestEnvironment::reset();
        StandInServerTest::TearDown();
    }

    static void setBuild(const std::string& build) { ShellState::setBuild(build); }
};

}
