/*
 * Puts a real login screen into a test window over the account fixture's server and offers short
 * ways to fill it in, submit it and read what it shows. Most of the state involved is
 * process-wide, so it is reset before the screens are registered and again after each test. A test
 * calls open first: it creates the screen and the tester that the other screen helpers rely on.
 * Time moves only when a test asks for it through the fixture's clock.
 */
#pragma once

#include "account/AccountScreens.h"
#include "account/Keys.h"
#include "shell/ChooseViewController.h"
#include "shell/CoreScreens.h"
#include "shell/OutsideServices.h"
#include "shell/ShellSteps.h"
#include "platform/foundation/Bundle.h"
#include "platform/ui/ScreenRegistry.h"
#include "account/LoginViewController.h"
#include "platform/foundation/KeyedArchive.h"
#include "platform/graphics/Screen.h"
#include "platform/testing/ScreenTester.h"
#include "platform/ui/Application.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Window.h"
#include "tests/account/AccountRoadFixture.h"
#include "tests/account/OverlayTexts.h"

namespace vqtest {

// The login screen as the root of a key window, in front of the stand-in server; the core's and
// the account's screens registered, no guide due.
class LoginScreenTest : public AccountRoadTest {
protected:
    void SetUp() override
    {
        AccountRoadTest::SetUp();
        platform::ui::Application::sharedApplication().reset();
        platform::ui::Keyboard::shared().reset();
        platform::Screen::main().reset();
        vq::OutsideServices::shared().reset();
        // Emptied before the registrations below, so they start from a clean registry whatever an
        // earlier test left there.
        platform::ui::ScreenRegistry::shared().clear();
        vq::installShellSteps();
        vq::registerCoreScreens();
        vq::registerAccountScreens();
        // Storing the running bundle version as the one last seen is what keeps the guide from
        // coming up in front of the login screen.
        vq::saveUserDefault(platform::Bundle::mainBundle().objectForInfoDictionaryKey(vq::kInfoBundleVersion),
            vq::kUserDefaultBundleVersion);
        vq::ChooseViewController::startObserverForRelogin();
    }

    void TearDown() override
    {
        // The tester and the screen go first, while the application, the keyboard and the registry
        // they used are still as the test left them.
        tester.reset();
        screen.reset();
        platform::ui::Application::sharedApplication().reset();
        platform::ui::Keyboard::shared().reset();
        platform::Screen::main().reset();
        platform::ui::ScreenRegistry::shared().clear();
        vq::OutsideServices::shared().reset();
        // Matches the start in SetUp; an observer left running would answer re-login notices in
        // later tests.
        vq::ChooseViewController::stopObserverForRelogin();
        AccountRoadTest::TearDown();
    }

    // The class name of the window's root, which tells whether another screen has replaced the
    // login; empty when there is no root.
    std::string rootName() const
    {
        auto shown = tester->window().rootViewController();
        return shown ? shown->className() : std::string();
    }

    // A fresh screen, set up by the re-login handler's values when given.
    void open(long loginType = 0, std::optional<std::string> userName = {}, std::optional<std::string> classNewName = {})
    {
        // Each call makes a new screen. The three values are set before the tester puts it into a
        // window, so the screen has them when it first appears.
        screen = platform::ui::ScreenRegistry::shared().instantiateInitial<vq::LoginViewController>(vq::kStoryboardLogin);
        ASSERT_TRUE(screen);
        screen->setLoginType(loginType);
        screen->setUserName(std::move(userName));
        screen->setClassNewName(std::move(classNewName));
        tester = std::make_unique<platform::testing::ScreenTester>(std::static_pointer_cast<platform::ui::ViewController>(screen));
        tester->pumpUntilIdle();
    }

    // Writes the texts straight into the fields, with no focus or key events; tests of the editing
    // itself send their input another way.
    void enter(const std::string& phone, const std::string& password)
    {
        screen->phoneTextField()->setText(phone);
        screen->passwordTextField()->setText(password);
    }

    // Returns after the tap without waiting for the server, so the caller has to run the loop. A
    // failed ASSERT leaves only this helper, not the test that called it.
    void signIn(const std::string& phone, const std::string& password)
    {
        enter(phone, password);
        ASSERT_TRUE(tester->tap(vq::kTextLogin));
    }

    std::vector<std::string> overlayTexts() const { return overlayTextsOn(tester->window()); }
    bool showsOverlay(const std::string& text) const { return showsOverlayOn(tester->window(), text); }

    // Moves the clock in one jump and then pumps the loop once, so that what has become due can
    // run.
    void seconds(double n)
    {
        clock->advance(n);
        loop().pump();
    }

    static std::optional<platform::Value> archived(const std::filesystem::path& path)
    {
        return platform::KeyedArchive::unarchiveObjectWithFile(path);
    }

    // Empty until open is called; a second call replaces both the screen and its tester.
    std::shared_ptr<vq::LoginViewController> screen;
    std::unique_ptr<platform::testing::ScreenTester> tester;
};

}
