/*
 * Holds the moves the chapters share and the table that lists the chapters in walking order. The
 * helpers find the tab controller from the delegate's window on each call and keep no state of
 * their own. Those that change the screen end with Tour::settle, so a caller can shoot or look up
 * the next controller straight after them.
 */
#include "app/TourChapters.h"

#include "app/Tour.h"
#include "app/TourAttendance.h"
#include "app/TourClassCircle.h"
#include "app/TourContactBook.h"
#include "app/TourDevices.h"
#include "app/TourDiscover.h"
#include "app/TourFamilyActive.h"
#include "app/TourMine.h"
#include "app/TourSafety.h"
#include "platform/testing/ScreenTester.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "shell/AppDelegate.h"
#include "shell/TabBarViewController.h"

namespace vq {

std::shared_ptr<platform::ui::NavigationController> selectedNavigation(const std::shared_ptr<AppDelegate>& delegate)
{
    auto tabs = std::dynamic_pointer_cast<TabBarViewController>(delegate->window()->rootViewController());
    // Null also when the selected tab's controller is not a navigation controller, so callers test
    // the result before use.
    return tabs ? std::dynamic_pointer_cast<platform::ui::NavigationController>(tabs->selectedViewController()) : nullptr;
}

void selectTab(const std::shared_ptr<AppDelegate>& delegate, std::size_t index)
{
    auto tabs = std::dynamic_pointer_cast<TabBarViewController>(delegate->window()->rootViewController());
    auto bar = tabs ? tabs->myTabBar() : nullptr;
    if (bar) {
        // Buttons are matched by tag, not by their place in the list. An index no button carries
        // changes nothing and is not reported.
        for (const auto& button : bar->tabBarButtons())
            if (button->tag() == long(index))
                button->sendActions(platform::ui::Control::TouchUpInside);
    }
    Tour::settle();
}

void dismissShownAlert(const std::shared_ptr<AppDelegate>& delegate)
{
    platform::testing::ScreenTester t{delegate->window()};
    // An alert without buttons is left on screen.
    if (auto alert = t.alert(); alert && !alert->buttons.empty())
        t.tapAlertButton(alert->buttons.front());
    Tour::settle();
}

void returnToTabRoot(const std::shared_ptr<AppDelegate>& delegate)
{
    auto tabs = std::dynamic_pointer_cast<TabBarViewController>(delegate->window()->rootViewController());
    if (!tabs)
        return;
    // A page presented from a pushed screen sits on the shell's chain: dismiss from the top.
    while (auto presented = tabs->presentedViewController()) {
        // Finds the last page of the chain. If A presents B, the first pass dismisses B and the
        // next one A.
        auto top = presented;
        while (top->presentedViewController())
            top = top->presentedViewController();
        top->dismiss(false);
        Tour::settle();
        // Stops when the one page left is still there after its dismissal, instead of asking it
        // again.
        if (tabs->presentedViewController() == presented && presented == top)
            break;
    }
    // Popped after the presented pages are gone, as those may have been presented from a screen on
    // this stack.
    if (auto navigation = std::dynamic_pointer_cast<platform::ui::NavigationController>(tabs->selectedViewController()))
        navigation->popToRootViewController(false);
    Tour::settle();
}

std::vector<TourChapter> tourChapters()
{
    // Each feature adds its chapter here, its walk in app/Tour<Feature>.cpp.
    return {
        {"class circle", walkClassCircle},
        {"mine", walkMine},
        {"family activities", walkFamilyActivities},
        {"attendance", walkAttendance},
        {"safety bus and temperature", walkSafety},
        {"devices", walkDevices},
        {"contact book", walkContactBook},
        {"discover", walkDiscover},
    };
}

}
