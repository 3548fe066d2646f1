/*
 * Opens the tab's grid of entries through the shared fixture and checks how rights, stored
 * messages, the current child and the screen size shape it. A test puts its rights in place with
 * setRights(), then calls open() and reads titles(), dotShown(), badge() or the screen on top.
 * Changes made after open() reach the live screen through viewWillAppear() or a posted
 * notification. After a tap that pushes a screen, tapBack() and settle() bring the grid back
 * before the next tap.
 */
#include "core/Keys.h"
#include "core/store/StoreKeys.h"
#include "core/store/XGRKTBTool.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/AlertController.h"
#include "tests/account/MineTabFixture.h"

using platform::Json;

namespace {

// The full grid in its order. Expected lists are cut from it or written out, so a new entry also
// changes the written-out list and the count of 11 below.
const std::vector<std::string> kAllEntries{"考勤", "家庭活动", "行为记录", "智能实验室", "视频监控", "成长档案", "园长信箱",
    "健康", "收藏", "会员业务", "安全校车"};

class MineTab : public vqtest::MineTabTest {};

}

TEST_F(MineTab, WithoutRightsEveryEntryShowsInItsOrder)
{
    open();
    EXPECT_EQ(titles(), kAllEntries);
    for (std::size_t i = 0; i < mine->mineList().size(); ++i)
        EXPECT_EQ(mine->mineList()[i].moduleIndex, i);
    EXPECT_EQ(mine->collectinView()->numberOfItemsInSection(0), 11);
}

TEST_F(MineTab, TheRightsFilterRemovesHiddenEntriesAndKeepsTheOrder)
{
    struct Case {
        Json mine;
        std::vector<std::string> expected;
    };
    std::vector<std::string> withoutVideoAndMember = kAllEntries;
    std::erase(withoutVideoAndMember, "视频监控");
    std::erase(withoutVideoAndMember, "会员业务");
    // A viewable of "0" hides an entry, while an empty string or an object without the key leaves
    // it in. The first row drops two of eleven and leaves nine; the last hides five and leaves
    // six.
    const std::vector<Case> cases{
        {Json{{"video_monitor", {{"viewable", "0"}}}, {"member_business", {{"viewable", "0"}}}}, withoutVideoAndMember},
        {Json{{"video_monitor", {{"viewable", ""}}}, {"temperature", Json::object()}}, kAllEntries},
        // The attendance entry is checked on tap only; the two rightless entries never go.
        {Json{{"attendance", {{"viewable", "0"}}}, {"home_activity_reply", {{"viewable", "0"}}}}, kAllEntries},
        {Json{{"behavior_records_view", {{"viewable", "0"}}}, {"principal_mailbox", {{"viewable", "0"}}},
             {"collection", {{"viewable", "0"}}}, {"temperature", {{"viewable", "0"}}}, {"safe_car", {{"viewable", "0"}}}},
            {"考勤", "家庭活动", "智能实验室", "视频监控", "成长档案", "会员业务"}},
    };
    for (const auto& c : cases) {
        setRights(c.mine);
        open();
        EXPECT_EQ(titles(), c.expected) << c.mine.dump();
        EXPECT_EQ(mine->collectinView()->numberOfItemsInSection(0), int(c.expected.size()));
    }
}

TEST_F(MineTab, AHiddenEntryStaysGoneWhileTheScreenLives)
{
    setRights(Json{{"collection", {{"viewable", "0"}}}});
    open();
    setRights(Json{{"collection", {{"viewable", "1"}}}});
    // Appearing again is where a live screen could pick up the changed right; the entry has to
    // stay out although its right now says "1".
    mine->viewWillAppear(false);
    const auto shown = titles();
    EXPECT_EQ(std::count(shown.begin(), shown.end(), "收藏"), 0);
    open();
    EXPECT_EQ(titles(), kAllEntries) << "a new screen starts from the full list";
}

