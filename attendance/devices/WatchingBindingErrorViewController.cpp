/*
 * Shows why a binding failed and offers two ways back. The pushing screen sets the text and the
 * device type first, since both are copied into the views once, when the view loads. The bar item
 * jumps back to a fixed place in the navigation stack and posts a tab bar notice, while the button
 * goes back a single screen.
 */
#include "attendance/devices/WatchingBindingErrorViewController.h"

#include "attendance/devices/DeviceStyle.h"
#include "attendance/devices/Keys.h"
#include "core/Keys.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/WeakAction.h"
#include "platform/graphics/Screen.h"
#include "platform/ui/NavigationController.h"
#include "shell/OutsideServices.h"
#include "shell/ShellNotices.h"
#include "kit/BarButtonItemFactory.h"

namespace vq {

namespace {

constexpr double kBindingErrorSide = 30;
constexpr double kBindingErrorTop = 140;

}

std::shared_ptr<WatchingBindingErrorViewController> WatchingBindingErrorViewController::make()
{
    return std::make_shared<WatchingBindingErrorViewController>();
}

void WatchingBindingErrorViewController::loadView()
{
    const auto bounds = platform::Screen::main().bounds();
    auto root = platform::ui::View::make(bounds);
    root->setBackgroundColor(deviceColor("#F2F2F2"));
    setView(root);
    const double width = bounds.width() - 2 * kBindingErrorSide;
    m_errorTipButton = CustomButton::make({kBindingErrorSide, kBindingErrorTop, width, 60});
    m_errorTipButton->setTitleColor(deviceColor(kColorNotBound));
    // Zero lifts the line limit, so a long message can wrap instead of being cut to one line.
    m_errorTipButton->titleLabel()->setNumberOfLines(0);
    root->addSubview(m_errorTipButton);
    m_scanAgainButton = platform::ui::Button::make({kBindingErrorSide, kBindingErrorTop + 100, width, 44});
    m_scanAgainButton->setTitle(std::string(kTextScanAgain));
    m_scanAgainButton->setTitleColor(platform::Color::white());
    m_scanAgainButton->setBackgroundColor(deviceColor("#9dbf9a"));
    m_scanAgainButton->setCornerRadius(5);
    root->addSubview(m_scanAgainButton);
}

// Unlike the introduction screen, this one has a title for an unknown type as well, so the bar is
// not left without one.
void WatchingBindingErrorViewController::viewDidLoad()
{
    if (m_deviceType == static_cast<unsigned long>(kDeviceTypeWatch))
        setTitle(kTitleWatch);
    else if (m_deviceType == static_cast<unsigned long>(kDeviceTypeBand))
        setTitle(kTitleBand);
    else
        setTitle(kTitleBindingFailed);
    m_errorTipButton->setTitle(m_errorInfo);
    // The bar item and the button both belong to this screen, so their handlers hold it weakly to
    // avoid a cycle.
    std::weak_ptr<WatchingBindingErrorViewController> weak =
        std::static_pointer_cast<WatchingBindingErrorViewController>(shared_from_this());
    navigationItem().setLeftBarButtonItem(itemWithTitle(std::string(), std::string(kImageBack), std::string(kImageBack), platform::weakAction(weak, &WatchingBindingErrorViewController::popClick)));
    m_scanAgainButton->addTarget(platform::ui::Control::TouchUpInside, [weak](platform::ui::Control&) {
        if (auto self = weak.lock())
            self->popViewController();
    });
}

void WatchingBindingErrorViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    OutsideServices::shared().pageAnalytics().beginPage(kPageBindingError);
}

void WatchingBindingErrorViewController::viewWillDisappear(bool animated)
{
    ViewController::viewWillDisappear(animated);
    OutsideServices::shared().pageAnalytics().endPage(kPageBindingError);
}

// Index 1 is the second screen from the bottom: with screens 0 to 4 on the stack and this one as
// 4, screens 4, 3 and 2 go and 1 stays. With a single screen nothing is popped, yet the notice is
// still posted; without a navigation controller neither happens.
void WatchingBindingErrorViewController::popClick()
{
    auto navigation = navigationController();
    if (!navigation)
        return;
    const auto& stack = navigation->viewControllers();
    if (stack.size() > 1)
        navigation->popToViewController(stack[1].get(), true);
    postTabBarRemoveSys();
}

// One step back uncovers the scanner that pushed this screen. Its viewWillAppear builds a new
// capture session, so scanning resumes without any call from here.
void WatchingBindingErrorViewController::popViewController()
{
    if (auto navigation = navigationController())
        navigation->popViewController(true);
}

}
