#pragma once

#include "account/AccountScreens.h"
#include "account/Keys.h"
#include "account/LoginViewController.h"
#include "app/LayerHooks.h"
#include "core/Keys.h"
#include "core/config/EnvironmentConfigModel.h"
#include "core/net/NetWorkManagerReachability.h"
#include "core/store/StoreKeys.h"
#include "core/util/Helpers.h"
#include "platform/devices/FakePushTransport.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/KeyedArchive.h"
#include "platform/graphics/Screen.h"
#include "platform/net/HttpSessionManager.h"
#include "platform/net/Reachability.h"
#include "platform/testing/ScreenTester.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/ProgressHUD.h"
#include "server/ForcedReply.h"
#include "shell/AppDelegate.h"
#include "tests/support/AppShellFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace vqtest {

// One spoiled reply on a road a parent takes, what the parent must see at its end and what must
// survive it.
struct ReplyFault {
    enum class Road {
        FirstLaunch,     // the guide was seen, nobody signed in: the launch ends on the login screen
        SignedInLaunch,  // a parent signed in yesterday: the launch ends in the tabs
        SignIn,          // the demo parent signs in on the login screen after the launch
        GuideForeground, // a first launch: the guide shows, the parent leaves and comes back
    };

    std::string name;
    Road road;
    // The route that answers badly ("" for none) and how; "{{base_url}}" in the body is the server.
    std::string path;
    vq::server::ForcedReply reply;
    // What the network reports from the launch on (unset: what the machine says).
    std::optional<platform::ReachabilityStatus> network;

    // What the parent sees: the screen in front, an overlay's text ("" an overlay without any),
    // an alert's message.
    std::string screen;
    std::optional<std::string> overlay;
    std::optional<std::string> alert;

    // What survives: a session at the end (a kept one, or the new one of a sign-in).
    bool signedIn = false;
    // Nothing reaches the application server after the parent's act.
    bool quietAfterAct = false;
};

inline std::ostream& operator<<(std::ostream& out, const ReplyFault& fault)
{
    return out << fault.name;
}

// Forced answers for the rows.
inline vq::server::ForcedReply answer(int status, std::string body)
{
    vq::server::ForcedReply reply;
    reply.status = status;
    reply.body = std::move(body);
    return reply;
}

inline vq::server::ForcedReply cutOff(std::string body, std::size_t after)
{
    auto reply = answer(200, std::move(body));
    reply.cutOffAfterBytes = after;
    return reply;
}

inline vq::server::ForcedReply padded(std::string body, std::size_t bytes)
{
    auto reply = answer(200, std::move(body));
    reply.padToBytes = bytes;
    return reply;
}

inline vq::server::ForcedReply silence()
{
    vq::server::ForcedReply reply;
    reply.neverAnswer = true;
    return reply;
}

// The client's real launch (AppDelegate) and sign-in (the login screen) against the in-process
// stand-in server, with one route answering as a row says. A good configuration naming the server
// is in memory and in the caches copy before the launch.
class ReplyFaultTest : public AppServerTest, public ::testing::WithParamInterface<ReplyFault> {
protected:
    static constexpr const char* kDemoPhone = "13800000000";
    static constexpr const char* kDemoPassword = "123456";
    static constexpr const char* kCachedNewsId = "news-1";
    // The stand-in's beta service offers build 330: running it keeps the update prompt away.
    static constexpr const char* kBuild = "330";
    // The transport limit of a row's silent request: the silence is the test's own peer, so only
    // the client's limit ends it, however busy the machine. Every other request keeps the
    // client's standard limit and never races it.
    static constexpr double kSilenceTimeoutSeconds = 1.0;
    static constexpr double kOverlaySeconds = 3.0;