TEST_F(MineTab, TapsFollowTheEntrysIdentityNotItsPosition)
{
    // Hiding 行为记录 and 视频监控 moves 成长档案 from position 5 to 3, where 智能实验室 stands in the full list. A
    // tap resolved by position would open the wrong screen.
    setRights(Json{{"video_monitor", {{"viewable", "0"}}}, {"behavior_records_view", {{"viewable", "0"}}}});
    open();
    ASSERT_TRUE(tapEntry("成长档案"));
    EXPECT_EQ(tester->topScreenName(), "ChildPageViewController");
    EXPECT_EQ(tester->topController()->title(), "成长档案");
    tester->tapBack();
    settle();
    ASSERT_TRUE(tapEntry("智能实验室"));
    EXPECT_EQ(tester->topScreenName(), "EquipmentBrandHomeViewController");
    tester->tapBack();
    settle();
    ASSERT_TRUE(tapEntry("家庭活动"));
    EXPECT_EQ(tester->topScreenName(), "FamilyActiveTableViewController");
    tester->tapBack();
    settle();
    ASSERT_TRUE(tapEntry("安全校车"));
    EXPECT_EQ(tester->topScreenName(), "SafetySbusViewController");
    EXPECT_EQ(tester->topController()->title(), "安全校车");
    tester->tapBack();
    settle();
    ASSERT_TRUE(tapEntry("会员业务"));
    EXPECT_EQ(tester->topScreenName(), "MemberBusinessViewController");
}

TEST_F(MineTab, EveryGuardedEntryOpensItsScreenByName)
{
    // No rights are set, so the check behind each tap must let it through. The other five entries
    // are tapped in the test above.
    const std::vector<std::pair<std::string, std::string>> opened{{"考勤", "CaleadarViewController"},
        {"行为记录", "HomeContactViewController"}, {"视频监控", "VideoControlListTableViewController"},
        {"园长信箱", "PostListViewController"}, {"健康", "TemperatureController"}, {"收藏", "CollectionViewController"}};
    open();
    for (const auto& [title, screen] : opened) {
        ASSERT_TRUE(tapEntry(title)) << title;
        EXPECT_EQ(tester->topScreenName(), screen) << title;
        tester->tapBack();
        settle();
    }
}

TEST_F(MineTab, AStrategyShowsItsAlertInsteadOfOpening)
{
    // A viewable of "1" keeps these entries in the grid, so the strategy decides the tap: plan "2"
    // offers 取消 and 确定, plan "0" just 确定, and plan "5" neither alerts nor opens a screen.
    setRights(Json{{"video_monitor", {{"viewable", "1"}, {"strategy", {{"plan", "2"}, {"prompt", "开通会员后可观看视频"}, {"redirect_to", "http://127.0.0.1/pay"}}}}},
        {"collection", {{"viewable", "1"}, {"strategy", {{"plan", "0"}, {"prompt", "暂未开通"}}}}},
        {"temperature", {{"viewable", "1"}, {"strategy", {{"plan", "5"}}}}}});
    open();
    ASSERT_TRUE(tapEntry("视频监控"));
    auto alert = tester->alert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message, "开通会员后可观看视频");
    EXPECT_EQ(alert->buttons, (std::vector<std::string>{"取消", "确定"}));
    // The alert has to be closed before the next tap, or tester->alert() could still report the
    // old one.
    ASSERT_TRUE(tester->tapAlertButton("取消"));
    settle();
    ASSERT_TRUE(tapEntry("收藏"));
    alert = tester->alert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->buttons, (std::vector<std::string>{"确定"}));
    ASSERT_TRUE(tester->tapAlertButton("确定"));
    settle();
    ASSERT_TRUE(tapEntry("健康"));
    EXPECT_FALSE(tester->alert());
    EXPECT_EQ(tester->topScreenName(), "MineViewController") << "another plan does nothing";
}

