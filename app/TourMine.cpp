/*
 * Shows the mine screen, its settings with the about page, and the growth archive, then goes back
 * to the first tab. Each screen is opened through the mine controller or a row tap and then
 * recognised by casting whatever is on top of the selected tab's stack. The mine controller is
 * kept from the start and used again after the settings have been left.
 */
#include "app/TourMine.h"

#include "account/ChildPageViewController.h"
#include "account/MineViewController.h"
#include "account/SettingTableViewController.h"
#include "app/Tour.h"
#include "app/TourChapters.h"
#include "platform/testing/ScreenTester.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "shell/AppDelegate.h"
#include "shell/TabBarViewController.h"

#include <iostream>

namespace vq {

namespace {

// Compared with an entry's moduleIndex, not with its place in the list.
constexpr unsigned kChildArchiveEntry = 5;
constexpr int kAboutRow = 3;

// Asked again after each step, because every push or pop changes the answer. Null, from a root
// without tabs or a tab without a stack, makes the caller's cast fail and so ends the walk with a
// message.
std::shared_ptr<platform::ui::ViewController> topOfSelectedTab(const std::shared_ptr<AppDelegate>& delegate)
{
    auto tabs = std::dynamic_pointer_cast<TabBarViewController>(delegate->window()->rootViewController());
    auto navigation = tabs ? std::dynamic_pointer_cast<platform::ui::NavigationController>(tabs->selectedViewController()) : nullptr;
    return navigation ? navigation->topViewController() : nullptr;
}

bool stopMine(const char* why)
{
    std::cerr << "tour (mine): " << why << "\n";
    return false;
}

}

bool walkMine(const std::shared_ptr<AppDelegate>& delegate, Tour& tour)
{
    selectTab(delegate, kTourMineTab);
    auto mine = std::dynamic_pointer_cast<MineViewController>(topOfSelectedTab(delegate));
    if (!mine)
        return stopMine("the mine tab is not the mine screen");
    tour.shoot(delegate->window(), "我的：孩子与功能");

    mine->setButtonClick();
    Tour::settle();
    auto settings = std::dynamic_pointer_cast<SettingTableViewController>(topOfSelectedTab(delegate));
    if (!settings)
        return stopMine("the settings button opened no settings");
    tour.shoot(delegate->window(), "设置");
    platform::testing::ScreenTester tester{delegate->window()};
    // The braces take the section first, unlike forRow, which takes the row first: this is section
    // 0, row 3, the fourth row.
    tester.tapRow(settings->tableView(), platform::ui::IndexPath{0, kAboutRow});
    Tour::settle();
    tour.shoot(delegate->window(), "关于");
    // Takes both the about page and the settings off the stack, so that the archive is opened from
    // the mine screen itself.
    returnToTabRoot(delegate);

    // Looks for the archive by its module, so its position may change: if it stands third, i is 2
    // and item 2 of section 0 is selected. Without such an entry nothing is opened, the mine
    // screen stays on top, and the cast below gives null.
    const auto& entries = mine->mineList();
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (entries[i].moduleIndex == kChildArchiveEntry)
            mine->didSelectItemAtIndexPath(*mine->collectinView(), platform::ui::IndexPath::forItem(int(i), 0));
    Tour::settle();
    auto archive = std::dynamic_pointer_cast<ChildPageViewController>(topOfSelectedTab(delegate));
    if (!archive)
        return stopMine("the growth archive did not open");
    // Waits for the page and for a title, which may come separately. If the time runs out, the
    // shot is taken all the same.
    Tour::waitFor([&] { return !archive->webView()->isLoading() && !archive->title().empty(); });
    Tour::settle();
    tour.shoot(delegate->window(), "成长档案");
    returnToTabRoot(delegate);
    selectTab(delegate, 0);
    return true;
}

}
