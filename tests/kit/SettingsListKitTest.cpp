/*
 * Checks the settings list from one stored value up to a whole screen in a window. Label texts and
 * switch states live in the user defaults under the item's title, so items with the same title
 * share one value. A cell takes its accessory from the item it is given, and groups of items
 * become the sections of a table controller. The later tests put that controller into a navigation
 * controller and a visible window, since pushes, banners and sliding bars need them. Timed tests
 * move the fixture's clock by hand and run its loop where a follow-up step has to start.
 */
#include "kit/BaseTableViewController.h"
#include "kit/CommonArrowItem.h"
#include "kit/CommonCell.h"
#include "kit/CommonCheckItem.h"
#include "kit/CommonLabelItem.h"
#include "kit/CommonSwitchItem.h"

#include "core/util/Helpers.h"
#include "tests/support/SandboxFixture.h"

#include "platform/foundation/UserDefaults.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

using vq::CommonItem;

namespace {

class SettingsListKit : public vqtest::SandboxTest {};

TEST_F(SettingsListKit, LabelTextsAreStoredAndReadBackUnderTheirTitles)
{
    auto nickname = vq::CommonLabelItem::itemWithTitle("昵称", std::nullopt, "小明");
    auto city = vq::CommonLabelItem::itemWithTitle("城市", "icon_city", "杭州");
    EXPECT_EQ(vq::userDefaultForKey("昵称")->asText(), "小明");
    EXPECT_EQ(city->icon(), "icon_city");

    // This item is made without a text, so what it returns can only come from the defaults, where
    // the first item stored it.
    auto sameTitle = CommonItem::itemWithTitle<vq::CommonLabelItem>("昵称");
    EXPECT_EQ(sameTitle->text(), "小明") << "items with one title share one text";
    sameTitle->setText("大明");
    EXPECT_EQ(CommonItem::itemWithTitle<vq::CommonLabelItem>("昵称")->text(), "大明");

    // The title is the storage key, so renaming an item switches it to another entry: first to the
    // text stored for the city item, then to a key that was never written, which reads as no text.
    nickname->setTitle("城市");
    EXPECT_EQ(nickname->text(), "杭州") << "a new title loads the text stored under it";
    nickname->setTitle("没存过");
    EXPECT_EQ(nickname->text(), std::nullopt);

    // The shared defaults object is dropped here, so the next read has to come from what was
    // persisted and not from what the old object held in memory.
    platform::UserDefaults::resetStandardUserDefaults();
    EXPECT_EQ(CommonItem::itemWithTitle<vq::CommonLabelItem>("城市")->text(), "杭州") << "texts survive a restart";

    // Clearing goes through the shared key, so the entry vanishes for every item with this title;
    // a lookup then gives an empty result rather than an empty string.
    sameTitle->setText(std::nullopt);
    EXPECT_FALSE(vq::userDefaultForKey("昵称")) << "no text removes the stored one";
}

TEST_F(SettingsListKit, LabelTextsIgnoreOtherStoredValuesAndItemsWithoutTitle)
{
    // A flag and a text can meet under one title because both kinds of item use the title as the
    // key. The label must read a stored value of another type as no text.
    vq::saveUserDefault(platform::Value(true), "推送");
    EXPECT_EQ(CommonItem::itemWithTitle<vq::CommonLabelItem>("推送")->text(), std::nullopt) << "a switch flag is no text";

    auto untitled = vq::CommonLabelItem::itemWithTitle(std::nullopt, std::nullopt, "无处存放");
    EXPECT_EQ(untitled->text(), "无处存放");
    // The only entry is the flag saved above: the untitled item keeps its text in the object and
    // writes nothing, as it has no key.
    EXPECT_TRUE(platform::UserDefaults::standardUserDefaults().dictionaryRepresentation().size() == 1u);
}

// Builds a laid-out cell for one item. The frame is set before the layout pass because accessory
// positions are derived from the 320-point width.
std::shared_ptr<vq::CommonCell> cellFor(std::shared_ptr<CommonItem> item)
{
    auto cell = std::make_shared<vq::CommonCell>();
    cell->setFrame({0, 0, 320, 44});
    cell->setItem(std::move(item));
    cell->layoutIfNeeded();
    return cell;
}

TEST_F(SettingsListKit, TheItemKindChoosesTheAccessory)
{
    // Saved before the items exist, so both switch items titled 声音 find a stored flag. One also
    // gets a badge, which leaves the badge as the only difference between the first row of the
    // table below and the switch row.
    vq::saveUserDefault(platform::Value(true), "声音");
    auto badged = CommonItem::itemWithTitle<vq::CommonSwitchItem>("声音");
    badged->setBadgeValue("3");
    auto label = vq::CommonLabelItem::itemWithTitle("版本", std::nullopt, "1.2.0");
    auto shown = CommonItem::itemWithTitle<vq::CommonCheckItem>("选中");
    shown->setShow(true);

    struct Case {
        const char* name;
        std::shared_ptr<CommonItem> item;
        // Fetches the expected accessory from the cell under test, so the comparison is by
        // identity and not just by type. The lambdas capture nothing, which lets them convert to
        // this function pointer, and they spell out the return type because each one returns a
        // different view class.
        std::shared_ptr<platform::ui::View> (*accessory)(vq::CommonCell&);
        platform::ui::TableViewCell::SelectionStyle selection;
    };
    using Style = platform::ui::TableViewCell::SelectionStyle;
    // Only the plain switch row turns selection off. The badged switch keeps the default style, so
    // the style follows the accessory that is shown and not the class of the item. A check that is
    // not shown leaves the accessory empty.
    const Case cases[] = {
        {"badge wins over the switch", badged, [](vq::CommonCell& c) -> std::shared_ptr<platform::ui::View> { return c.rightBadge(); }, Style::Default},
        {"plain item", CommonItem::itemWithTitle("关于"), [](vq::CommonCell& c) -> std::shared_ptr<platform::ui::View> { return c.rightArrow(); }, Style::Default},
        {"arrow item", vq::CommonArrowItem::itemWithTitle("帮助", std::nullopt, std::nullopt), [](vq::CommonCell& c) -> std::shared_ptr<platform::ui::View> { return c.rightArrow(); }, Style::Default},
        {"switch item", CommonItem::itemWithTitle<vq::CommonSwitchItem>("声音"), [](vq::CommonCell& c) -> std::shared_ptr<platform::ui::View> { return c.rightSwitch(); }, Style::None},
        {"label item", label, [](vq::CommonCell& c) -> std::shared_ptr<platform::ui::View> { return c.rightLabel(); }, Style::Default},
        {"shown check", shown, [](vq::CommonCell& c) -> std::shared_ptr<platform::ui::View> { return c.rightCheck(); }, Style::Default},
        {"hidden check", CommonItem::itemWithTitle<vq::CommonCheckItem>("未选"), [](vq::CommonCell&) -> std::shared_ptr<platform::ui::View> { return nullptr; }, Style::Default},
    };
    for (const auto& c : cases) {
        auto cell = cellFor(c.item);
        EXPECT_EQ(cell->accessoryView(), c.accessory(*cell)) << c.name;
        EXPECT_EQ(cell->selectionStyle(), c.selection) << c.name;
        EXPECT_EQ(cell->textLabel()->text(), c.item->title().value_or("")) << c.name;
    }

    auto badgeCell = cellFor(badged);
    EXPECT_EQ(badgeCell->rightBadge()->badgeValue(), "3");
    auto labelCell = cellFor(label);
    EXPECT_EQ(labelCell->rightLabel()->text(), "1.2.0");
    EXPECT_EQ(labelCell->rightLabel()->textColor(), platform::Color::rgb(1, 0, 0));
    // The label ends 15 points before the right edge of the 320-point cell, at 305, whatever the
    // width of its text.
    EXPECT_EQ(labelCell->rightLabel()->frame().maxX(), 320 - 15);
}

TEST_F(SettingsListKit, SwitchStateLivesUnderTheTitle)
{
    auto item = CommonItem::itemWithTitle<vq::CommonSwitchItem>("免打扰");
    auto cell = cellFor(item);
    EXPECT_FALSE(cell->rightSwitch()->isOn());
    // The event is sent once with the switch off and once with it on. The stored flag is read
    // after the second, so it must match the state at that moment.
    cell->rightSwitch()->sendActions(platform::ui::Control::TouchUpInside);
    cell->rightSwitch()->setOn(true);
    cell->rightSwitch()->sendActions(platform::ui::Control::TouchUpInside);
    EXPECT_TRUE(vq::userDefaultForKey("免打扰")->asBool());

    platform::UserDefaults::resetStandardUserDefaults();
    // A new item and a new cell after the reset: the state can reach this switch only through the
    // stored flag.
    EXPECT_TRUE(cellFor(CommonItem::itemWithTitle<vq::CommonSwitchItem>("免打扰"))->rightSwitch()->isOn());
}

TEST_F(SettingsListKit, ReusedCellDropsTheIconOfItsLastRow)
{
    auto cell = cellFor(CommonItem::itemWithTitle("头像", "avatar"));
    EXPECT_TRUE(cell->iconView()->image());
    EXPECT_TRUE(cell->imageView()->isHidden()) << "the round view shows the icon";
    // The same cell gets a second item, as happens when a table reuses it. An item without an icon
    // has to clear the old image actively, otherwise the previous row's picture would stay.
    cell->setItem(CommonItem::itemWithTitle("没有图标"));
    cell->layoutIfNeeded();
    EXPECT_FALSE(cell->iconView()->image());
}

TEST_F(SettingsListKit, CheckGroupMarksTheSelectedIndex)
{
    // The rows run in order on one group and each starts from the state the row before left, so
    // they can't be reordered freely. For three items, 0 to 2 select, 3 (the count itself) clears
    // all marks, and -1 or 4 leave the marks alone: after 0 is selected, 4 still shows the first
    // item.
    const struct {
        long index;
        std::vector<bool> shows;
    } cases[] = {
        {1, {false, true, false}},
        {-1, {false, true, false}},   // kept as it was
        {3, {false, false, false}},   // the count clears all
        {0, {true, false, false}},
        {4, {true, false, false}},    // beyond the count: nothing changes
    };
    auto group = std::make_shared<vq::CommonCheckGroup>();
    std::vector<std::shared_ptr<vq::CommonCheckItem>> checks;
    for (const char* title : {"小", "中", "大"})
        checks.push_back(CommonItem::itemWithTitle<vq::CommonCheckItem>(title));
    group->setItems({checks.begin(), checks.end()});
    for (const auto& c : cases) {
        group->setCurrentSelectedIndex(c.index);
        for (std::size_t i = 0; i < checks.size(); ++i)
            EXPECT_EQ(checks[i]->isShow(), c.shows[i]) << "index " << c.index << " item " << i;
    }
    // The index belongs to the group and outlives its items: 2 is chosen while the old items are
    // in place, and the third of the new ones is shown without another call.
    group->setCurrentSelectedIndex(2);
    auto fresh = CommonItem::itemWithTitle<vq::CommonCheckItem>("新");
    group->setItems({CommonItem::itemWithTitle<vq::CommonCheckItem>("甲"), CommonItem::itemWithTitle<vq::CommonCheckItem>("乙"), fresh});
    EXPECT_TRUE(fresh->isShow()) << "new items get the kept index";
}

// Counts the calls of the refresh hook, so the test can tell that a refresh reached the subclass
// exactly once.
class SettingsScreen : public vq::BaseTableViewController {
public:
    void refreshMessage() override { ++refreshes; }
    int refreshes = 0;
};

TEST_F(SettingsListKit, TableShowsGroupsAndATapPushesAndRuns)
{
    auto screen = std::make_shared<SettingsScreen>();
    auto single = screen->addSingleCommonGroup();
    EXPECT_EQ(screen->groups().size(), 1u) << "on an empty table it just adds";
    // The second call returns a different group while the count stays at 1, so it replaces rather
    // than appends. From here on the group is fetched by section, as the first pointer no longer
    // stands for what the table shows.
    EXPECT_NE(screen->addSingleCommonGroup(), single);
    EXPECT_EQ(screen->groups().size(), 1u);

    auto general = screen->groupWithSection(0);
    general->setHeaderTitle("通用");
    int runs = 0;
    // The destination pairs a screen key with a factory that makes the controller to push. The
    // factory sets no title, so the title seen after the tap must come from the item.
    auto about = vq::CommonArrowItem::itemWithTitle("关于我们", std::nullopt,
        CommonItem::DestClass{platform::ui::ScreenKey{"AboutViewController"}, [] { return platform::ui::ViewController::make(); }});
    about->setOperation([&runs] { ++runs; });
    general->setItems({about, CommonItem::itemWithTitle("清除缓存")});
    auto sizes = screen->addCommonCheckGroup();
    sizes->setFooterTitle("字号");
    EXPECT_EQ(screen->checkGroupWithSection(1), sizes);
    // Section 0 exists but holds an ordinary group, so asking for it as a check group gives null;
    // so does a section past the end.
    EXPECT_EQ(screen->checkGroupWithSection(0), nullptr);
    EXPECT_EQ(screen->groupWithSection(5), nullptr);

    // The controller needs a navigation controller to push onto, and the window is shown and laid
    // out before rows are fetched and tapped.
    auto navigation = platform::ui::NavigationController::make(screen);
    auto window = platform::ui::Window::make();
    window->setRootViewController(navigation);
    window->makeKeyAndVisible();
    window->layoutIfNeeded();
    auto table = screen->tableView();
    EXPECT_EQ(table->numberOfSections(), 2);
    EXPECT_EQ(table->numberOfRowsInSection(0), 2);
    EXPECT_EQ(table->contentInset().top, -35);
    EXPECT_EQ(screen->titleForHeaderInSection(*table, 0), "通用");
    EXPECT_EQ(screen->titleForFooterInSection(*table, 1), "字号");
    // The cast gives null if the row has no cell or one of another class, so the assertion has to
    // come before the item is read.
    auto firstRow = std::dynamic_pointer_cast<vq::CommonCell>(table->cellForRowAtIndexPath({0, 0}));
    ASSERT_TRUE(firstRow);
    EXPECT_EQ(firstRow->item(), about);

    // One tap does both things the item carries: it pushes the destination, giving two controllers
    // on the stack, and runs the operation once.
    table->tapRow({0, 0});
    ASSERT_EQ(navigation->viewControllers().size(), 2u);
    EXPECT_EQ(navigation->topViewController()->title(), "关于我们");
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(table->indexPathForSelectedRow(), (platform::ui::IndexPath{0, 0})) << "the row stays selected";

    // The header is set up before the refresh starts, because its state is read straight
    // afterwards.
    screen->setupRefresh();
    screen->tabBarItem()->setBadgeValue("2");
    screen->refresh();
    EXPECT_TRUE(screen->refreshHeader()->isRefreshing());
    // The header shows its state at once, but the hook is counted only after the loop has drained,
    // so work queued by the refresh has had its turn.
    loop().runUntilIdle();
    EXPECT_EQ(screen->refreshes, 1);
}

TEST_F(SettingsListKit, BannerAnnouncesTheCountThenGoes)
{
    auto screen = std::make_shared<vq::BaseTableViewController>();
    // Without a navigation controller there is no view to hold the banner, so callers must be
    // ready for null.
    EXPECT_EQ(screen->showNewStatusInfo(3), nullptr) << "no navigation, no banner";
    auto navigation = platform::ui::NavigationController::make(screen);
    auto window = platform::ui::Window::make();
    window->setRootViewController(navigation);
    window->makeKeyAndVisible();

    // A count of 0 has a wording of its own; other counts are put into the sentence.
    const struct {
        unsigned long count;
        const char* text;
    } cases[] = {{0, "没有更多的数据!"}, {12, "更新到了12条数据!"}};
    for (const auto& c : cases) {
        auto banner = screen->showNewStatusInfo(c.count);
        ASSERT_TRUE(banner);
        EXPECT_EQ(banner->text(), c.text);
        EXPECT_EQ(banner->superview(), navigation->view());
        // The clock has not moved yet, so these are the end values of the first animation: the
        // banner starts at y 29 and goes down by its height of 35 to 64.
        EXPECT_EQ(banner->frame(), (platform::Rect{0, 64, 375, 35})) << "moved down by its height";
        EXPECT_EQ(banner->alpha(), 1);
        // One second ends the way down. Running the loop then starts the way back, whose end
        // values, y 29 and alpha 0, are in the frame at once although the 2-second pause has only
        // begun.
        clock->advance(1.0);
        loop().runUntilIdle();
        EXPECT_EQ(banner->frame(), (platform::Rect{0, 29, 375, 35})) << "back up, fading";
        EXPECT_EQ(banner->alpha(), 0);
        EXPECT_EQ(banner->superview(), navigation->view()) << "still there during the 2 s pause";
        // Three seconds cover the 2-second pause and the 1-second fade; the banner leaves its
        // superview when that animation has finished.
        clock->advance(3.0);
        loop().runUntilIdle();
        EXPECT_EQ(banner->superview(), nullptr);
    }
}

TEST_F(SettingsListKit, BannerEasesInThenFadesLinearly)
{
    auto screen = std::make_shared<vq::BaseTableViewController>();
    auto navigation = platform::ui::NavigationController::make(screen);
    auto window = platform::ui::Window::make();
    window->setRootViewController(navigation);
    window->makeKeyAndVisible();
    auto banner = screen->showNewStatusInfo(1);
    ASSERT_TRUE(banner);
    // A quarter of the way through the one-second entry a linear curve would give 0.25, so staying
    // below 0.2 shows the ease-in. The presentation values are read because the plain ones already
    // hold the end state.
    clock->advance(0.25);
    EXPECT_GT(banner->presentationAlpha(), 0);
    EXPECT_LT(banner->presentationAlpha(), 0.2) << "slow at first";
    clock->advance(0.75);
    // The second animation is started when the first one finishes, so the loop has to run before
    // the clock may go on.
    loop().runUntilIdle();
    EXPECT_EQ(banner->presentationAlpha(), 1);
    clock->advance(2.0);
    EXPECT_EQ(banner->presentationAlpha(), 1) << "the pause";
    // Back up and out at an even pace.
    const struct {
        double alpha;
        double drop;
    } steps[] = {{0.75, 26.25}, {0.5, 17.5}, {0.25, 8.75}};
    for (const auto& step : steps) {
        clock->advance(0.25);
        EXPECT_DOUBLE_EQ(banner->presentationAlpha(), step.alpha);
        EXPECT_DOUBLE_EQ(banner->presentationTransform().ty, step.drop);
    }
}

TEST_F(SettingsListKit, ScrollingSlidesTheNavigationBarToTwentyPointsAndTheTabBarAway)
{
    auto screen = std::make_shared<vq::BaseTableViewController>();
    std::vector<std::shared_ptr<CommonItem>> items;
    for (int i = 0; i < 40; ++i)
        items.push_back(CommonItem::itemWithTitle("第" + std::to_string(i) + "项"));
    screen->addCommonGroup()->setItems(items);
    auto navigation = platform::ui::NavigationController::make(screen);
    auto tabs = platform::ui::TabBarController::make();
    tabs->setViewControllers({navigation});
    auto window = platform::ui::Window::make();
    window->setRootViewController(tabs);
    window->makeKeyAndVisible();
    window->layoutIfNeeded();
    auto bar = navigation->navigationBar();
    auto tabBar = tabs->tabBar();
    // The coordinator must have picked up both bars by now; without them the scroll steps below
    // would move nothing, so the test stops here.
    ASSERT_EQ(screen->scrollCoordinator()->topView(), bar);
    ASSERT_EQ(screen->scrollCoordinator()->bottomView(), tabBar);
    EXPECT_EQ(screen->scrollCoordinator()->topViewMinimisedHeight(), 20);
    const double barY = bar->frame().y();
    const double tabY = tabBar->frame().y();
    ASSERT_EQ(barY, 20);
    ASSERT_EQ(tabY, 667 - tabBar->frame().height());

    auto table = screen->tableView();
    // The resting offset is the negative top inset. Scroll steps are given relative to it, so the
    // table's own inset doesn't enter the expected values.
    const double top = -table->contentInset().top;
    // Bars follow the scroll distance point by point between two stops. At 10 the navigation bar
    // goes from 20 to 10; at 200 it stops at 20 - 44 = -24 and the tab bar at a shift of 49. Going
    // back by 10 from there shows 10 points of each again, although the offset is still far from
    // the top: the change since the last offset counts, not the position. The order of the rows
    // therefore matters.
    const struct {
        double offset;
        double barY;
        double tabShift;
    } steps[] = {
        {top + 10, 10, 10},
        {top + 30, -10, 30},
        {top + 200, 20 - 44, 49},  // the bar's bottom edge 20 points down, the tab bar out of sight
        {top + 190, 20 - 44 + 10, 39},
        {top - 40, 20, 0},  // pulled past the top: all back
    };
    for (const auto& step : steps) {
        table->setContentOffset({0, step.offset});
        window->layoutIfNeeded();
        EXPECT_DOUBLE_EQ(bar->frame().y(), step.barY) << step.offset;
        EXPECT_DOUBLE_EQ(tabBar->frame().y(), tabY + step.tabShift) << step.offset;
    }

    // Both bars are slid away again first, so the check after the push proves that the push
    // restores them. No animation is used, so the final places can be read after one layout pass.
    table->setContentOffset({0, top + 200});
    navigation->pushViewController(platform::ui::ViewController::make(), false);
    window->layoutIfNeeded();
    EXPECT_EQ(bar->frame().y(), 20) << "the next screen gets the bars whole";
    EXPECT_EQ(tabBar->frame().y(), tabY);
}

}
