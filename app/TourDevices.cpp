/*
 * Drives the device and camera screens partly by tapping visible labels and partly by calling the
 * controllers' selection methods. It goes from the brand page to the device list, binds the first
 * device through a scanned code, and then opens two cameras, one closed by its done button and one
 * that has to close by itself. A generated frame source stands in as the default capture device
 * just for the scan. Pushed screens are recognised through the selected tab's stack, while the
 * player is looked up among the window's presented controllers.
 */
#include "app/TourDevices.h"

#include "app/Tour.h"
#include "app/TourChapters.h"
#include "attendance/devices/EquipmentBrandHomeViewController.h"
#include "attendance/devices/EquipmentBrandViewController.h"
#include "attendance/devices/MyEquipmentTableViewController.h"
#include "attendance/video/Keys.h"
#include "attendance/video/VideoControlListTableViewController.h"
#include "attendance/video/VideoPlayViewController.h"
#include "platform/devices/CaptureDevice.h"
#include "platform/devices/CodeImage.h"
#include "platform/devices/ImageFileFrameSource.h"
#include "platform/testing/ScreenTester.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScreenRegistry.h"
#include "platform/ui/Window.h"
#include "shell/AppDelegate.h"
#include "shell/ScreenKeys.h"
#include "shell/TabBarViewController.h"

#include <cstdio>

