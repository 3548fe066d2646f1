// vaxiqo: the parents' client. Starts like the phone application does (launch screen,
// configuration, outside services, root choice) on the platform's run loop. --tour walks it
// through its screens and writes each one as a PNG with an index.html.
#include "account/AccountScreens.h"
#include "account/Keys.h"
#include "classcircle/ClassNewsBusiness.h"
#include "core/Keys.h"
#include "core/app/AppDelegate.h"
#include "core/app/ChooseViewController.h"
#include "core/app/CoreScreens.h"
#include "core/app/OutsideServices.h"
#include "core/app/TabBarViewController.h"
#include "core/app/Tour.h"
#include "core/net/RequestEnvironment.h"
#include "core/net/VersionHosts.h"
#include "core/session/ParentInfoCenter.h"
#include "platform/devices/LongPollPushTransport.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/graphics/TextLayout.h"
#include "platform/testing/ScreenTester.h"
#include "platform/ui/Application.h"
#include "platform/ui/PopMenu.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>

namespace {

using platform::testing::ScreenTester;

struct Options {
    std::string dataDir;
    std::string screens = "build/screens";
    bool tour = false;
    bool stopAtHome = false;
};

// The demo parent of the stand-in server's accounts.
constexpr const char* kDemoPhone = "13800000000";
constexpr const char* kDemoPassword = "123456";
constexpr const char* kDemoWrongPassword = "654321";
// Part of the stand-in server's refusal (server/fixtures/accounts.json).
constexpr const char* kWrongPasswordText = "密码错误";

int usage()
{
    std::cerr << "usage: vaxiqo [--data-dir DIR] [--screens DIR] [--tour | --stop-at-home]\n";
    return 2;
}

// "http://127.0.0.1:8480/vq" -> "http://127.0.0.1:8480"
std::string originOf(const std::string& url)
{
    const auto scheme = url.find("://");
    if (scheme == std::string::npos)
        return {};
    const auto path = url.find('/', scheme + 3);
    return path == std::string::npos ? url : url.substr(0, path);
}

bool isLoopback(const std::string& origin)
{
    return origin.rfind("http://127.0.0.1", 0) == 0 || origin.rfind("http://localhost", 0) == 0;
}

// The push service and, against a stand-in on this machine, the version services live with the
// application server that the configuration names.
void connectOutsideServices()
{
    const auto origin = originOf(vq::RequestEnvironment::apiEndpoint().value_or(""));
    auto& services = vq::OutsideServices::shared();
    services.reset();
    if (!origin.empty())
        services.setPushTransport(platform::LongPollPushTransport::create(origin));
    if (isLoopback(origin)) {
        auto hosts = vq::VersionHosts::current();
        hosts.betaApiHost = hosts.betaDownloadHost = hosts.betaManifestHost = hosts.storeHost = origin;
        vq::VersionHosts::set(hosts);
    }
}

std::shared_ptr<vq::AppDelegate> launch()
{
    connectOutsideServices();
    auto delegate = vq::AppDelegate::make();
    auto& app = platform::ui::Application::sharedApplication();
    app.setDelegate(delegate);
    app.finishLaunching();
    app.becomeActive();
    return delegate;
}

// The process ends and starts again on the same data.
std::shared_ptr<vq::AppDelegate> relaunch(std::shared_ptr<vq::AppDelegate> delegate)
{
    auto& app = platform::ui::Application::sharedApplication();
    app.terminate();
    delegate.reset();
    app.reset();
    vq::Tour::settle();
    vq::ParentInfoCenter::init();
    return launch();
}

std::string rootName(const std::shared_ptr<vq::AppDelegate>& delegate)
{
    auto root = delegate->window() ? delegate->window()->rootViewController() : nullptr;
    return root ? root->className() : std::string();
}

bool waitForRoot(const std::shared_ptr<vq::AppDelegate>& delegate, const std::string& name)
{
    return vq::Tour::waitFor([&] { return rootName(delegate) == name; });
}

bool leftLaunchScreen(const std::shared_ptr<vq::AppDelegate>& delegate)
{
    return vq::Tour::waitFor([&] { return rootName(delegate) != "TransferViewController"; });
}

void dismissAlert(ScreenTester& t)
{
    if (auto alert = t.alert(); alert && !alert->buttons.empty())
        t.tapAlertButton(alert->buttons.front());
    vq::Tour::settle();
}

// A wrong password first: the server's refusal shows in the overlay, the screen stays.
bool refuseWrongPassword(const std::shared_ptr<vq::AppDelegate>& delegate, vq::Tour& tour)
{
    ScreenTester t{delegate->window()};
    auto fields = t.findAllOfType<platform::ui::TextField>();
    if (fields.size() < 2)
        return false;
    fields[0]->setText(kDemoPhone);
    fields[1]->setText(kDemoWrongPassword);
    vq::Tour::settle();
    if (!vq::Tour::waitFor([&] { return t.tap(vq::kTextLogin); }, 3))
        return false;
    if (!vq::Tour::waitFor([&] { return t.showsTextContaining(kWrongPasswordText); }))
        return false;
    tour.shoot(delegate->window(), "登录：密码错误");
    // The error overlay hides itself after 0.75 s.
    vq::Tour::waitFor([&] { return !t.showsTextContaining(kWrongPasswordText); }, 3);
    vq::Tour::settle();
    return rootName(delegate) == "LoginViewController";
}

bool signIn(const std::shared_ptr<vq::AppDelegate>& delegate)
{
    ScreenTester t{delegate->window()};
    auto fields = t.findAllOfType<platform::ui::TextField>();
    if (fields.size() < 2)
        return false;
    // Filled in directly: the keyboard would cover the button on this small screen.
    fields[0]->setText(kDemoPhone);
    fields[1]->setText(kDemoPassword);
    vq::Tour::settle();
    if (!vq::Tour::waitFor([&] { return t.tap(vq::kTextLogin); }, 3)) {
        std::fprintf(stderr, "the login button cannot be tapped\n");
        return false;
    }
    if (waitForRoot(delegate, "TabBarViewController"))
        return true;
    ScreenTester now{delegate->window()};
    std::string shown;
    for (const auto& text : now.visibleTexts())
        shown += text + " / ";
    std::fprintf(stderr, "sign-in ended on %s: %s\n", rootName(delegate).c_str(), shown.c_str());
    return false;
}

// As a parent does it: a tap on the tab's button, which also moves the bar's selection.
void selectTab(const std::shared_ptr<vq::AppDelegate>& delegate, std::size_t index)
{
    auto tabs = std::dynamic_pointer_cast<vq::TabBarViewController>(delegate->window()->rootViewController());
    auto bar = tabs ? tabs->myTabBar() : nullptr;
    if (bar) {
        for (const auto& button : bar->tabBarButtons())
            if (button->tag() == long(index))
                button->sendActions(platform::ui::Control::TouchUpInside);
    }
    vq::Tour::settle();
}

int runTour(const Options& options)
{
    vq::Tour tour{options.screens};
    auto failed = [&](const char* what) {
        std::fprintf(stderr, "tour stopped: %s\n", what);
        tour.finish();
        return 1;
    };

    auto delegate = launch();
    tour.shoot(delegate->window(), "首次启动：启动页");
    if (!leftLaunchScreen(delegate))
        return failed("the launch screen never handed over");
    vq::Tour::settle();
    {
        ScreenTester t{delegate->window()};
        if (t.alert()) {
            tour.shoot(delegate->window(), "版本检查：有新版本");
            dismissAlert(t);
        }
    }
    if (rootName(delegate) != "GuideViewController")
        return failed("no guide on first launch (is --data-dir fresh?)");
    tour.shoot(delegate->window(), "引导页 1/3");
    {
        ScreenTester t{delegate->window()};
        if (auto scroll = t.findType<platform::ui::ScrollView>())
            scroll->setContentOffset({2 * scroll->bounds().width(), 0});
        vq::Tour::settle();
        tour.shoot(delegate->window(), "引导页 3/3");
        t.tap("立即体验");
    }
    vq::Tour::settle();
    tour.shoot(delegate->window(), "登录页");

    if (!refuseWrongPassword(delegate, tour))
        return failed("a wrong password was not refused on the login screen");
    if (!signIn(delegate))
        return failed("the demo parent could not sign in");
    vq::Tour::settle();
    tour.shoot(delegate->window(), "登录成功：首页");

    delegate = relaunch(delegate);
    tour.shoot(delegate->window(), "再次启动：启动页");
    if (!leftLaunchScreen(delegate))
        return failed("the launch screen never handed over");
    vq::Tour::settle();
    {
        ScreenTester t{delegate->window()};
        dismissAlert(t);
    }
    if (rootName(delegate) != "TabBarViewController")
        return failed("a recent login did not open the tab shell");
    const char* tabs[] = {"首页：班级圈", "首页：通讯录", "首页：发现", "首页：我的"};
    for (std::size_t i = 0; i < 4; ++i) {
        selectTab(delegate, i);
        tour.shoot(delegate->window(), tabs[i]);
    }
    selectTab(delegate, 0);
    // The publish button's menu, then closed with a tap beside its items.
    if (auto tabs = std::dynamic_pointer_cast<vq::TabBarViewController>(delegate->window()->rootViewController())) {
        if (auto bar = tabs->myTabBar()) {
            bar->tabBarPlusButton();
            vq::Tour::settle();
            tour.shoot(delegate->window(), "发布菜单");
            ScreenTester t{delegate->window()};
            if (auto menu = t.findType<platform::ui::PopMenu>())
                menu->dismiss();
            vq::Tour::settle();
        }
    }

    // An account message of the push service: the child's class changed.
    delegate->geTuiSdkDidReceivePayloadData(
        R"({"service_type":"6","operate_type":"1","summary_content":"大二班","operator_name":"王老师"})", "tour",
        "tour-class-change", false, "");
    if (!waitForRoot(delegate, "LoginViewController"))
        return failed("the class-change message did not end the session");
    vq::Tour::settle();
    tour.shoot(delegate->window(), "推送：班级调整，重新登录");
    {
        ScreenTester t{delegate->window()};
        dismissAlert(t);
    }

    if (!signIn(delegate))
        return failed("the demo parent could not sign in again");
    vq::Tour::settle();
    platform::ui::Application::sharedApplication().handleOpenURL(vq::kClassChangeURL);
    if (!waitForRoot(delegate, "LoginViewController"))
        return failed("the class-change link did not end the session");
    vq::Tour::settle();
    tour.shoot(delegate->window(), "链接 vuzezevuro://common.classchange：重新登录");

    if (!tour.finish())
        return failed("index.html could not be written");
    std::printf("%zu screens in %s (open index.html)\n", tour.count(),
        std::filesystem::absolute(options.screens).string().c_str());
    return 0;
}

// A relaunch with an archived login: the first painted screen of the tab shell, then exit.
int runToHome(const Options& options)
{
    auto delegate = launch();
    if (!waitForRoot(delegate, "TabBarViewController")) {
        std::fprintf(stderr, "vaxiqo: the tab shell did not open (root %s)\n", rootName(delegate).c_str());
        return 1;
    }
    std::error_code error;
    std::filesystem::create_directories(options.screens, error);
    ScreenTester t{delegate->window()};
    return t.snapshot((std::filesystem::path(options.screens) / "home.png").string()) ? 0 : 1;
}

}

int main(int argc, char** argv)
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--data-dir" && i + 1 < argc)
            options.dataDir = argv[++i];
        else if (argument == "--screens" && i + 1 < argc)
            options.screens = argv[++i];
        else if (argument == "--tour")
            options.tour = true;
        else if (argument == "--stop-at-home")
            options.stopAtHome = true;
        else
            return usage();
    }
    if (!options.dataDir.empty()) {
        platform::Sandbox::setRoot(options.dataDir);
        platform::UserDefaults::resetStandardUserDefaults();
    }
    platform::RunLoop::main().bindToCurrentThread();
    // The text context first: Pango then reads the font configuration on its own thread while
    // the launch goes on, instead of when the first label is measured.
    platform::TextLayout::context();
    vq::registerAccountScreens();
    vq::registerCoreScreens();
    // The kit's photo browser reports saved photos through the class circle's request.
    vq::ClassNewsBusiness::connectPhotoBrowserSaveReport();

    if (options.tour)
        return runTour(options);
    if (options.stopAtHome)
        return runToHome(options);
    auto delegate = launch();
    platform::RunLoop::main().run();
    return 0;
}
