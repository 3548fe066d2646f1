/*
 * Drives the tab shell the way a user or a notification would and checks what ends up on screen.
 * The fixture fills the screen registry with placeholders, hosts the shell in a tester window and
 * offers short helpers for tabs, jumps, publish rights and the photo library. Most steps post or
 * tap something, pump the loop until it is idle and then read the shell's state. The publish tests
 * go from the raised button through the menu to the camera or album, and end at the publish page
 * that receives the pictures. Registry, rights and picker factories outlive a single shell, so
 * they are reset around each test.
 */
#include "core/Keys.h"
#include "core/config/RightManagement.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/testing/ScreenTester.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PopMenu.h"
#include "platform/ui/ScreenRegistry.h"
#include "platform/ui/Window.h"
#include "shell/MainNavigationViewController.h"
#include "shell/PlaceholderViewController.h"
#include "shell/PublishPlaceholderViewController.h"
#include "shell/ScreenKeys.h"
#include "shell/ShellPlaceholders.h"
#include "shell/TabBarViewController.h"
#include "shell/TabJumpNotice.h"
#include "tests/support/SandboxFixture.h"
#include "kit/ColorHex.h"

#include <gtest/gtest.h>

#include <any>

using namespace platform;
using namespace platform::ui;
using platform::testing::ScreenTester;
using vq::TabBarViewController;

namespace {

// Gives each test a new shell in its own window, with tab, publish and photo helpers around it.
class TabShell : public vqtest::SandboxTest {
protected:
    void SetUp() override
    {
        SandboxTest::SetUp();
        // Registration keeps screens that are already there, so leftovers must go before the
        // placeholders are added.
        ScreenRegistry::shared().clear();
        vq::registerShellPlaceholders();
        vq::RightManagement::sharedRightManagement().reset();
        tester = std::make_unique<ScreenTester>(TabBarViewController::make());
        // The tester took the shell as its window's root; this second handle lets tests call it
        // with its own type.
        shell = std::dynamic_pointer_cast<TabBarViewController>(tester->window().rootViewController());
        // A fatal failure here makes gtest skip the test body, so the tests can use the shell
        // without checking it for null.
        ASSERT_TRUE(shell);
        tester->pumpUntilIdle();
    }
    void TearDown() override
    {
        // Let go of the window and the shell first, while the factories, rights and registry they
        // may use are still set; the sandbox goes last.
        tester.reset();
        shell.reset();
        // The factories are static and would carry a test's fake camera or library into the next
        // one.
        TabBarViewController::setCameraFactory({});
        TabBarViewController::setPhotoLibraryFactory({});
        vq::RightManagement::sharedRightManagement().reset();
        ScreenRegistry::shared().clear();
        SandboxTest::TearDown();
    }