    void SetUp() override
    {
        AppServerTest::SetUp();
        platform::ui::Keyboard::shared().reset();
        platform::Screen::main().reset();
        vq::registerAccountScreens();
        setBuild(kBuild);
        vq::OutsideServices::shared().setPushTransport(std::make_shared<platform::FakePushTransport>());
        auto& configuration = vq::EnvironmentConfigModel::sharedEnvironmentConfigModel();
        configuration.saveConfig();
        configuration.waitForSaves();
    }

    void TearDown() override
    {
        tester.reset();
        delegate.reset();
        auto& monitor = platform::Reachability::shared();
        monitor.stopMonitoring();
        monitor.setStatusOverride(std::nullopt);
        monitor.setServerHost({});
        vq::setErrorOverlayHook(nullptr);
        platform::ui::Keyboard::shared().reset();
        platform::Screen::main().reset();
        vq::EnvironmentConfigModel::sharedEnvironmentConfigModel().waitForSaves();
        AppServerTest::TearDown();
    }

    // A parent the server knows, signed in yesterday, with one cached class-circle row.
    void signInYesterday()
    {
        stub().accessTokens().add("token-1",
            vqtest::peopleOf("10001", platform::Json::array({platform::Json{{"user_id", "20001"}, {"user_display_name", "李小明"}}})));
        auto& session = vq::ParentInfoCenter::sharedParentInfoCenter();
        session.saveUserIdentifie(platform::Json{{"access_token", "token-1"}, {"current_user_id", "10001"}});
        vq::saveUserDefault(platform::Value("10001"), vq::kUserDefaultCurrentUserId);
        vq::XGRKTBTool::sharedRKTBManager().createCustomDBWithName(std::nullopt);
        session.updateUserInfo(platform::Json{{"parent_id", "10001"}, {"parent_display_name", "王芳"},
            {"students", platform::Json::array({platform::Json{{"user_id", "20001"}, {"user_display_name", "李小明"}, {"status", "1"}}})}});
        vq::XGRKTBTool::sharedRKTBManager().insertDBwithId(std::string(kCachedNewsId), std::string("1"), std::string("1"),
            platform::Json{{"moment_id", kCachedNewsId}, {"content", "春游"}}, std::string(vq::kTableClassNews));
        platform::KeyedArchive::archiveRootObject(platform::Value(platform::Date::now().addingTimeInterval(-86400)),
            platform::Sandbox::caches() / vq::kLoginSuccessTimeArchive);
        seeGuide();
    }

    void seeGuide() { vq::saveUserDefault(platform::Value(kBuild), vq::kUserDefaultBundleVersion); }

    void spoil(const ReplyFault& fault)
    {
        if (fault.path.empty())
            return;
        auto reply = fault.reply;
        for (auto at = reply.body.find(kBaseUrl); at != std::string::npos; at = reply.body.find(kBaseUrl, at))
            reply.body.replace(at, std::string(kBaseUrl).size(), stub().baseUrl());
        stub().forceReply(fault.path, reply);
    }

    void launch()
    {
        vq::installLayerHooks();
        delegate = vq::AppDelegate::make();
        auto& app = platform::ui::Application::sharedApplication();
        app.setDelegate(delegate);
        app.finishLaunching();
        app.becomeActive();
        tester = std::make_unique<platform::testing::ScreenTester>(delegate->window());
    }

    // The row's road up to the parent's act and the act itself; false when the road never got there.
    bool travel(const ReplyFault& fault)
    {
        using Road = ReplyFault::Road;
        if (fault.road == Road::SignedInLaunch)
            signInYesterday();
        else if (fault.road != Road::GuideForeground)
            seeGuide();
        if (fault.network)
            platform::Reachability::shared().setStatusOverride(*fault.network);
        // Spoiled from the start: the launch's own requests meet the fault too.
        spoil(fault);
        if (fault.road == Road::FirstLaunch || fault.road == Road::SignedInLaunch) {
            silentRequestLimited(fault, [&] { launch(); });
            return true;
        }
        launch();
        const char* before = fault.road == Road::SignIn ? "LoginViewController" : "GuideViewController";
        if (!loop().runUntil([&] { return rootName() == before; }) || !loop().runUntilIdle())
            return false;
        requestsBeforeAct = stub().requestLog().size();
        if (fault.road == Road::SignIn) {
            // Whatever the launch showed has hidden itself by the time the parent types.
            clock->advance(kOverlaySeconds);
            loop().pump();
            bool tapped = false;
            silentRequestLimited(fault, [&] { tapped = signIn(); });
            return tapped;
        }
        auto& app = platform::ui::Application::sharedApplication();
        app.enterBackground();
        app.enterForeground();
        app.becomeActive();
        return true;
    }

