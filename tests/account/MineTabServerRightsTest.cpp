// The mine tab under the rights the stand-in server hands each of its accounts: the demo parent
// reaches every screen by taps; the membership account meets the membership plan and its page.
#include "core/config/RightManagement.h"
#include "core/net/CommonBusiness.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/NavigationController.h"
#include "shell/ShellSteps.h"
#include "tests/account/MineTabFixture.h"
#include "tests/support/BrowserDisplay.h"
#include "tests/support/PageFingers.h"
#include "kit/ServiseViewController.h"

using platform::Json;

namespace {

class MineTabServerRights : public vqtest::MineTabTest {
protected:
    void SetUp() override
    {
        MineTabTest::SetUp();
        // The membership page opens in the browser engine.
        ASSERT_TRUE(vqtest::useBrowserDisplay());
        vq::installShellSteps();
    }

    void fetchRights()
    {
        bool done = false;
        vq::CommonBusiness::getRMConfigFromServer([&](vq::RightManagement&) { done = true; },
            [&](const std::optional<std::string>&) { done = true; });
        ASSERT_TRUE(loop().runUntil([&] { return done; }));
    }

    // A finger taps the entry, pushing the grid up first while the entry lies below its end.
    bool tapEntryByFinger(const std::string& title)
    {
        const auto& grid = mine->collectinView();
        for (int swipes = 0; swipes < 4; ++swipes) {
            const auto entry = tester->find(title);
            const auto shownPart = grid->convertRect(grid->bounds(), nullptr);
            if (entry && entry->convertRect(entry->bounds(), nullptr).maxY() <= shownPart.maxY()) {
                if (!tester->tap(entry))
                    return false;
                tester->pumpUntilIdle();
                settle();
                return true;
            }
            tester->swipe(grid, platform::testing::ScreenTester::Direction::Up, 300);
            tester->pumpUntilIdle();
            settle();
        }
        return false;
    }
};

}

TEST_F(MineTabServerRights, TheDemoParentReachesEveryScreenByTaps)
{
    // The fixture signs in as the demo parent (10001).
    fetchRights();
    open();
    EXPECT_EQ(titles(), (std::vector<std::string>{"考勤", "家庭活动", "行为记录", "智能实验室", "视频监控", "成长档案",
                            "园长信箱", "健康", "收藏", "会员业务", "安全校车"}));
    const std::vector<std::pair<std::string, std::string>> screens{{"考勤", "CaleadarViewController"},
        {"家庭活动", "FamilyActiveTableViewController"}, {"行为记录", "HomeContactViewController"},
        {"智能实验室", "EquipmentBrandHomeViewController"}, {"视频监控", "VideoControlListTableViewController"},
        {"成长档案", "ChildPageViewController"}, {"园长信箱", "PostListViewController"}, {"健康", "TemperatureController"},
        {"收藏", "CollectionViewController"}, {"会员业务", "MemberBusinessViewController"},
        {"安全校车", "SafetySbusViewController"}};
    for (const auto& [title, screen] : screens) {
        open();
        ASSERT_TRUE(tapEntryByFinger(title)) << title;
        EXPECT_FALSE(tester->alert()) << title;
        EXPECT_EQ(tester->topScreenName(), screen) << title;
    }
    // The smart lab's device list shows bands and opens them without a plan.
    const auto tree = vq::RightManagement::sharedRightManagement().moduleControl();
    ASSERT_TRUE(tree && tree->mine && tree->mine->smart_lab_wearable_device);
    EXPECT_FALSE(vq::isFeatureHidden(tree->mine->smart_lab_wearable_device));
    EXPECT_FALSE(tree->mine->smart_lab_wearable_device->strategy);
}

TEST_F(MineTabServerRights, TheMembershipAccountMeetsThePlanAndItsPageOpens)
{
    signIn("member-token", "10003", Json::array({child("20004", "陈小乐", "30001")}));
    fetchRights();
    open();
    const auto shown = titles();
    EXPECT_EQ(std::count(shown.begin(), shown.end(), "健康"), 0);
    ASSERT_TRUE(tapEntryByFinger("视频监控"));
    const auto alert = tester->alert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message, "开通会员后可观看视频");
    ASSERT_TRUE(tester->tapAlertButton("确定"));
    tester->pumpUntilIdle();
    settle();
    const auto navigation = std::dynamic_pointer_cast<platform::ui::NavigationController>(
        tester->window().topPresentedViewController());
    ASSERT_TRUE(navigation);
    const auto page = std::dynamic_pointer_cast<vq::ServiseViewController>(navigation->topViewController());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->urlString(), stub().url("/pages/demo.html"));
    ASSERT_TRUE(loop().runUntil([&] { return !page->webView()->isLoading() && !page->webView()->pageTitle().empty(); }))
        << "the demonstration page did not load";
    EXPECT_EQ(page->webView()->pageTitle(), "会员演示");
    EXPECT_TRUE(page->errorView()->isHidden());
    // A plain page screen answers no order: the page asks for none, and says where membership is taken.
    EXPECT_EQ(platform::testing::pageAnswer(*page->webView(), "document.getElementById('order') ? 'order' : 'none'"), "none");
    EXPECT_NE(vqtest::textOnPage(*page->webView(), "#where").find("会员业务"), std::string::npos);
}
