#pragma once

#include "attendance/devices/DevicesScreens.h"
#include "attendance/video/VideoScreens.h"
#include "platform/devices/CaptureDevice.h"
#include "platform/devices/CodeImage.h"
#include "platform/devices/ImageFileFrameSource.h"
#include "platform/devices/MoviePlayerController.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/Reachability.h"
#include "platform/testing/ScreenTester.h"
#include "platform/ui/Application.h"
#include "platform/ui/ScreenRegistry.h"
#include "platform/ui/Window.h"
#include "shell/CoreScreens.h"
#include "shell/MainNavigationViewController.h"
#include "shell/OutsideServices.h"
#include "shell/ScreenKeys.h"
#include "tests/support/BrowserDisplay.h"
#include "tests/support/RequestRoadFixture.h"

#include <memory>
#include <string>

namespace vqtest {

// The device and camera screens against the stand-in server: a signed-in parent with one child,
// the mine tab's navigation stack (a plain first screen) in a key window, Wi-Fi, the browser
// engine on a private display for the device pages, and no camera until a test installs one.
class DeviceScreenTest : public RequestRoadTest {
protected:
    void SetUp() override
    {
        RequestRoadTest::SetUp();
        ASSERT_TRUE(useBrowserDisplay());
        platform::ui::Application::sharedApplication().reset();
        platform::ui::ScreenRegistry::shared().clear();
        vq::registerDeviceScreens();
        vq::registerVideoScreens();
        vq::registerCoreScreens();
        vq::OutsideServices::shared().reset();
        platform::Reachability::shared().setStatusOverride(platform::ReachabilityStatus::ViaWiFi);
        // A player's network deadline runs on the test's clock, which settle() moves seconds at a
        // time while a stream may still be opening: only a test of that deadline sets one it reaches.
        platform::MoviePlayerController::setDefaultNetworkTimeout(2 * platform::RunLoop::kHangGuardSeconds);
        auto student = child("c-1", "小明", "class-1");
        student["class_name"] = "大一班";
        signIn("token-dev", "u-dev", platform::Json::array({student}));
        mine = platform::ui::ViewController::make();
        mine->setTitle("我的");
        navigation = vq::MainNavigationViewController::make(mine);
        window = platform::ui::Window::make();
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
        tester = std::make_unique<platform::testing::ScreenTester>(window);
    }

    // The stand-in lists the cameras of the school and class its accounts place the child in: the
    // camera screens sign in as the demo family.
    void signInTheDemoFamily()
    {
        signIn("token-cameras", "10001", platform::Json::array({child("20001", "李小明", "30001")}));
    }

    void TearDown() override
    {
        tester.reset();
        window.reset();
        navigation.reset();
        mine.reset();
        platform::CaptureDevice::setDefaultDevice(nullptr);
        platform::Reachability::shared().setStatusOverride(std::nullopt);
        platform::MoviePlayerController::setDefaultNetworkTimeout(platform::MoviePlayerController::kStandardNetworkTimeoutSeconds);
        platform::ui::ScreenRegistry::shared().clear();
        platform::ui::Application::sharedApplication().reset();
        vq::OutsideServices::shared().reset();
        RequestRoadTest::TearDown();
    }

    // Lets pushes, pops, presentations and their requests finish.
    void settle(int rounds = 6)
    {
        for (int i = 0; i < rounds; ++i) {
            clock->advance(0.5);
            loop().pump();
        }
    }

    // Runs the main loop until the condition holds (requests, then animations).
    bool settleUntil(const std::function<bool()>& condition)
    {
        const bool reached = loop().runUntil(condition);
        settle();
        return reached;
    }

    std::shared_ptr<platform::ui::ViewController> pushNamed(platform::ui::ScreenKey key)
    {
        auto screen = platform::ui::ScreenRegistry::shared().instantiateInitialViewController(key);
        navigation->pushViewController(screen, false);
        settle();
        return screen;
    }

    std::shared_ptr<platform::ui::ViewController> top() const { return navigation->topViewController(); }

    // The headless camera, installed as the phone's default device.
    std::shared_ptr<platform::ImageFileFrameSource> installCamera()
    {
        auto camera = std::make_shared<platform::ImageFileFrameSource>();
        platform::CaptureDevice::setDefaultDevice(camera);
        return camera;
    }

    // A landscape sensor frame (the screen's height across) with the codes at their places.
    static std::shared_ptr<const platform::Image> frameWithCodes(const std::vector<platform::PlacedCode>& codes)
    {
        return platform::qrCodeImage(codes, {667, 375});
    }

    // One code in the middle of the frame.
    static std::shared_ptr<const platform::Image> centredCode(const std::string& text)
    {
        return frameWithCodes({{text, {290, 144}}});
    }

    std::shared_ptr<platform::ui::ViewController> mine;
    std::shared_ptr<vq::MainNavigationViewController> navigation;
    std::shared_ptr<platform::ui::Window> window;
    std::unique_ptr<platform::testing::ScreenTester> tester;
};

}
