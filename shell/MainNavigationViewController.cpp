/*
 * Gives navigation stacks a shared look and their own back button. The look sits in one static
 * record, filled once by way of the constructor and applied to a controller's bar when its view
 * loads; bar items take theirs from the BarButtonItem appearance. Pushes go through
 * pushViewController(), which prepares a screen above the root before the base class takes it, and
 * the back button returns through popViewClick().
 */
#include "shell/MainNavigationViewController.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/WeakAction.h"
#include "platform/graphics/Image.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationBar.h"

#include <mutex>

namespace vq {

using platform::Color;
using platform::ui::BarButtonItem;
using platform::ui::Button;
using platform::ui::Control;
using platform::ui::ViewController;

namespace {

constexpr const char* kBackImage = "nav_icon_back_default";

// A text that does not parse gives a clear colour, so a mistyped value shows as a missing colour
// and not as an error.
Color hex(const char* text)
{
    return Color::fromHex(text).value_or(Color::clear());
}

std::shared_ptr<const platform::Image> designImage(const std::string& name)
{
    return platform::Image::fromFile((platform::Bundle::mainBundle().bundlePath() / "images" / (name + ".png")).string());
}

}

MainNavigationViewController::MainNavigationViewController()
{
    initialize();
}

std::shared_ptr<MainNavigationViewController> MainNavigationViewController::make(std::shared_ptr<ViewController> root)
{
    auto nav = std::make_shared<MainNavigationViewController>();
    // Pushed onto an empty stack, so the root gets neither a back button nor the flag that hides
    // the tab bar.
    if (root)
        nav->pushViewController(root, false);
    return nav;
}

void MainNavigationViewController::initialize()
{
    // Later controllers skip the set-up; a thread that arrives while it runs waits until the look
    // is complete.
    static std::once_flag once;
    std::call_once(once, [] {
        setupNavigatioBarApperance();
        setupNavigationBarItemApperance();
    });
}

MainNavigationViewController::BarAppearance& MainNavigationViewController::appearance()
{
    // Just a starting value: setupNavigatioBarApperance() replaces both fields through the
    // returned reference.
    static BarAppearance look{Color::white(), fontAttribute()};
    return look;
}

const MainNavigationViewController::BarAppearance& MainNavigationViewController::barAppearance()
{
    return appearance();
}

void MainNavigationViewController::setupNavigatioBarApperance()
{
    BarAppearance& look = appearance();
    look.barTintColor = hex("#FAFAFA");
    TextAttributes title = fontAttribute();
    title.foregroundColor = hex("#333333");
    // One point larger than the 16 of fontAttribute(), which the bar items keep.
    title.font = platform::Font::systemFont(17);
    look.titleTextAttributes = title;
}

void MainNavigationViewController::setupNavigationBarItemApperance()
{
    const TextAttributes attributes = fontAttribute();
    auto& items = BarButtonItem::appearance();
    items.titleFont = attributes.font;
    items.titleColor = attributes.foregroundColor;
}

MainNavigationViewController::TextAttributes MainNavigationViewController::fontAttribute()
{
    return TextAttributes{platform::Font::systemFont(16), hex("#333333")};
}

void MainNavigationViewController::loadView()
{
    NavigationController::loadView();
    // Read when the view loads, so the record must be filled by then; the constructor's call of
    // initialize() sees to that.
    const BarAppearance& look = appearance();
    navigationBar()->setBarTintColor(look.barTintColor);
    navigationBar()->setTitleFont(look.titleTextAttributes.font);
    navigationBar()->setTitleColor(look.titleTextAttributes.foregroundColor);
}

void MainNavigationViewController::pushViewController(const std::shared_ptr<ViewController>& controller, bool animated)
{
    // Looked at before the push: an empty stack means this controller becomes the root and stays
    // unchanged. Otherwise the tab-bar flag and the back button are set first, so the base class
    // receives a finished screen. A left bar item the screen had set before the push is replaced.
    if (controller && !viewControllers().empty()) {
        controller->setHidesBottomBarWhenPushed(true);
        auto back = Button::make();
        back->setBackgroundColor(Color::clear());
        back->setAdjustsImageWhenHighlighted(false);
        auto image = designImage(kBackImage);
        back->setImage(image, Control::Normal);
        back->setImage(image, Control::Highlighted);
        if (image)
            back->setFrame({{0, 0}, image->size()});
        else
            back->setFrame({0, 0, 30, 44});  // still a target a finger can find
        back->setAccessibilityIdentifier(kBackImage);
        // The stack owns the pushed screen, whose navigation item holds the button, so a strong
        // pointer in the action would close a cycle. shared_from_this() also needs this controller
        // to be held by a shared_ptr already.
        std::weak_ptr<ViewController> weak = shared_from_this();
        back->addTarget(Control::TouchUpInside, platform::weakAction(weak, &MainNavigationViewController::popViewClick));
        controller->navigationItem().setLeftBarButtonItem(BarButtonItem::withCustomView(back));
    }
    NavigationController::pushViewController(controller, animated);
}

void MainNavigationViewController::popViewClick()
{
    popViewController(true);
}

void MainNavigationViewController::popRootView()
{
    popToRootViewController(true);
}

}