    // The act that sends a silent row's request, under the short limit: each request reads the
    // limit as it goes out, so the requests sent before and after keep the standard one.
    static void silentRequestLimited(const ReplyFault& fault, const std::function<void()>& act)
    {
        if (fault.reply.neverAnswer)
            platform::HttpSessionManager::setDefaultTimeoutInterval(kSilenceTimeoutSeconds);
        act();
        platform::HttpSessionManager::setDefaultTimeoutInterval(platform::HttpSessionManager::kStandardTimeoutSeconds);
    }

    bool signIn()
    {
        auto screen = std::dynamic_pointer_cast<vq::LoginViewController>(delegate->window()->rootViewController());
        if (!screen)
            return false;
        screen->phoneTextField()->setText(kDemoPhone);
        screen->passwordTextField()->setText(kDemoPassword);
        return tester->tap(vq::kTextLogin);
    }

    bool sees(const ReplyFault& fault) const
    {
        return rootName() == fault.screen && (!fault.overlay || showsOverlay(*fault.overlay))
            && (!fault.alert || alertMessage() == fault.alert);
    }

    std::string rootName() const { return ShellState::rootName(delegate ? delegate->window() : nullptr); }

    // An overlay showing the text as its title or detail; "" is an overlay showing no text at all.
    bool showsOverlay(const std::string& text) const
    {
        for (const auto& hud : platform::ui::ProgressHUD::allHUDsForView(delegate->window())) {
            if (!hud->isShowing())
                continue;
            if (text.empty() ? hud->labelText().empty() && hud->detailsLabelText().empty()
                             : hud->labelText() == text || hud->detailsLabelText() == text)
                return true;
        }
        return false;
    }

    std::optional<std::string> alertMessage() const
    {
        const auto alert = tester ? tester->alert() : std::nullopt;
        return alert ? alert->message : std::nullopt;
    }

    bool hasSession() const
    {
        const auto token = vq::ParentInfoCenter::sharedParentInfoCenter().access_token();
        return token && !token->empty();
    }

    std::vector<std::string> applicationRequestsAfterAct()
    {
        std::vector<std::string> paths;
        const auto entries = stub().requestLog().entries();
        for (std::size_t i = requestsBeforeAct; i < entries.size(); ++i)
            if (entries[i].path.rfind("/vq/", 0) == 0)
                paths.push_back(entries[i].path);
        return paths;
    }

    std::optional<std::string> savedApiEndpoint() const
    {
        vq::EnvironmentConfigModel::sharedEnvironmentConfigModel().waitForSaves();
        const auto saved = vq::EnvironmentConfigModel::readConfigFile(vq::EnvironmentConfigModel::cachesPath());
        if (!saved || !saved->contains("env_configs"))
            return std::nullopt;
        const auto& group = (*saved)["env_configs"];
        return group.contains("api_endpoint") && group["api_endpoint"].is_string()
            ? std::optional<std::string>(group["api_endpoint"].get<std::string>())
            : std::nullopt;
    }

    static constexpr const char* kBaseUrl = "{{base_url}}";

    std::shared_ptr<vq::AppDelegate> delegate;
    std::unique_ptr<platform::testing::ScreenTester> tester;
    std::size_t requestsBeforeAct = 0;
};

}