    // Gives the screen at the bottom of a tab's stack. A bad index throws through at(), and a tab
    // that is no navigation controller gives null.
    std::shared_ptr<ViewController> rootOfTab(std::size_t index) const
    {
        auto nav = std::dynamic_pointer_cast<NavigationController>(shell->viewControllers().at(index));
        return nav ? nav->viewControllers().front() : nullptr;
    }
    // Finds a button by its tag rather than by its place in the list; null when no button has the
    // tag.
    std::shared_ptr<vq::TabBarButton> tabButton(long tag) const
    {
        for (const auto& button : shell->myTabBar()->tabBarButtons())
            if (button->tag() == tag)
                return button;
        return nullptr;
    }
    // Collects every lit button, so a comparison with a single tag also catches two tabs lit at
    // once or none.
    std::vector<long> selectedTags() const
    {
        std::vector<long> tags;
        for (const auto& button : shell->myTabBar()->tabBarButtons())
            if (button->isSelected())
                tags.push_back(button->tag());
        return tags;
    }
    void jump(long index)
    {
        // Delivery may need the loop to run, so callers can read the result only after the pump.
        vq::postTabJump(index);
        tester->pumpUntilIdle();
    }
    // A payload that is no tab jump notice, as a stray poster might hand over.
    void jumpWithRawPayload(std::any object)
    {
        NotificationCenter::defaultCenter().post(vq::kNotificationJumpToOtherVC, std::move(object));
        tester->pumpUntilIdle();
    }
    void openPublishMenu()
    {
        ASSERT_TRUE(tester->tap(shell->myTabBar()->plusTabBarButton()));
        tester->pumpUntilIdle();
    }
    // Gives null when nothing is presented, when what is presented is another kind of controller,
    // when its stack is empty, or when its first screen is not the publish page.
    std::shared_ptr<vq::PublishPlaceholderViewController> presentedPublishPage() const
    {
        auto stack = std::dynamic_pointer_cast<vq::MainNavigationViewController>(shell->presentedViewController());
        if (!stack || stack->viewControllers().empty())
            return nullptr;
        return std::dynamic_pointer_cast<vq::PublishPlaceholderViewController>(stack->viewControllers().front());
    }
    // Each picture is one point wider than the last (10, 11, 12 and so on). The factory holds the
    // library and hands out this same object, so a test can count what the shell saved into it.
    std::shared_ptr<PhotoLibrary> libraryWith(int photos)
    {
        auto library = std::make_shared<PhotoLibrary>();
        for (int i = 0; i < photos; ++i)
            EXPECT_TRUE(library->save(*Image::solid(Color(0, 0, 1, 1), {10.0 + i, 10})));
        TabBarViewController::setPhotoLibraryFactory([library] { return library; });
        return library;
    }
    // The argument is pasted in as raw JSON, so it must be a complete value: {"viewable":"0"}
    // becomes the value of "publish", and the three closing braces end the objects opened before
    // it.
    void setPublishRights(const std::string& publishFeature)
    {
        vq::RightManagement::sharedRightManagement().parseConfig(
            Json::parse(R"({"data":{"class_monments":{"publish":)" + publishFeature + "}}}"));
    }

    // The tester owns the window that shows the shell; TearDown releases it before the extra
    // handle below.
    std::unique_ptr<ScreenTester> tester;
    std::shared_ptr<TabBarViewController> shell;
};

}

TEST_F(TabShell, FourTabsInStacksWithTheClassCircleSelected)
{
    ASSERT_EQ(shell->viewControllers().size(), 4u);
    const char* names[] = {"FirstViewController", "MessageTableViewController", "DiscoverViewController",
                           "MineViewController"};
    const char* titles[] = {"班级圈", "通讯录", "发现", "我的"};
    // The loop ties four things to one index: the stack, its root screen, the button's tag and its
    // title.
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_TRUE(std::dynamic_pointer_cast<vq::MainNavigationViewController>(shell->viewControllers()[i]));
        EXPECT_EQ(rootOfTab(i)->className(), names[i]);
        EXPECT_EQ(tabButton(long(i))->currentTitle(), titles[i]);
    }
    EXPECT_EQ(shell->selectedIndex(), 0u);
    EXPECT_EQ(tester->topScreenName(), "FirstViewController");
    EXPECT_EQ(selectedTags(), std::vector<long>{0});
    // Tab 0 is selected and tab 1 is not, so this pair of lines covers both title colours.
    EXPECT_EQ(tabButton(0)->currentTitleColor(), *vq::colorWithHexString("#9cc09a"));
    EXPECT_EQ(tabButton(1)->currentTitleColor(), *vq::colorWithHexString("#999999"));
    // Only the custom bar's buttons are left on the platform's bar.
    EXPECT_TRUE(shell->tabBar()->itemButtons().empty());
    EXPECT_FALSE(shell->tabBar()->isTranslucent());
}

