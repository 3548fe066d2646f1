/*
 * Runs the four-tab shell and the publish flow that starts from its middle button. make() adds the
 * tabs; adding the first loads the view, where viewDidLoad lays the custom bar over the
 * platform's, and each tab then gets a button there. The publish button leads through the feature
 * rule to a camera or album menu. Either way the photos land in m_photoImags, and
 * presentPublishPage hands them to the page once the picker is closing. m_publishPending keeps
 * viewWillAppear from clearing that list during the handover.
 */
#include "shell/TabBarViewController.h"

#include "core/Keys.h"
#include "core/config/RightManagement.h"
#include "core/config/StrategyRule.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/WeakAction.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PopMenu.h"
#include "platform/ui/ScreenRegistry.h"
#include "shell/AlbumPicker.h"
#include "shell/MainNavigationViewController.h"
#include "shell/PlaceholderViewController.h"
#include "shell/PublishPage.h"
#include "shell/RefreshablePage.h"
#include "shell/ScreenKeys.h"
#include "shell/ShellNotices.h"
#include "shell/TabJumpNotice.h"
#include "kit/ImageNamed.h"
#include "kit/ImageUtilities.h"

#include <cstdint>
#include <mutex>

namespace vq {

using platform::ui::ViewController;

namespace {

// Must match the order in addChildViewControllers: class circle 0, contacts 1, discover 2, mine 3.
constexpr std::size_t kDiscoverTab = 2;
constexpr const char* kPublishTitle = "发布";

// Guards the camera factory, which setCameraFactory writes and makeCamera reads.
std::mutex& devicesMutex()
{
    static std::mutex mutex;
    return mutex;
}

TabBarViewController::CameraFactory& cameraFactory()
{
    static TabBarViewController::CameraFactory factory;
    return factory;
}

std::shared_ptr<platform::CameraController> makeCamera()
{
    std::lock_guard lock(devicesMutex());
    // The factory runs with the mutex held and the mutex is not recursive, so a factory must not
    // call setCameraFactory. An empty factory means the platform's camera.
    return cameraFactory() ? cameraFactory()() : platform::CameraController::make();
}

std::shared_ptr<platform::PhotoLibrary> makePhotoLibrary()
{
    return AlbumPicker::library();
}

// Falls back to a placeholder when the registry gives no screen, so a missing builder never shifts
// the tab indexes.
std::shared_ptr<ViewController> screenNamed(platform::ui::ScreenKey key)
{
    if (auto screen = platform::ui::ScreenRegistry::shared().instantiateInitialViewController(key))
        return screen;
    return PlaceholderViewController::make(key.name());
}

}

TabBarViewController::TabBarViewController() = default;

TabBarViewController::~TabBarViewController()
{
    // Both observers were added in viewDidLoad with this object as owner, so one call removes
    // them.
    platform::NotificationCenter::defaultCenter().removeObserversOfOwner(this);
}

// The tabs are added here and not in the constructor because loading the view calls
// shared_from_this, which throws until a shared_ptr owns the object.
std::shared_ptr<TabBarViewController> TabBarViewController::make()
{
    auto shell = std::make_shared<TabBarViewController>();
    shell->addChildViewControllers();
    return shell;
}

void TabBarViewController::setCameraFactory(CameraFactory factory)
{
    std::lock_guard lock(devicesMutex());
    cameraFactory() = std::move(factory);
}

void TabBarViewController::setPhotoLibraryFactory(PhotoLibraryFactory factory)
{
    // The factory is kept by AlbumPicker, which is also where makePhotoLibrary gets the library
    // that camera pictures are saved to.
    AlbumPicker::setLibraryFactory(std::move(factory));
}

void TabBarViewController::viewDidLoad()
{
    TabBarController::viewDidLoad();
    auto& center = platform::NotificationCenter::defaultCenter();
    // The notification centre gets weak actions, so being registered there does not keep the shell
    // alive.
    std::weak_ptr<ViewController> weak = weak_from_this();
    center.addObserverForName(kNotificationJumpToOtherVC, platform::weakAction(weak, &TabBarViewController::jumpTOVC), this);
    center.addObserverForName(kNotificationTabBarRemoveSys, platform::weakAction(weak, &TabBarViewController::removeSysTabarButton), this);

    const auto bounds = view()->bounds();
    auto systemBar = tabBar();
    systemBar->setFrame({0, bounds.height() - platform::ui::TabBar::kHeight, bounds.width(),
                         platform::ui::TabBar::kHeight});
    // No hairline above the bar.
    systemBar->setShadowImage(platform::Image::solid(platform::Color::clear(), {bounds.width(), 1}));
    systemBar->setBackgroundImage(resizableImageWithName("tabbar_background"));

    auto bar = ParentTabBar::make(systemBar->bounds());
    bar->setDelegate(std::dynamic_pointer_cast<ParentTabBarDelegate>(shared_from_this()));
    // The subview link keeps the bar alive, since m_myTabBar is only weak. Every later use has to
    // lock it and cope with null.
    systemBar->addSubview(bar);
    m_myTabBar = bar;

    systemBar->setTranslucent(false);
    setExtendedLayoutIncludesOpaqueBars(true);
    setEdgesForExtendedLayout(EdgeAll);
}

void TabBarViewController::viewWillAppear(bool animated)
{
    TabBarController::viewWillAppear(animated);
    removeSysTabarButton();
    // Back from the publish page (or the picker): its photos go with it, not kept until the next
    // pick. Not while the picker closes to make way for the page.
    if (!m_publishPending)
        m_photoImags.clear();
}

void TabBarViewController::viewWillLayoutSubviews()
{
    TabBarController::viewWillLayoutSubviews();
    // The custom bar has to follow the platform bar's size whenever the view is laid out anew.
    if (auto bar = m_myTabBar.lock())
        bar->setFrame(tabBar()->bounds());
}

// Takes the platform's own item buttons off its bar, leaving the custom bar as the one that shows
// the tabs. It runs at each appearance and again on the remove-sys notice.
void TabBarViewController::removeSysTabarButton()
{
    auto systemBar = tabBar();
    // This is a copy of the list, because removing a view while walking the bar's own list would
    // disturb the loop.
    const auto views = systemBar->subviews();
    for (const auto& view : views)
        if (std::dynamic_pointer_cast<platform::ui::TabBarItemButton>(view))
            view->removeFromSuperview();
}

// The order of these calls fixes the tab indexes, which jump notices and kDiscoverTab rely on.
void TabBarViewController::addChildViewControllers()
{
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
    // Adding the first child loads this view, and with it the custom bar.
    addChild(nav);
    // Comes after addChild, because before the first child there is no custom bar to add to. One
    // button per child, in the same order, keeps button tags equal to tab indexes.
    if (auto bar = m_myTabBar.lock())
        bar->addTabBarButton(screen->tabBarItem());
}

void TabBarViewController::parentTabBarDidClickButton(ParentTabBar&, long from, long to)
{
    // A negative tag would turn into a huge index in the cast below.
    if (to < 0)
        return;
    setSelectedIndex(std::size_t(to));
    // Only a tap on discover while it is already selected (2 to 2) reloads. The refresh goes to
    // the bottom screen of its stack, even when other pages lie above it, and is skipped if that
    // screen is no RefreshablePage.
    if (from == long(kDiscoverTab) && to == long(kDiscoverTab)) {
        auto nav = std::dynamic_pointer_cast<platform::ui::NavigationController>(selectedViewController());
        if (nav && !nav->viewControllers().empty())
            if (auto page = std::dynamic_pointer_cast<RefreshablePage>(nav->viewControllers().front()))
                page->refresh();
    }
}

void TabBarViewController::jumpTOVC(const platform::Notification& notification)
{
    const auto index = tabJumpIndexOf(notification);
    // Not a tab: keep the current one rather than leave no tab button selected.
    if (!index || *index < 0 || std::size_t(*index) >= viewControllers().size())
        return;
    if (auto bar = m_myTabBar.lock()) {
        // A jump does not come from a tap, so the bar's look is set by hand: each button is
        // selected or cleared by its tag. The chosen one is also recorded as current, so the next
        // tap starts from the right tab.
        for (const auto& button : bar->tabBarButtons()) {
            const bool chosen = button->tag() == *index;
            button->setSelected(chosen);
            if (chosen)
                bar->setCurrentSelectedButton(button);
        }
    }
    setSelectedIndex(std::size_t(*index));
}

void TabBarViewController::hidenTabbar(const platform::Notification& notification)
{
    auto bar = m_myTabBar.lock();
    if (!bar)
        return;
    bar->setHidden(tabBarHiddenTextOf(notification) == kNotificationTabBarHidden);
}

bool TabBarViewController::handleFeatureActionControl(const std::optional<FeatureControl>& feature)
{
    // The rule gets this controller as the screen to act on; its answer tells the caller whether
    // to go on.
    return StrategyRule::apply(feature, shared_from_this());
}

void TabBarViewController::plusBtnCilck()
{
    // Stays empty when there is no module control or it has no class_monments part; the rule is
    // asked all the same and decides what that means.
    std::optional<FeatureControl> publish;
    if (auto modules = RightManagement::sharedRightManagement().moduleControl(); modules && modules->class_monments)
        publish = modules->class_monments->publish;
    if (!handleFeatureActionControl(publish))
        return;

    using Item = platform::ui::PopMenu::Item;
    auto menu = platform::ui::PopMenu::make({
        Item{"拍照", imageWithName(std::string("btn_camera")), platform::Color::clear(), kMenuCamera},
        Item{"相册", imageWithName(std::string("btn_selectPhoto")), platform::Color::clear(), kMenuAlbum},
    });
    menu->setPerRowItemCount(2);
    std::weak_ptr<ViewController> weak = weak_from_this();
    menu->setDidSelectItem([weak](const Item& item) {
        // The static cast holds because the weak pointer was taken from this very object.
        if (auto self = std::static_pointer_cast<TabBarViewController>(weak.lock()))
            self->publishMenuDidSelect(item.index);
    });
    menu->showMenuAtView(view());
}

void TabBarViewController::publishMenuDidSelect(long index)
{
    // Any index but the camera's opens the album, so a third menu item would need a branch of its
    // own.
    if (index == kMenuCamera)
        showCamera();
    else
        showAlbum();
}

void TabBarViewController::showCamera()
{
    auto camera = makeCamera();
    // Without a usable camera the tap ends here and nothing is presented.
    if (!camera || !camera->isAvailable())
        return;
    std::weak_ptr<ViewController> weak = weak_from_this();
    // The callbacks are stored in the camera itself, so a strong pointer in them would keep it
    // alive for good.
    std::weak_ptr<platform::CameraController> weakCamera = camera;
    camera->onPicture = [weak, weakCamera](std::shared_ptr<const platform::Image> image) {
        auto self = std::static_pointer_cast<TabBarViewController>(weak.lock());
        auto picker = weakCamera.lock();
        if (self && picker)
            self->imagePickerControllerDidFinishPickingMedia(*picker, image);
    };
    camera->onCancel = [weakCamera] {
        if (auto picker = weakCamera.lock())
            picker->dismiss(true);
    };
    present(camera, true);
}

void TabBarViewController::imagePickerControllerDidFinishPickingMedia(platform::CameraController& picker,
                                                                      const std::shared_ptr<const platform::Image>& image)
{
    // Cleared before the checks, so a camera that returns no image leaves no photos from an
    // earlier pick behind.
    m_photoImags.clear();
    if (!picker.isAvailable() || !image)
        return;
    auto library = makePhotoLibrary();
    // Saving runs on a background queue so the publish page need not wait for it. The captured
    // pointers keep the library and image alive until it is done; a null library just skips the
    // save.
    platform::dispatch::globalQueue().async([library, image] {
        if (library)
            library->save(*image);
    });
    // The list must be filled before presentPublishPage, which reads it. A camera picture has no
    // album asset.
    m_photoImags.push_back({image, std::nullopt});
    presentPublishPage(std::static_pointer_cast<ViewController>(picker.shared_from_this()), false);
}

void TabBarViewController::showAlbum()
{
    m_photoImags.clear();
    std::weak_ptr<ViewController> weak = weak_from_this();
    AlbumPicker::presentHandingOnAtOnce(shared_from_this(), kMaximumAlbumPhotos,
        platform::weakAction(weak, &TabBarViewController::photoPickerDidFinishPicking));
}

void TabBarViewController::photoPickerDidFinishPicking(platform::PhotoPickerController& picker,
                                                       std::shared_ptr<platform::PickedPhotos> picked)
{
    // Each pick starts from an empty list, so photos of an earlier attempt never come along. The
    // page opens at once, its photos filled in as they are prepared.
    m_photoImags = AlbumPicker::preparingMedia(picked, std::size_t(kMaximumAlbumPhotos));
    // When the picker sits in a navigation stack, the whole stack is what gets dismissed;
    // otherwise the picker itself is.
    auto stack = picker.navigationController();
    presentPublishPage(stack ? std::static_pointer_cast<ViewController>(stack)
                             : std::static_pointer_cast<ViewController>(picker.shared_from_this()),
                       true);
}

void TabBarViewController::presentPublishPage(const std::shared_ptr<ViewController>& from, bool albumRoad)
{
    auto page = platform::ui::ScreenRegistry::shared().instantiateInitialViewController(kScreenPublish);
    auto publish = std::dynamic_pointer_cast<PublishPage>(page);
    std::weak_ptr<ViewController> weak = weak_from_this();
    // One test covers both a missing page and one that is no PublishPage: the cast gives null
    // either way. The picker is then closed and nothing follows.
    if (!publish) {
        from->dismiss(true);
        return;
    }
    publish->setClassNewsType(1);
    // Only the album path names a controller to come back to; after a camera picture the page's
    // root is left unset.
    if (albumRoad)
        publish->setCurrentRootViewController(shared_from_this());
    auto stack = MainNavigationViewController::make(page);
    // The list is passed by reference and cleared when the shell next appears, so a page must copy
    // what it wants to keep.
    publish->insertMediaImage(m_photoImags);
    page->setTitle(kPublishTitle);
    // The picker goes first: a controller that presents one already cannot present another.
    m_publishPending = true;
    // The captured stack keeps the new page alive until the picker is gone. The flag drops before
    // presenting, so coming back from the page lets viewWillAppear clear the photos. If the shell
    // has died meanwhile, the page is dropped.
    from->dismiss(true, [weak, stack] {
        if (auto self = std::static_pointer_cast<TabBarViewController>(weak.lock())) {
            self->m_publishPending = false;
            self->present(stack, true);
        }
    });
}

}
