/*
 * Gives tests of the application shell a known starting state by resetting the process-wide
 * objects they share, both before and after each test. Derived tests work on the key window made
 * in SetUp(), change the build number with setBuild() and read the outcome through rootName().
 */
#pragma once

#include "core/app/ChooseViewController.h"
#include "core/app/CoreScreens.h"
#include "core/app/OutsideServices.h"
#include "core/session/ParentInfoCenter.h"
#include "core/store/XGRKTBTool.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Application.h"
#include "platform/ui/ScreenRegistry.h"
#include "platform/ui/Window.h"
#include "tests/support/SandboxFixture.h"

#include <memory>
#include <string>

namespace vqtest {

// A fresh sandbox and session, an application with one key window, the core's screens
// registered, the re-login observer on and build "10" in the bundle.
class AppShellTest : public SandboxTest {
protected:
    // The order matters: the observer for signing in again is started after all observers were
    // removed, the screens are registered after the registry was cleared, and the window becomes
    // key after the application was reset. Swapping any of these pairs would undo the later step.
    void SetUp() override
    {
        SandboxTest::SetUp();
        vq::XGRKTBTool::sharedRKTBManager().setStoreManger(nullptr);
        vq::ParentInfoCenter::init();
        vq::OutsideServices::shared().reset();
        platform::NotificationCenter::defaultCenter().removeAllObservers();
        platform::ui::Application::sharedApplication().reset();
        platform::ui::ScreenRegistry::shared().clear();
        vq::registerCoreScreens();
        setBuild("10");
        window = platform::ui::Window::make();
        window->makeKeyAndVisible();
        vq::ChooseViewController::startObserverForRelogin();
    }

    void TearDown() override
    {
        window.reset();
        platform::NotificationCenter::defaultCenter().removeAllObservers();
        platform::ui::Application::sharedApplication().reset();
        platform::ui::ScreenRegistry::shared().clear();
        vq::OutsideServices::shared().reset();
        platform::Bundle::resetMainBundle();
        vq::XGRKTBTool::sharedRKTBManager().setStoreManger(nullptr);
        SandboxTest::TearDown();
    }

    // Setting the info dictionary replaces it whole, so the present one is copied and a single key
    // changed; other entries survive. Without a dictionary it starts from an empty one.
    static void setBuild(const std::string& build)
    {
        auto info = platform::Bundle::mainBundle().infoDictionary();
        auto dictionary = info.isDictionary() ? info.asDictionary() : platform::Value::Dictionary{};
        dictionary["CFBundleVersion"] = platform::Value(build);
        platform::Bundle::mainBundle().setInfoDictionary(platform::Value(dictionary));
    }

    // Gives an empty string when the window has no root, so a test can compare the name without a
    // null check.
    std::string rootName() const
    {
        auto root = window->rootViewController();
        return root ? root->className() : std::string();
    }

    std::shared_ptr<platform::ui::Window> window;
};

}