TEST_F(TabShell, RealScreensRegisteredFirstAreKept)
{
    auto& registry = ScreenRegistry::shared();
    // SetUp has already registered placeholders; without this they would come first and the check
    // would say nothing about keeping real screens.
    registry.clear();
    registry.registerStoryboard(vq::kScreenDiscover, [] { return vq::PlaceholderViewController::make("RealDiscover"); });
    vq::registerShellPlaceholders();
    // The shell from SetUp was built with the old registry, so a second one is needed to pick up
    // the new screen.
    auto other = TabBarViewController::make();
    EXPECT_EQ(std::dynamic_pointer_cast<NavigationController>(other->viewControllers()[2])
                  ->viewControllers().front()->className(),
              "RealDiscover");
    // Keeping one real screen must not stop the registration from filling the other keys.
    EXPECT_TRUE(registry.hasStoryboard(vq::kScreenPublish));
}

TEST_F(TabShell, TabsSitInTheOuterSlotsAroundTheRaisedPublishButton)
{
    tester->window().layoutIfNeeded();
    auto bar = shell->myTabBar();
    // The custom bar has to cover the platform's bar exactly, as the slot positions below are
    // measured inside it.
    ASSERT_EQ(bar->frame(), shell->tabBar()->bounds());
    const double slot = bar->bounds().width() / 5;
    // The width is cut into five slots and slot 2 is left to the publish button. With a bar 320
    // wide a slot is 64, so tags 0 to 3 start at 0, 64, 192 and 256.
    const int slots[] = {0, 1, 3, 4};
    for (long tag = 0; tag < 4; ++tag) {
        EXPECT_DOUBLE_EQ(tabButton(tag)->frame().x(), slot * slots[tag]) << tag;
        EXPECT_DOUBLE_EQ(tabButton(tag)->frame().width(), slot);
        EXPECT_DOUBLE_EQ(tabButton(tag)->frame().height(), bar->bounds().height());
    }
    auto plus = bar->plusTabBarButton();
    EXPECT_EQ(bar->subviews().front(), plus);
    EXPECT_EQ(plus->currentTitle(), "发布");
    EXPECT_DOUBLE_EQ(plus->center().x, bar->bounds().width() / 2);
    // The button sits 8.5 above the bar's middle; in a bar 49 high its centre is at 24.5 - 8.5 =
    // 16.
    EXPECT_DOUBLE_EQ(plus->center().y, bar->bounds().height() / 2 - 8.5);
}

TEST_F(TabShell, TappingTabsSwitchesAndOnlyARepeatedDiscoverTapReloads)
{
    auto discover = std::dynamic_pointer_cast<vq::PlaceholderViewController>(rootOfTab(2));
    ASSERT_TRUE(discover);
    ASSERT_TRUE(tester->tap(tabButton(1)));
    EXPECT_EQ(tester->topScreenName(), "MessageTableViewController");
    ASSERT_TRUE(tester->tap(tabButton(2)));
    EXPECT_EQ(tester->topScreenName(), "DiscoverViewController");
    // The first tap only switches to the tab; the reload needs a tap while it is already selected.
    EXPECT_EQ(discover->refreshCount(), 0);
    ASSERT_TRUE(tester->tap(tabButton(2)));
    EXPECT_EQ(discover->refreshCount(), 1);
    EXPECT_EQ(selectedTags(), std::vector<long>{2});

    // Leave the tab first, so that the jump is a real switch. The count must stay at 1, as
    // arriving by notification is no repeated tap.
    ASSERT_TRUE(tester->tap(tabButton(3)));
    jump(2);
    EXPECT_EQ(tester->topScreenName(), "DiscoverViewController");
    EXPECT_EQ(discover->refreshCount(), 1);
    EXPECT_EQ(shell->myTabBar()->currentSelectedButton(), tabButton(2));
}

