#pragma once

#include "platform/foundation/Date.h"
#include "platform/foundation/NotificationCenter.h"

#include <memory>

namespace platform::ui {
class Application;
class ViewController;
class Window;
}

namespace vq {

// Decides which screen is the window's root: the launch screen, the guide after a new build, the
// tab shell while the last login is recent, the login screen otherwise. Also owns the forced
// re-login that "KEY_RELOGIN" asks for. Class methods only; main thread.
class ChooseViewController {
public:
    ChooseViewController() = delete;

    // Runs once, on the first use of the class: starts the re-login observer.
    static void initialize();

    static platform::ui::Application& app();
    static std::shared_ptr<platform::ui::Window> appKeyWindow();

    // The guide test: true when the bundle's build orders after the stored one (or none is
    // stored), and then the build is stored.
    static bool compareBundleVersion();

    static void transferViewController();
    // The root choice after launch and after the guide.
    static void chooseViewController();
    // The guide, else the login screen.
    static void rootViewController();
    // After a successful login: the guide, else the tab shell.
    static void homeViewController();
    static void chooseHomeViewController();
    static void guideViewController();

    // The login and registration-password screens switch the observer off while they exist.
    static void startObserverForRelogin();
    static void stopObserverForRelogin();
    static bool isObservingRelogin();
    // The "KEY_RELOGIN" handler: ends the session and makes a new login screen the root.
    static void relogin(const platform::Notification& notification);
    static void relogin(long reason);

    // A signed-in session: a token and a user id in the defaults.
    static bool hasSession();

    // The recent-login rule: the day part of the time since the login, after whole years and
    // months, is below 30.
    static bool isRecentLogin(platform::Date loginDate, platform::Date now);

private:
    static void setKeyWindowRoot(const std::shared_ptr<platform::ui::ViewController>& root);
};

}
