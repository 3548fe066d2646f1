/*
 * Shows the introduction to binding and leads on to the scanner. The device type set by the caller
 * picks the title here and is handed to the scanner, so it has to be set before the view loads.
 * Views are built in code, and the scan button's handler pushes the next screen onto the
 * navigation stack.
 */
#include "attendance/devices/WatchBindingViewController.h"

#include "attendance/devices/DeviceStyle.h"
#include "attendance/devices/Keys.h"
#include "attendance/devices/WatchingBingingQRViewController.h"
#include "core/util/Helpers.h"
#include "platform/graphics/Screen.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScreenRegistry.h"
#include "shell/OutsideServices.h"

namespace vq {

namespace {

constexpr double kIntroSide = 30;
constexpr double kIntroTop = 120;
constexpr double kScanButtonHeight = 44;

}

std::shared_ptr<WatchBindingViewController> WatchBindingViewController::make()
{
    return std::make_shared<WatchBindingViewController>();
}

// Falls back to a screen made directly when the registry gives none, so the caller gets a usable
// object either way.
std::shared_ptr<WatchBindingViewController> WatchBindingViewController::watchBinding()
{
    auto screen = platform::ui::ScreenRegistry::shared().instantiateInitial<WatchBindingViewController>(kScreenWatchBinding);
    return screen ? screen : make();
}

void WatchBindingViewController::loadView()
{
    const auto bounds = platform::Screen::main().bounds();
    auto root = platform::ui::View::make(bounds);
    root->setBackgroundColor(deviceColor("#F2F2F2"));
    setView(root);
    // Equal margins on both sides: a screen 390 wide leaves 330 for the text and the button.
    const double width = bounds.width() - 2 * kIntroSide;
    m_introduction = platform::ui::Label::make(std::string(kTextIntroduction), platform::Font::systemFont(16));
    m_introduction->setNumberOfLines(0);
    m_introduction->setTextColor(deviceColor("#333333"));
    m_introduction->setTextAlignment(platform::TextAlignment::Center);
    m_introduction->setFrame({kIntroSide, kIntroTop, width, 80});
    root->addSubview(m_introduction);
    // The text ends at 120 + 80 = 200 and the button starts at 240, which leaves a gap of 40
    // points.
    m_scanButton = platform::ui::Button::make({kIntroSide, kIntroTop + 120, width, kScanButtonHeight});
    m_scanButton->setTitle(std::string(kTextStartScan));
    m_scanButton->setTitleColor(platform::Color::white());
    m_scanButton->setBackgroundColor(deviceColor("#9dbf9a"));
    m_scanButton->setCornerRadius(5);
    root->addSubview(m_scanButton);
}

// Reads the type once, so changing it later does not alter the title. A type that is neither watch
// nor band, such as the initial 0, sets no title at all.
void WatchBindingViewController::viewDidLoad()
{
    if (m_deviceType == static_cast<unsigned long>(kDeviceTypeWatch))
        setTitle(kTitleWatch);
    else if (m_deviceType == static_cast<unsigned long>(kDeviceTypeBand))
        setTitle(kTitleBand);
    // The screen owns the button and the button owns this handler; a strong pointer in it would
    // form a cycle and the screen would never be freed.
    std::weak_ptr<WatchBindingViewController> weak = std::static_pointer_cast<WatchBindingViewController>(shared_from_this());
    m_scanButton->addTarget(platform::ui::Control::TouchUpInside, [weak](platform::ui::Control&) {
        if (auto self = weak.lock())
            self->startScan();
    });
}

void WatchBindingViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    OutsideServices::shared().pageAnalytics().beginPage(kPageBindingIntro);
}

void WatchBindingViewController::viewWillDisappear(bool animated)
{
    ViewController::viewWillDisappear(animated);
    OutsideServices::shared().pageAnalytics().endPage(kPageBindingIntro);
}

// The cast yields null both for a missing screen and for one of another class, and either case
// ends in a scanner made directly. The type is set before the push because the scanner sends it
// with the binding request. Without a navigation controller the scanner is dropped and nothing
// happens.
void WatchBindingViewController::startScan()
{
    auto scanner = platform::ui::ScreenRegistry::shared().instantiateViewController(kScreenWatchBinding, kScreenWatchBindingQR);
    auto typed = std::dynamic_pointer_cast<WatchingBingingQRViewController>(scanner);
    if (!typed)
        typed = WatchingBingingQRViewController::make();
    typed->setDeviceType(m_deviceType);
    if (auto navigation = navigationController())
        navigation->pushViewController(typed, true);
}

}