TEST_F(TabShell, JumpNotificationSelectsTheTabAndIgnoresWhatIsNoTab)
{
    ASSERT_TRUE(tester->tap(tabButton(3)));
    jump(0);
    EXPECT_EQ(shell->selectedIndex(), 0u);
    EXPECT_EQ(tester->topScreenName(), "FirstViewController");
    EXPECT_EQ(selectedTags(), std::vector<long>{0});
    auto plus = shell->myTabBar()->plusTabBarButton();
    // The publish button is no tab, so a jump to tab 0 leaves its title in the unselected colour.
    EXPECT_EQ(plus->currentTitleColor(), *vq::colorWithHexString("#999999"));

    jump(3L);
    EXPECT_EQ(shell->selectedIndex(), 3u);
    // The selection is visible in three places: the controller's index, the lit buttons and the
    // button the bar remembers. A jump that is refused must leave all three alone.
    const auto staysOnTab3 = [&] {
        EXPECT_EQ(shell->selectedIndex(), 3u);
        EXPECT_EQ(selectedTags(), std::vector<long>{3});
        EXPECT_EQ(shell->myTabBar()->currentSelectedButton(), tabButton(3));
    };
    // With four tabs the valid numbers are 0 to 3, so -1 and 4 test the two edges and 99 a number
    // far outside.
    for (const long notTab : {-1L, 4L, 99L}) {
        SCOPED_TRACE(notTab);
        jump(notTab);
        staysOnTab3();
    }
    // Payloads of any other type are ignored too, a bare tab number included.
    const std::vector<std::any> wrongPayloads{std::any(), std::any(std::string("1")), std::any(1), std::any(1L),
                                              std::any(1.0), std::any(1.5)};
    for (std::size_t i = 0; i < wrongPayloads.size(); ++i) {
        // A std::any has no printable form, so the trace names the payload by its position in the
        // list.
        SCOPED_TRACE(i);
        jumpWithRawPayload(wrongPayloads[i]);
        staysOnTab3();
    }
}

// Whatever is added to the shell (a photo browser adds itself as a child), the platform's tab
// buttons, badge keys and all, stay out from under the custom bar.
TEST_F(TabShell, PlatformTabButtonsNeverComeBackUnderTheCustomBar)
{
    auto systemBar = shell->tabBar();
    ASSERT_TRUE(systemBar->itemButtons().empty());
    // This text is a key that hides a badge, so it must not turn up on screen as a badge's text.
    rootOfTab(0)->tabBarItem()->setBadgeValue(std::string("app_bage_hidden"));
    rootOfTab(3)->tabBarItem()->setBadgeValue(std::string("app_bage_hidden"));

    const std::vector<const char*> titles{"班级圈", "通讯录", "发现", "我的"};
    // The titles are on screen already through the custom bar, so the test compares how often each
    // one shows before and after, not whether it shows.
    std::vector<std::size_t> shownBefore;
    for (const char* title : titles)
        shownBefore.push_back(tester->findAll(title).size());

    auto visitor = vq::PlaceholderViewController::make("Visitor");
    shell->view()->addSubview(visitor->view());
    shell->addChild(visitor);
    tester->pumpUntilIdle();
    // Setting the same items again gives the platform's bar one more reason to build its buttons.
    systemBar->setItems(systemBar->items());
    EXPECT_TRUE(systemBar->itemButtons().empty());
    EXPECT_TRUE(tester->findAllOfType<TabBarItemButton>().empty());
    EXPECT_FALSE(tester->showsTextContaining("app_bage_hidden"));
    for (std::size_t i = 0; i < titles.size(); ++i)
        EXPECT_EQ(tester->findAll(titles[i]).size(), shownBefore[i]) << titles[i] << " shows once more";

    // Take the visitor out again before the next trigger, presenting and dismissing without
    // animation.
    visitor->view()->removeFromSuperview();
    visitor->removeFromParent();
    shell->present(vq::PlaceholderViewController::make("Modal"), false);
    shell->dismiss(false);  // the shell appears again
    EXPECT_TRUE(systemBar->itemButtons().empty());
    EXPECT_EQ(shell->myTabBar()->tabBarButtons().size(), 4u);
}

