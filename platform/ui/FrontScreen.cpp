#include "platform/ui/FrontScreen.h"

#include "platform/ui/AlertController.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

namespace platform::ui {

namespace {

// Into navigation stacks and selected tabs, down to the screen a person is looking at.
std::shared_ptr<ViewController> frontContent(std::shared_ptr<ViewController> controller)
{
    while (controller) {
        if (auto nav = std::dynamic_pointer_cast<NavigationController>(controller)) {
            auto top = nav->topViewController();
            if (!top)
                return nav;
            controller = top;
        } else if (auto tabs = std::dynamic_pointer_cast<TabBarController>(controller)) {
            auto selected = tabs->selectedViewController();
            if (!selected)
                return tabs;
            controller = selected;
        } else {
            return controller;
        }
    }
    return controller;
}

// A screen a child controller lays over the whole window (the photo browser): the topmost
// window-level view of a controller that is neither the root nor presented. Nothing when the
// window's topmost screen is the root's or a presented one.
std::shared_ptr<ViewController> laidOverWindow(const Window& window)
{
    const auto& views = window.subviews();
    for (auto view = views.rbegin(); view != views.rend(); ++view) {
        if ((*view)->isHidden() || (*view)->alpha() < 0.01)
            continue;
        auto owner = (*view)->viewController();
        if (!owner)
            continue;  // an overlay of no screen (a progress box)
        return owner->parent() ? owner : nullptr;
    }
    return nullptr;
}

}

std::shared_ptr<ViewController> frontController(const Window& window)
{
    if (auto laid = laidOverWindow(window))
        return frontContent(laid);
    auto top = window.topPresentedViewController();
    // An alert sits over the screen; the screen is what lies under it.
    while (top && std::dynamic_pointer_cast<AlertController>(top))
        top = top->presentingViewController();
    return frontContent(top);
}

std::string frontNavigationTitle(const Window& window)
{
    auto content = frontController(window);
    auto nav = content ? content->navigationController() : nullptr;
    if (!nav || nav->isNavigationBarHidden())
        return {};
    if (auto view = nav->navigationBar()->titleView(); view && !view->isHidden()) {
        if (auto text = displayedText(*view))
            return *text;
        for (const auto& child : view->subviews())
            if (auto text = displayedText(*child))
                return *text;
    }
    return nav->navigationBar()->titleLabel()->text();
}

std::optional<std::string> displayedText(const View& view)
{
    if (const auto* label = dynamic_cast<const Label*>(&view))
        return label->text();
    if (const auto* button = dynamic_cast<const Button*>(&view))
        return button->currentTitle();
    if (const auto* field = dynamic_cast<const TextField*>(&view))
        // A secure field shows dots, never the password.
        return field->hasText() ? field->displayedText() : field->placeholder();
    if (const auto* text = dynamic_cast<const TextView*>(&view))
        return text->text();
    return std::nullopt;
}

}