namespace vq {

namespace {

// The demo watch's label, as the camera sees it held in the middle of the square.
constexpr const char* kDemoWatchCode = "W100200";

// Gives the stack of whichever tab is selected, so it is the mine tab's only after openFromMine
// has switched there. A root other than the tab shell gives null.
std::shared_ptr<platform::ui::NavigationController> mineStack(const std::shared_ptr<AppDelegate>& delegate)
{
    auto tabs = std::dynamic_pointer_cast<TabBarViewController>(delegate->window()->rootViewController());
    return tabs ? std::dynamic_pointer_cast<platform::ui::NavigationController>(tabs->selectedViewController()) : nullptr;
}

// What the mine tab's entry does: the named screen pushed onto its stack.
std::shared_ptr<platform::ui::ViewController> openFromMine(const std::shared_ptr<AppDelegate>& delegate, platform::ui::ScreenKey key)
{
    // Tabs count from zero, so 3 is the fourth. The switch comes before mineStack, which would
    // otherwise return another tab's stack.
    selectTab(delegate, 3);
    auto stack = mineStack(delegate);
    auto screen = platform::ui::ScreenRegistry::shared().instantiateInitialViewController(key);
    if (!stack || !screen)
        return nullptr;
    stack->pushViewController(screen, true);
    Tour::settle();
    return screen;
}

// Comparing class names as text lets the walk recognise the binding screens without their headers.
// With no stack or no top screen the name is empty and matches none of them.
std::string topName(const std::shared_ptr<AppDelegate>& delegate)
{
    auto stack = mineStack(delegate);
    auto top = stack ? stack->topViewController() : nullptr;
    return top ? top->className() : std::string();
}

bool stop(const char* why)
{
    std::fprintf(stderr, "tour: devices: %s\n", why);
    return false;
}

}

bool walkDevices(const std::shared_ptr<AppDelegate>& delegate, Tour& tour)
{
    auto window = delegate->window();
    auto home = std::dynamic_pointer_cast<EquipmentBrandHomeViewController>(
        openFromMine(delegate, kScreenEquipmentHome));
    if (!home)
        return stop("the devices home did not open");
    // The brand page is optional here: a controller of another type skips the wait, and a page
    // that keeps loading does not stop the walk.
    if (auto brand = std::dynamic_pointer_cast<EquipmentBrandViewController>(home->equipmentBrandVC()))
        Tour::waitFor([&] { return !brand->webView()->isLoading(); });
    Tour::settle();
    tour.shoot(window, "智能设备：品牌馆");

    platform::testing::ScreenTester t{window};
    t.tap("我的设备");
    auto list = std::dynamic_pointer_cast<MyEquipmentTableViewController>(home->equipmentTableVC());
    // Unlike the wait for the brand page, this one counts: a list that is still empty when time
    // runs out ends the walk, since the next step selects its first row.
    if (!list || !Tour::waitFor([&] { return !list->dataArray().empty(); }))
        return stop("the device list stayed empty");
    Tour::settle();
    tour.shoot(window, "智能设备：我的设备");

    // Calls the selection handler directly for section 0, row 0. The first device listed therefore
    // has to be a watch that is not bound yet, or the check on the binding screen below fails.
    list->didSelectRowAtIndexPath(*list->tableView(), {0, 0});
    Tour::settle();
    if (topName(delegate) != "WatchBindingViewController")
        return stop("the unbound watch did not open its binding screen");
    tour.shoot(window, "绑定智能手表");

    // The phone's camera: a generated image of the watch's label.
    auto camera = std::make_shared<platform::ImageFileFrameSource>();
    // The generated source has to be the default device before the tap opens the scanner, so that
    // the scanner has it to read from.
    platform::CaptureDevice::setDefaultDevice(camera);
    t.tap("扫码绑定");
    Tour::settle();
    // The label held at the square's corner: the preview shows it and nothing is read yet.
    camera->push(platform::qrCodeImage({{kDemoWatchCode, {170, 40}}}, {667, 375}));
    Tour::settle();
    tour.shoot(window, "扫一扫：对准手表二维码");
    // The same code in a frame of the same size, moved 120 to the right and 104 down. The frame's
    // centre is {333.5, 187.5}, which is 43.5 beyond {290, 144} on both axes, so a code 87 wide
    // with its corner there sits exactly in the middle.
    camera->push(platform::qrCodeImage({{kDemoWatchCode, {290, 144}}}, {667, 375}));
    if (!Tour::waitFor([&] { return topName(delegate) == "EquipmentBindingSuccessViewController"; }))
        return stop("the scanned watch was not bound");
    // The success screen can be on top while the binding message still shows, so the shot waits
    // for that text to go as well.
    Tour::waitFor([&] { return topName(delegate) == "EquipmentBindingSuccessViewController" && !t.showsTextContaining("正在绑定"); });
    Tour::settle();
    tour.shoot(window, "绑定成功：手表设备页");
    // Takes the generated source away again, so that nothing later in the run reads the watch's
    // code from it.
    platform::CaptureDevice::setDefaultDevice(nullptr);

    returnToTabRoot(delegate);
    auto cameras = std::dynamic_pointer_cast<VideoControlListTableViewController>(
        openFromMine(delegate, kScreenVideoList));
    if (!cameras || !Tour::waitFor([&] { return !cameras->listArr().empty(); }))
        return stop("the camera list stayed empty");
    Tour::settle();
    tour.shoot(window, "视频监控：摄像头列表");

    // Looks the player up afresh at each call, because it comes and goes during the waits. It
    // gives null when nothing is presented or when the presented screen is of another type.
    auto player = [&] { return std::dynamic_pointer_cast<VideoPlayViewController>(window->topPresentedViewController()); };
    cameras->didSelectRowAtIndexPath(*cameras->tableView(), {0, 0});
    if (!Tour::waitFor([&] { return player() != nullptr; }, 5))
        return stop("the online camera did not open its player");
    // Keeps one player for the picture check, so the wait below does not depend on what is on top
    // at each turn.
    auto live = player();
    // The player being open does not mean that the stream runs: an image in the picture view shows
    // that a frame has arrived. Connecting may take a while, hence 20 here against 5 for opening.
    if (!Tour::waitFor([&] { return live->moviePlayerView()->pictureView()->image() != nullptr; }, 20))
        return stop("the live camera showed no picture");
    // A second of the stream, so the clock in the picture has moved on.
    Tour::waitFor([] { return false; }, 1);
    tour.shoot(window, "视频监控：观看直播");
    t.tap(platform::MoviePlayerView::kDoneTitle);
    // The player must be gone before the next camera is chosen, or the old one would satisfy the
    // next wait for a player.
    if (!Tour::waitFor([&] { return player() == nullptr; }, 5))
        return stop("the player's done button did not close it");
    Tour::settle();

    // A camera whose stream is gone: the player opens, fails and closes itself.
    cameras->didSelectRowAtIndexPath(*cameras->tableView(), {0, 3});
    // On a busy machine the player can open, fail and close within one turn of the loop: its
    // message on the list shows it was there.
    if (!Tour::waitFor([&] { return player() != nullptr || t.showsTextContaining(kTextVideoCannotPlay); }, 5))
        return stop("the dead camera did not open its player");
    // Passes at once if the player has already closed. Otherwise the failure gets up to 20 to be
    // noticed and to close the screen without a tap.
    if (!Tour::waitFor([&] { return player() == nullptr; }, 20))
        return stop("the dead camera's player stayed open");
    Tour::settle();
    tour.shoot(window, "视频监控：播放失败后回到列表");
    return true;
}

}