TEST_F(TabShell, BadgesFollowTheScreensTabItem)
{
    // Badge positions depend on the button's width, which is only there after layout.
    tester->window().layoutIfNeeded();
    auto item = rootOfTab(0)->tabBarItem();
    auto button = tabButton(0);
    auto badge = button->badgeButton();
    ASSERT_TRUE(badge);
    const double width = button->bounds().width();

    // An empty text is not the same as no badge: it shows a dot of 8 by 8. In a button 64 wide its
    // left edge is 64 - 8 - 20 = 36.
    item->setBadgeValue(std::string());
    EXPECT_FALSE(badge->isHidden());
    EXPECT_EQ(badge->frame(), Rect(width - 8 - 20, 5, 8, 8));

    // A count of 120 is shortened to "99+". The badge grows with its text, yet its right edge
    // stays 20 in from the button's right edge.
    item->setBadgeValue(std::string("120"));
    EXPECT_FALSE(badge->isHidden());
    EXPECT_EQ(badge->currentTitle(), "99+");
    EXPECT_DOUBLE_EQ(badge->frame().y(), 5);
    EXPECT_DOUBLE_EQ(badge->frame().x(), width - badge->frame().width() - 20);

    // Hiding by key must not stick: the next number has to bring the badge back, and clearing the
    // value hides it again.
    item->setBadgeValue(std::string("app_bage_hidden"));
    EXPECT_TRUE(badge->isHidden());
    item->setBadgeValue(std::string("3"));
    EXPECT_EQ(badge->currentTitle(), "3");
    item->setBadgeValue(std::nullopt);
    EXPECT_TRUE(badge->isHidden());

    // The stack's item is the screen's: a badge set through either shows.
    shell->viewControllers()[0]->tabBarItem()->setBadgeValue(std::string("5"));
    EXPECT_EQ(badge->currentTitle(), "5");
}

TEST_F(TabShell, PublishStrategyRunsInsteadOfTheMenu)
{
    // One row per rights setting: the JSON for the publish feature, whether an alert comes up, the
    // alert's buttons, and whether the menu opens.
    struct Case {
        std::string feature;
        bool alert;
        std::vector<std::string> buttons;
        bool menu;
    };
    // Plan "0" gives an alert with one button, and plan "2" with a redirect gives two. Plan "1"
    // gives neither alert nor menu, although it has a prompt. Without a strategy the menu opens,
    // even with "viewable" set to "0".
    const std::vector<Case> cases{
        {R"({"strategy":{"plan":"0","prompt":"开通会员后使用"}})", true, {"确定"}, false},
        {R"({"strategy":{"plan":"2","prompt":"开通会员后使用","redirect_to":"https://pay.example/vip"}})", true,
         {"取消", "确定"}, false},
        {R"({"strategy":{"plan":"1","prompt":"开通会员后使用"}})", false, {}, false},
        {R"({"viewable":"0"})", false, {}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.feature);
        setPublishRights(c.feature);
        openPublishMenu();
        // The alert is read once and kept, as the taps below close it.
        const auto alert = tester->alert();
        EXPECT_EQ(alert.has_value(), c.alert);
        if (alert) {
            EXPECT_EQ(alert->message, "开通会员后使用");
            EXPECT_EQ(alert->buttons, c.buttons);
            // Try cancel first and fall back to confirm, which is the only button in the plan "0"
            // row. The redirect row is thus closed without following its link.
            tester->tapAlertButton("取消") || tester->tapAlertButton("确定");
            tester->pumpUntilIdle();
        }
        EXPECT_EQ(tester->shows("拍照"), c.menu);
        EXPECT_EQ(tester->shows("相册"), c.menu);
        // An open menu would still be there for the next row, so it is closed here.
        if (c.menu) {
            tester->findType<PopMenu>()->dismiss();
            tester->pumpUntilIdle();
        }
        EXPECT_FALSE(shell->presentedViewController());
    }
}