TEST_F(MineTab, RedDotsAndTheTabBadgeFollowTheStoredMessages)
{
    open();
    // The badge reads "app_bage_hidden" while nothing is lit and an empty string once a message
    // counts, so empty is the lit state.
    EXPECT_EQ(badge(), "app_bage_hidden");
    storeMessage("4", "2", "m1");
    platform::NotificationCenter::defaultCenter().post(vq::kNotificationForegroundRefreshUI);
    EXPECT_EQ(badge(), "app_bage_hidden") << "service 4 operate 2 lights nothing";
    storeMessage("7", "3", "m2");
    platform::NotificationCenter::defaultCenter().post(vq::kNotificationForegroundRefreshUI);
    EXPECT_EQ(badge(), "");
    EXPECT_TRUE(dotShown("安全校车"));
    storeMessage("4", "1", "m3");
    storeMessage("3", "2", "m4");
    storeMessage("5", "1", "m5");
    platform::NotificationCenter::defaultCenter().post(vq::kNotificationForegroundRefreshUI);
    for (const char* title : {"家庭活动", "行为记录", "成长档案", "安全校车"})
        EXPECT_TRUE(dotShown(title)) << title;
    for (const char* title : {"考勤", "智能实验室", "视频监控", "园长信箱", "健康", "收藏", "会员业务"})
        EXPECT_FALSE(dotShown(title)) << title;

    // The notice has to remove the stored messages of service 7 along with the dot; rows left
    // behind could light it again at the next refresh.
    platform::NotificationCenter::defaultCenter().post(vq::kNotificationSafebusNotice);
    EXPECT_FALSE(dotShown("安全校车"));
    EXPECT_TRUE(vq::DBBusinessUtil::getGeTuiInfoByServiceType("7", std::nullopt).empty());

    ASSERT_TRUE(tapEntry("成长档案"));
    tester->tapBack();
    settle();
    EXPECT_FALSE(dotShown("成长档案")) << "the archive page deleted its messages";
}

TEST_F(MineTab, TheBadgeFollowsMessagesBeforeTheTabWasEverShown)
{
    // open() isn't called, so make() alone must be enough for the controller to react to the
    // notification.
    auto unseen = vq::MineViewController::make();
    storeMessage("5", "1", "m1");
    platform::NotificationCenter::defaultCenter().post(vq::kNotificationForegroundRefreshUI);
    EXPECT_EQ(unseen->tabBarItem()->badgeValue(), "");
}

TEST_F(MineTab, TheHeaderShowsTheChildAndAGraduatingClass)
{
    open();
    EXPECT_EQ(mine->nameLabel()->text(), "李小明");
    EXPECT_EQ(mine->classNameLabel()->text(), "");
    auto& session = vq::ParentInfoCenter::sharedParentInfoCenter();
    // A copy is changed and handed back through updateCurrentChildInfo(), and viewWillAppear()
    // then brings it into the header. Status "2" is what adds 毕业班 to the class name.
    auto child = *session.currentChildInfo();
    child.class_name = "大二班";
    child.status = "2";
    session.updateCurrentChildInfo(child);
    mine->viewWillAppear(false);
    EXPECT_EQ(mine->classNameLabel()->text(), "大二班毕业班");
    EXPECT_TRUE(mine->iconView()->image()) << "the name tile stands in for the avatar";
}

TEST_F(MineTab, SizesFollowTheScreenAndAStoredVideoDevice)
{
    open();
    EXPECT_DOUBLE_EQ(mine->topviewConstraintH(), 240);
    // At a height of 667 the item gets a third of what 240 and 49 leave: 378 / 3 = 126. The stored
    // device of type 2 then takes off 5, giving 121.
    EXPECT_DOUBLE_EQ(mine->itemHeight(), (667.0 - 240 - 49) / 3);
    vq::XGRKTBTool::sharedRKTBManager().insertDBwithId("d1", "2", "1", Json{{"_id", "d1"}, {"type", "2"}}, vq::kTableEquipment);
    open();
    EXPECT_DOUBLE_EQ(mine->itemHeight(), (667.0 - 240 - 49) / 3 - 5);
    // The device is still stored here, so the plain (568 - 190 - 49) / 3, about 109.67, shows that
    // its 5 points don't apply at this height.
    platform::Screen::main().setSize({320, 568});
    open();
    EXPECT_DOUBLE_EQ(mine->topviewConstraintH(), 190);
    EXPECT_DOUBLE_EQ(mine->itemHeight(), (568.0 - 190 - 49) / 3) << "the device counts on 667 and 736 only";
}

TEST_F(MineTab, TheSettingsButtonOpensTheSettings)
{
    open();
    ASSERT_TRUE(tester->tap("设置"));
    settle();
    EXPECT_EQ(tester->topScreenName(), "SettingTableViewController");
}
