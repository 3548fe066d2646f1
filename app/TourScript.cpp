/*
 * Runs the whole client once, from the first launch to the last sign-out, and returns 0 or 1 as
 * the result. Each stage relies on the one before: the guide needs fresh data, the relaunch needs
 * the sign-in, and the chapters need the tab shell that the relaunch opens. After the chapters the
 * session is ended twice, by a push message and by a link, with a new sign-in between. The first
 * stage to fail ends the tour, and the delegate is replaced at the relaunch, so later steps have
 * to use the new one.
 */
#include "app/TourScript.h"

#include "account/Keys.h"
#include "app/Launch.h"
#include "app/StandInHooks.h"
#include "app/Tour.h"
#include "app/TourChapters.h"
#include "core/Keys.h"
#include "core/session/ParentInfoCenter.h"
#include "platform/testing/ScreenTester.h"
#include "platform/ui/Application.h"
#include "platform/ui/PopMenu.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"
#include "shell/AppDelegate.h"
#include "shell/TabBarViewController.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

namespace vq {

namespace {

using platform::testing::ScreenTester;

// The demo parent of the stand-in server's accounts.
constexpr const char* kDemoPhone = "13800000000";
constexpr const char* kDemoPassword = "123456";
constexpr const char* kDemoWrongPassword = "654321";
// Part of the stand-in server's refusal (server/fixtures/accounts.json).
constexpr const char* kWrongPasswordText = "密码错误";

// The process ends and starts again on the same data.
std::shared_ptr<AppDelegate> relaunch(std::shared_ptr<AppDelegate> delegate)
{
    // The order matters: the application is told to end while it still has its delegate, and its
    // state is cleared afterwards. ParentInfoCenter is set up anew before the client launches, so
    // the login it finds comes from the saved data. The caller must go on with the delegate
    // returned here.
    auto& app = platform::ui::Application::sharedApplication();
    app.terminate();
    delegate.reset();
    app.reset();
    Tour::settle();
    ParentInfoCenter::init();
    return launchClient();
}

// Any other root counts as having left, whether guide, login or tabs. The caller checks which one
// it is.
bool leftLaunchScreen(const std::shared_ptr<AppDelegate>& delegate)
{
    return Tour::waitFor([&] { return rootName(delegate) != "TransferViewController"; });
}

// A wrong password first: the server's refusal shows in the overlay, the screen stays.
bool refuseWrongPassword(const std::shared_ptr<AppDelegate>& delegate, Tour& tour)
{
    ScreenTester t{delegate->window()};
    // The fields are told apart by order alone: the first takes the phone number and the second
    // the password.
    auto fields = t.findAllOfType<platform::ui::TextField>();
    if (fields.size() < 2)
        return false;
    fields[0]->setText(kDemoPhone);
    fields[1]->setText(kDemoWrongPassword);
    Tour::settle();
    // The tap is the condition itself: it is tried again until the button accepts it, and the
    // first success ends the wait, so the form is sent once.
    if (!Tour::waitFor([&] { return t.tap(kTextLogin); }, 3))
        return false;
    if (!Tour::waitFor([&] { return t.showsTextContaining(kWrongPasswordText); }))
        return false;
    tour.shoot(delegate->window(), "登录：密码错误");
    // The error overlay hides itself after 0.75 s.
    Tour::waitFor([&] { return !t.showsTextContaining(kWrongPasswordText); }, 3);
    Tour::settle();
    // The login screen still being the root shows that the wrong password let nobody in. It also
    // leaves the right place for signIn to start from.
    return rootName(delegate) == "LoginViewController";
}

// Needs the login screen in front with nothing covering its button. It replaces whatever the
// fields hold, so it works after the refused attempt as well as after a session has ended.
bool signIn(const std::shared_ptr<AppDelegate>& delegate)
{
    ScreenTester t{delegate->window()};
    auto fields = t.findAllOfType<platform::ui::TextField>();
    if (fields.size() < 2)
        return false;
    // Filled in directly: the keyboard would cover the button on this small screen.
    fields[0]->setText(kDemoPhone);
    fields[1]->setText(kDemoPassword);
    Tour::settle();
    if (!Tour::waitFor([&] { return t.tap(kTextLogin); }, 3)) {
        std::fprintf(stderr, "the login button cannot be tapped\n");
        return false;
    }
    if (waitForRoot(delegate, "TabBarViewController"))
        return true;
    // Gathers the texts on the screen for the message, because the reason for a failed sign-in,
    // such as an error overlay, may be visible only there.
    ScreenTester now{delegate->window()};
    std::string shown;
    for (const auto& text : now.visibleTexts())
        shown += text + " / ";
    std::fprintf(stderr, "sign-in ended on %s: %s\n", rootName(delegate).c_str(), shown.c_str());
    return false;
}


}

int runTour(const std::string& screensFolder)
{
    Tour tour{screensFolder};
    // Finishes the tour before returning 1, so that the shots taken so far are not lost. Returning
    // 1 itself lets each stage end with a single return statement.
    auto failed = [&](const char* what) {
        std::fprintf(stderr, "tour stopped: %s\n", what);
        tour.finish();
        return 1;
    };

    // The stand-in offers the client's own build unless asked: the tour asks, to show the prompt.
    if (!postToStandIn("/stand-in/versions", R"({"build": "330", "versionShort": "3.3.0"})"))
        std::fprintf(stderr, "tour: the stand-in would not offer a newer build\n");
    // The newer build has to be on offer before the client starts, so that the version check can
    // find it.
    auto delegate = launchClient();
    tour.shoot(delegate->window(), "首次启动：启动页");
    if (!leftLaunchScreen(delegate))
        return failed("the launch screen never handed over");
    Tour::settle();
    {
        ScreenTester t{delegate->window()};
        // The prompt is optional: without it the tour goes on and only this shot is missing. When
        // it shows, it has to be dismissed, as it would cover the guide.
        if (t.alert()) {
            tour.shoot(delegate->window(), "版本检查：有新版本");
            dismissShownAlert(delegate);
        }
    }
    if (rootName(delegate) != "GuideViewController")
        return failed("no guide on first launch (is --data-dir fresh?)");
    tour.shoot(delegate->window(), "引导页 1/3");
    {
        // The guide's third page begins two page widths in: with a page 320 wide the offset is
        // 640. The second page is passed over without a shot.
        ScreenTester t{delegate->window()};
        if (auto scroll = t.findType<platform::ui::ScrollView>())
            scroll->setContentOffset({2 * scroll->bounds().width(), 0});
        Tour::settle();
        tour.shoot(delegate->window(), "引导页 3/3");
        t.tap("立即体验");
    }
    Tour::settle();
    tour.shoot(delegate->window(), "登录页");

    if (!refuseWrongPassword(delegate, tour))
        return failed("a wrong password was not refused on the login screen");
    if (!signIn(delegate))
        return failed("the demo parent could not sign in");
    // The feed's activity button comes half a second after the feed: every run shows it.
    Tour::waitFor([] { return false; }, 0.6);
    Tour::settle();
    tour.shoot(delegate->window(), "登录成功：首页");

    delegate = relaunch(delegate);
    tour.shoot(delegate->window(), "再次启动：启动页");
    if (!leftLaunchScreen(delegate))
        return failed("the launch screen never handed over");
    Tour::settle();
    // The newer build is still on offer after the relaunch, so the prompt may come up again. It is
    // closed here without a second shot.
    dismissShownAlert(delegate);
    if (rootName(delegate) != "TabBarViewController")
        return failed("a recent login did not open the tab shell");
    Tour::waitFor([] { return false; }, 0.6);
    const char* tabs[] = {"首页：班级圈", "首页：通讯录", "首页：发现", "首页：我的"};
    // The index is both the tab and the place of its title in the array, so the titles have to
    // stay in tab order and the bound has to match their number.
    for (std::size_t i = 0; i < 4; ++i) {
        selectTab(delegate, i);
        tour.shoot(delegate->window(), tabs[i]);
    }
    selectTab(delegate, 0);
    // The publish button's menu, then closed with a tap beside its items.
    if (auto shell = std::dynamic_pointer_cast<TabBarViewController>(delegate->window()->rootViewController())) {
        // Without a tab shell or its bar the menu shot is left out and the tour goes on.
        if (auto bar = shell->myTabBar()) {
            bar->tabBarPlusButton();
            Tour::settle();
            tour.shoot(delegate->window(), "发布菜单");
            // The menu is found by its type in the window and closed by calling dismiss on it, so
            // it cannot lie over the first chapter.
            ScreenTester t{delegate->window()};
            if (auto menu = t.findType<platform::ui::PopMenu>())
                menu->dismiss();
            Tour::settle();
        }
    }

    // A chapter may end with screens still pushed and with any tab selected: the two calls after
    // it restore the root and the first tab for the next one. The first chapter to return false
    // stops the tour under its own name.
    for (const auto& chapter : tourChapters()) {
        if (!chapter.walk(delegate, tour))
            return failed(chapter.name);
        returnToTabRoot(delegate);
        selectTab(delegate, 0);
    }

    // An account message of the push service: the child's class changed.
    delegate->geTuiSdkDidReceivePayloadData(
        R"({"service_type":"6","operate_type":"1","summary_content":"大二班","operator_name":"王老师"})", "tour",
        "tour-class-change", false, "");
    // The message alone has to end the session: no button is tapped, and the login screen becoming
    // the root is the proof.
    if (!waitForRoot(delegate, "LoginViewController"))
        return failed("the class-change message did not end the session");
    Tour::settle();
    tour.shoot(delegate->window(), "推送：班级调整，重新登录");
    // The alert that may come with the message would lie over the login button, so it goes before
    // the next sign-in.
    dismissShownAlert(delegate);

    // The push message has ended the session, and the link can only be shown to end one if there
    // is one again.
    if (!signIn(delegate))
        return failed("the demo parent could not sign in again");
    Tour::settle();
    platform::ui::Application::sharedApplication().handleOpenURL(kClassChangeURL);
    // Still the same check after the link, and it means something only because signIn had just
    // made the tab shell the root.
    if (!waitForRoot(delegate, "LoginViewController"))
        return failed("the class-change link did not end the session");
    Tour::settle();
    tour.shoot(delegate->window(), "链接 vuzezevuro://common.classchange：重新登录");

    // Success also depends on the index being written, so a run with all its shots can still end
    // with 1.
    if (!tour.finish())
        return failed("index.html could not be written");
    std::printf("%zu screens in %s (open index.html)\n", tour.count(),
        std::filesystem::absolute(screensFolder).string().c_str());
    return 0;
}

}