TEST_F(TabShell, CameraRoadHandsExactlyOnePictureAndSavesIt)
{
    // The library starts empty, so the count of 1 further down can only come from the picture
    // taken.
    auto library = libraryWith(0);
    // No camera on this machine: the camera item does nothing.
    openPublishMenu();
    ASSERT_TRUE(tester->tap("拍照"));
    tester->pumpUntilIdle();
    EXPECT_FALSE(shell->presentedViewController());
    EXPECT_FALSE(tester->shows("相册"));

    auto picture = Image::solid(Color(1, 0, 0, 1), {40, 30});
    // The factory builds a new camera on every call. The fixture picture stands for the hardware:
    // with it the camera can be presented and has something to take.
    TabBarViewController::setCameraFactory([picture] {
        auto camera = CameraController::make();
        camera->setFixtureImage(picture);
        return camera;
    });
    openPublishMenu();
    ASSERT_TRUE(tester->tap("拍照"));
    tester->pumpUntilIdle();
    auto camera = std::dynamic_pointer_cast<CameraController>(shell->presentedViewController());
    ASSERT_TRUE(camera);
    ASSERT_TRUE(camera->takePicture());
    tester->pumpUntilIdle();

    auto page = presentedPublishPage();
    ASSERT_TRUE(page);
    EXPECT_EQ(tester->topScreenName(), "PublishActivityViewController");
    EXPECT_EQ(tester->navigationTitle(), "发布");
    // Both roads open the page with type 1, but only the album road passes the shell along as the
    // current root.
    EXPECT_EQ(page->classNewsType(), 1);
    EXPECT_FALSE(page->currentRootViewController());
    ASSERT_EQ(page->media().size(), 1u);
    // This compares pointers: the page gets the very picture the camera took. It carries no asset,
    // although the picture was also saved to the library.
    EXPECT_EQ(page->media()[0].image, picture);
    EXPECT_FALSE(page->media()[0].asset);
    EXPECT_EQ(library->assets().size(), 1u);
    EXPECT_TRUE(tester->shows("1 张照片"));

    // A picture reported while the camera says it is unavailable only empties the list.
    page->dismiss(false);
    auto gone = CameraController::make();
    // Calling the delegate method directly reaches a case that the menu cannot, since the menu
    // opens no camera that is unavailable.
    shell->imagePickerControllerDidFinishPickingMedia(*gone, picture);
    tester->pumpUntilIdle();
    EXPECT_TRUE(shell->photoImags().empty());
    EXPECT_FALSE(shell->presentedViewController());
    // Still one photo, so the refused picture was not saved either.
    EXPECT_EQ(library->assets().size(), 1u);
}

TEST_F(TabShell, CameraCancelClosesTheCamera)
{
    TabBarViewController::setCameraFactory([] {
        auto camera = CameraController::make();
        camera->setFixtureImage(Image::solid(Color(1, 0, 0, 1), {4, 4}));
        return camera;
    });
    openPublishMenu();
    ASSERT_TRUE(tester->tap("拍照"));
    auto camera = std::dynamic_pointer_cast<CameraController>(shell->presentedViewController());
    ASSERT_TRUE(camera);
    // Cancelling goes through the camera itself, so the shell has to react to the report and close
    // it.
    camera->cancel();
    tester->pumpUntilIdle();
    EXPECT_FALSE(shell->presentedViewController());
    EXPECT_TRUE(shell->photoImags().empty());
}

