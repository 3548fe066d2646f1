/*
 * Assembles the four-tab shell. Each tab's root screen is looked up by name in the screen
 * registry, given a title and two icons, wrapped in its own navigation controller and added as a
 * child. Registration therefore has to happen before the shell is made, because the lookup is done
 * once, at that moment.
 */
#include "core/app/TabBarViewController.h"

#include "core/app/MainNavigationViewController.h"
#include "core/app/PlaceholderViewController.h"
#include "core/app/ShellScreenNames.h"
#include "platform/ui/ScreenRegistry.h"
#include "ui/ImageNamed.h"

namespace vq {

using platform::ui::ViewController;

namespace {

std::shared_ptr<ViewController> screenNamed(const std::string& name)
{
    // A name the registry cannot build still yields a screen, so callers can use the result
    // without a null check and the tab positions do not shift.
    if (auto screen = platform::ui::ScreenRegistry::shared().instantiateInitialViewController(name))
        return screen;
    return PlaceholderViewController::make(name);
}

}

TabBarViewController::TabBarViewController() = default;

TabBarViewController::~TabBarViewController() = default;

std::shared_ptr<TabBarViewController> TabBarViewController::make()
{
    auto shell = std::make_shared<TabBarViewController>();
    // The constructor adds no tabs, so a shell created without this factory stays empty until this
    // call; calling it again would add four more.
    shell->addChildViewControllers();
    return shell;
}

void TabBarViewController::addChildViewControllers()
{
    // The order of these calls is the order of the tabs, from index 0 for the class circle to
    // index 3 for the last one.
    addChildViewController(screenNamed(kScreenClassCircle), "班级圈", "jiazhangduan_banjiquani_con_nor",
                           "jiazhangduan_banjiquani_con_pre");
    addChildViewController(screenNamed(kScreenContacts), "通讯录", "jiazhangduanicon_xiaoxi_nor",
                           "jiazhangduanicon_xiaoxi_pre");
    addChildViewController(screenNamed(kScreenDiscover), "发现", "jiazhangduanicon_discover_nor",
                           "jiazhangduanicon_discover_pre");
    addChildViewController(screenNamed(kScreenMine), "我的", "jiazhangduanicon_wode_nor", "jiazhangduanicon_wode_pre");
}

void TabBarViewController::addChildViewController(const std::shared_ptr<ViewController>& screen,
                                                  const std::string& title, const std::string& normalImg,
                                                  const std::string& selectedImg)
{
    screen->setTitle(title);
    screen->tabBarItem()->setImage(imageWithName(normalImg));
    screen->tabBarItem()->setSelectedImage(imageWithName(selectedImg));
    auto nav = MainNavigationViewController::make(screen);
    // One item for the screen and its stack: a badge set by the screen shows on its tab.
    nav->setTabBarItem(screen->tabBarItem());
    addChild(nav);
}

}