TEST_F(TabShell, AlbumRoadTakesAtMostNinePhotosAndStartsEmptyEachTime)
{
    // Twelve photos leave some over once nine are picked, and let the second round use ones not
    // picked before.
    auto library = libraryWith(12);
    openPublishMenu();
    ASSERT_TRUE(tester->tap("相册"));
    tester->pumpUntilIdle();
    auto stack = std::dynamic_pointer_cast<NavigationController>(shell->presentedViewController());
    ASSERT_TRUE(stack);
    auto picker = std::dynamic_pointer_cast<PhotoPickerController>(stack->viewControllers().front());
    ASSERT_TRUE(picker);
    ASSERT_EQ(picker->assets().size(), 12u);
    int refused = 0;
    picker->onMaximumReached = [&](int maximum) { refused = maximum; };
    // Items 0 to 8 fill the nine places; the tenth toggle, item 9, is refused and the callback
    // gets the limit, 9.
    for (int item = 0; item < 10; ++item)
        picker->toggleItem(item);
    EXPECT_EQ(refused, 9);
    ASSERT_TRUE(tester->tap("完成"));
    tester->pumpUntilIdle();

    auto page = presentedPublishPage();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->classNewsType(), 1);
    EXPECT_EQ(page->currentRootViewController(), shell);
    EXPECT_EQ(tester->navigationTitle(), "发布");
    ASSERT_EQ(page->media().size(), 9u);
    // The photos must arrive in the order they were picked. The local handle keeps the closed
    // picker alive for this comparison.
    for (std::size_t i = 0; i < 9; ++i) {
        ASSERT_TRUE(page->media()[i].asset);
        EXPECT_EQ(page->media()[i].asset->id, picker->assets()[i].id);
    }
    // The page has to go before the menu can present a second picker from the same shell.
    page->dismiss(false);

    openPublishMenu();
    ASSERT_TRUE(tester->tap("相册"));
    stack = std::dynamic_pointer_cast<NavigationController>(shell->presentedViewController());
    ASSERT_TRUE(stack);
    picker = std::dynamic_pointer_cast<PhotoPickerController>(stack->viewControllers().front());
    // Two photos are picked and one of them then loses its file, so only item 11 may reach the
    // page. A list kept from the first round would give 10 pictures instead of 1.
    picker->toggleItem(11);
    picker->toggleItem(10);
    // A photo deleted while the picker is open is left out.
    std::filesystem::remove(library->albumPath() / picker->assets()[10].fileName);
    picker->done();
    tester->pumpUntilIdle();
    page = presentedPublishPage();
    ASSERT_TRUE(page);
    ASSERT_EQ(page->media().size(), 1u);
    EXPECT_EQ(page->media()[0].asset->id, picker->assets()[11].id);
    EXPECT_EQ(shell->photoImags().size(), 1u);
}

TEST_F(TabShell, AlbumCancelPresentsNothing)
{
    // The returned pointer can be dropped, because the factory keeps the library alive.
    libraryWith(2);
    openPublishMenu();
    ASSERT_TRUE(tester->tap("相册"));
    // Make sure the picker was really open, otherwise the check after the cancel would pass
    // without testing anything.
    ASSERT_TRUE(shell->presentedViewController());
    ASSERT_TRUE(tester->tap("取消"));
    tester->pumpUntilIdle();
    EXPECT_FALSE(shell->presentedViewController());
    EXPECT_EQ(tester->topScreenName(), "FirstViewController");
}

TEST_F(TabShell, HiddenBarNotificationIsNotListenedTo)
{
    // The post carries the very text that hides the bar in the direct call below, so a bar that
    // stays visible shows that nobody listens.
    NotificationCenter::defaultCenter().post(vq::kNotificationTabBarHidden, std::string("KEYTABBARHIDDEN"));
    EXPECT_FALSE(shell->myTabBar()->isHidden());
    // Called directly, the text hides the bar and anything else shows it.
    shell->hidenTabbar({vq::kNotificationTabBarHidden, std::string("KEYTABBARHIDDEN"), {}});
    EXPECT_TRUE(shell->myTabBar()->isHidden());
    // A payload that is not text counts as a request to show the bar; it must not throw on the
    // wrong type.
    shell->hidenTabbar({vq::kNotificationTabBarHidden, 1, {}});
    EXPECT_FALSE(shell->myTabBar()->isHidden());
}
