/*
 * Checks the device screens from the server's reply through to the rows, the cells and the screens
 * that a row opens. A test forces a reply or leaves the stub its own, sets the wearable right
 * where it matters, then opens the devices home, switches it to the list and waits until the reply
 * has been handled. That order matters, because the rows shown and their numbers depend on reply
 * and right together. The cell test goes round the network and maps JSON straight into one cell.
 */
#include "attendance/devices/EquipmentBindingSuccessViewController.h"
#include "attendance/devices/EquipmentBrandHomeViewController.h"
#include "attendance/devices/MyEquipmentTableViewCell.h"
#include "attendance/devices/MyEquipmentTableViewController.h"
#include "attendance/devices/WatchBindingViewController.h"
#include "core/net/RequestPaths.h"
#include "core/store/StoreKeys.h"
#include "platform/ui/AlertController.h"
#include "tests/attendance/devices/DeviceScreenFixture.h"
#include "kit/ColorHex.h"

using platform::Json;

namespace {

// Six entries, of which types 2 and 6 never appear in the list and type 5 appears only if the
// right allows it. With bands shown the rows are therefore 0 for the watch, 1 and 2 for the bands
// and 3 for the type-3 entry.
constexpr const char* kMixedDevices = R"({"return_code":"0","data":[
    {"_id":"e-6","type":"1","title":"小米手表","enable":"1","device":{"device_id":"W1","url":"URL","type":"1"}},
    {"_id":"e-5","type":"5","title":"手环甲","enable":"1","device":{"device_id":"B1","url":"","type":"5"}},
    {"_id":"e-4","type":"2","title":"教室摄像头","enable":"1","device":{"device_id":"C1","url":"","type":"2"}},
    {"_id":"e-3","type":"6","title":"隐藏设备","enable":"1"},
    {"_id":"e-2","type":"5","title":"手环乙","enable":"1","device":{"device_id":"B2","url":"","type":"5"}},
    {"_id":"e-1","type":"3","title":"其他设备","enable":"1"}]})";

class DeviceListTest : public vqtest::DeviceScreenTest {
protected:
    // Call it before the list is opened. The rights live in a shared object, so a test that loops
    // over cases sets them again in each round.
    void setWearableRight(const Json& feature)
    {
        Json features = Json::object();
        // A null feature leaves the key out altogether, which is how the case of an absent feature
        // is made.
        if (!feature.is_null())
            features["smart_lab_wearable_device"] = feature;
        vq::RightManagement::sharedRightManagement().parseConfig(Json{{"data", {{"mine", features}}}});
    }

    // The devices home switched to the list, after the list's reply.
    std::shared_ptr<vq::MyEquipmentTableViewController> openList()
    {
        auto home = std::dynamic_pointer_cast<vq::EquipmentBrandHomeViewController>(pushNamed(vq::kScreenEquipmentHome));
        EXPECT_TRUE(home);
        // Counted before the tap, so that the wait below sees a new request and is not satisfied
        // by one from an earlier round.
        const auto before = stub().requestLog().entriesFor(vq::kPathDevice).size();
        EXPECT_TRUE(tester->tap("我的设备"));
        EXPECT_TRUE(settleUntil([&] { return stub().requestLog().entriesFor(vq::kPathDevice).size() > before; }));
        // A failed check here does not stop the helper, since gtest's fatal assertions need a
        // function returning void. Callers therefore assert the returned pointer themselves.
        auto list = std::dynamic_pointer_cast<vq::MyEquipmentTableViewController>(home->equipmentTableVC());
        EXPECT_TRUE(list);
        if (list) {
            // A logged request does not mean that its rows are in place; the end of the refresh
            // does.
            EXPECT_TRUE(settleUntil([&] { return !list->refreshHeader()->isRefreshing(); }));
        }
        return list;
    }

    static std::vector<std::string> titles(const vq::MyEquipmentTableViewController& list)
    {
        std::vector<std::string> shown;
        // An entry without a title still adds an empty string, so the result keeps one item per
        // row.
        for (const auto& entry : list.dataArray())
            shown.push_back(entry.title.value_or(""));
        return shown;
    }

    // Calls the selection handler directly instead of sending a touch. The row counts shown
    // entries, not those of the reply, and settling lets a push or an alert finish before the
    // caller looks.
    void tapRow(vq::MyEquipmentTableViewController& list, int row)
    {
        list.didSelectRowAtIndexPath(*list.tableView(), {0, row});
        settle();
    }
};

TEST_F(DeviceListTest, TheListShowsWatchesAndBandsAsTheRightsAllow)
{
    // Only an explicit "0" hides the bands. An absent feature and an empty value both count as
    // allowed, and the watch and the type-3 entry stay in every case.
    const struct {
        const char* name;
        Json feature;
        std::vector<std::string> shown;
    } cases[] = {
        {"feature absent", nullptr, {"小米手表", "手环甲", "手环乙", "其他设备"}},
        {"feature shown", Json{{"viewable", "1"}}, {"小米手表", "手环甲", "手环乙", "其他设备"}},
        {"empty viewable", Json{{"viewable", ""}}, {"小米手表", "手环甲", "手环乙", "其他设备"}},
        {"feature hidden", Json{{"viewable", "0"}}, {"小米手表", "其他设备"}},
    };
    stub().forceReply(vq::kPathDevice, forced(kMixedDevices));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setWearableRight(c.feature);
        auto list = openList();
        ASSERT_TRUE(list);
        EXPECT_EQ(titles(*list), c.shown);
        EXPECT_EQ(list->title(), "智能实验室");
        // The count covers hidden entries too, and it stays 6 in each round, so loading again does
        // not pile up copies.
        EXPECT_EQ(vq::XGRKTBTool::sharedRKTBManager().getObjCountFromTable(vq::kTableEquipment), 6)
            << "the table keeps every entry for the mine page";
        EXPECT_EQ(stub().requestLog().last(vq::kPathDevice)->queryValue("api_version"), "1.3");
        // Leaves the home, so the next round pushes a new one and loads the list under its own
        // right.
        navigation->popToRootViewController(false);
        settle();
    }
}

TEST_F(DeviceListTest, TheCellTellsBoundActivatedAndDisabledEntriesApart)
{
    // An entry counts as done only with enable "1" and a non-empty url. Type 2 speaks of
    // activation, the others of binding. Without enable "1", whether "0" or missing, the entry
    // turns grey, cannot be touched and reads as not done even if it has a url.
    const struct {
        const char* entry;
        const char* text;
        const char* color;
        bool touchable;
    } cases[] = {
        {R"({"title":"a","enable":"1","device":{"url":"U","type":"1"}})", "已绑定", "#AAAAAA", true},
        {R"({"title":"a","enable":"1","device":{"url":"U","type":"2"}})", "已激活", "#AAAAAA", true},
        {R"({"title":"a","enable":"1","device":{"url":"","type":"2"}})", "未激活", "fe8178", true},
        {R"({"title":"a","enable":"1","device":{"type":"5"}})", "未绑定", "fe8178", true},
        {R"({"title":"a","enable":"1"})", "未绑定", "fe8178", true},
        {R"({"title":"a","enable":"0","device":{"url":"U","type":"1"}})", "未绑定", "#999999", false},
        {R"({"title":"a","device":{"url":"U","type":"2"}})", "未激活", "#999999", false},
    };
    // One cell takes all the entries in turn, as a table reuses its cells, so each new entry must
    // overwrite the text, colour and touch state of the one before.
    auto cell = std::make_shared<vq::MyEquipmentTableViewCell>();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        cell->setMyEquipmentResult(platform::json::mapObject<vq::MyEquipmentResult>(*platform::json::parse(c.entry)));
        EXPECT_EQ(cell->bindingLabel()->text(), c.text);
        // The expected colours come with and without a leading "#", and the helper has to read
        // both forms.
        EXPECT_EQ(cell->bindingLabel()->textColor(), *vq::colorWithHexString(c.color));
        EXPECT_EQ(cell->isUserInteractionEnabled(), c.touchable);
        EXPECT_EQ(cell->detailLabel()->text(), "a");
    }
}

TEST_F(DeviceListTest, ARowOpensTheDevicePageOrTheBindingScreenAndOtherTypesNothing)
{
    stub().forceReply(vq::kPathDevice, forced(kMixedDevices));
    auto list = openList();
    ASSERT_TRUE(list);

    // The watch has a device with a url, so its row opens the device page.
    tapRow(*list, 0);
    auto page = std::dynamic_pointer_cast<vq::EquipmentBindingSuccessViewController>(top());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->title(), "小米手表");
    EXPECT_EQ(page->device()->device_id, "W1");
    navigation->popViewController(false);
    settle();

    // The first band has a device but an empty url, so it still goes to binding, and the screen
    // receives its type, 5.
    tapRow(*list, 1);
    auto binding = std::dynamic_pointer_cast<vq::WatchBindingViewController>(top());
    ASSERT_TRUE(binding);
    EXPECT_EQ(binding->deviceType(), 5u);
    EXPECT_EQ(binding->title(), "智能手环");
    navigation->popViewController(false);
    settle();

    // The depth is taken after the earlier screens have been popped, so any push by the type-3 row
    // would show as a difference.
    const auto depth = navigation->viewControllers().size();
    tapRow(*list, 3);
    EXPECT_EQ(navigation->viewControllers().size(), depth) << "a type-3 entry opens nothing";
}

TEST_F(DeviceListTest, ABandUnderAStrategyShowsItsPromptOrNothing)
{
    stub().forceReply(vq::kPathDevice, forced(kMixedDevices));
    // Plans "0" and "2" both stop the tap with the strategy's prompt, although viewable "1" keeps
    // the band in the list.
    for (const char* plan : {"0", "2"}) {
        SCOPED_TRACE(plan);
        setWearableRight(Json{{"viewable", "1"}, {"strategy", {{"plan", plan}, {"prompt", "开通会员后可绑定手环"}}}});
        auto list = openList();
        ASSERT_TRUE(list);
        const auto depth = navigation->viewControllers().size();
        tapRow(*list, 1);
        auto alert = std::dynamic_pointer_cast<platform::ui::AlertController>(window->topPresentedViewController());
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->message(), "开通会员后可绑定手环");
        ASSERT_EQ(alert->actions().size(), 1u);
        EXPECT_EQ(alert->actions()[0]->title(), "确定");
        EXPECT_TRUE(tester->tapAlertButton("确定"));
        settle();
        // The alert is presented, not pushed, so an unchanged depth proves that confirming it does
        // not go on to the binding screen.
        EXPECT_EQ(navigation->viewControllers().size(), depth);
        navigation->popToRootViewController(false);
        settle();
    }
    // Plan "1" blocks the band as well, but silently: neither an alert nor a new screen, even
    // though a prompt is given.
    setWearableRight(Json{{"viewable", "1"}, {"strategy", {{"plan", "1"}, {"prompt", "x"}}}});
    auto list = openList();
    ASSERT_TRUE(list);
    const auto depth = navigation->viewControllers().size();
    tapRow(*list, 1);
    EXPECT_FALSE(std::dynamic_pointer_cast<platform::ui::AlertController>(window->topPresentedViewController()));
    EXPECT_EQ(navigation->viewControllers().size(), depth);
}

TEST_F(DeviceListTest, AFailureWithNoRowsOffersAReloadAndOneWithRowsKeepsThem)
{
    // The request itself is answered; it is the return code "1" that makes this a failure.
    stub().forceReply(vq::kPathDevice, forced(R"({"return_code":"1","error_msg":"服务器维护中"})"));
    auto list = openList();
    ASSERT_TRUE(list);
    ASSERT_TRUE(list->emptyView());
    EXPECT_TRUE(list->emptyView()->isVisible());
    // The empty view shows its own fixed text in place of the server's message.
    EXPECT_TRUE(tester->shows("网络不给力哦!"));
    EXPECT_FALSE(tester->shows("服务器维护中"));

    // Without the forced reply the stub answers with its own two devices, which the reload should
    // then show.
    stub().clearForcedReply(vq::kPathDevice);
    const auto before = stub().requestLog().entriesFor(vq::kPathDevice).size();
    ASSERT_TRUE(tester->tap("重新加载"));
    ASSERT_TRUE(settleUntil([&] { return stub().requestLog().entriesFor(vq::kPathDevice).size() > before; }));
    // Waits for rows, as the request is logged before they arrive. If none come, the comparison of
    // titles below fails.
    settleUntil([&] { return !list->dataArray().empty(); });
    EXPECT_EQ(titles(*list), (std::vector<std::string>{"小米手表", "智能手环"}));
    EXPECT_FALSE(list->emptyView()->isVisible());
}

TEST_F(DeviceListTest, AFailedPullDownKeepsTheRowsShown)
{
    auto list = openList();
    ASSERT_TRUE(list);
    ASSERT_EQ(titles(*list), (std::vector<std::string>{"小米手表", "智能手环"}));
    // Forced only after the first load has succeeded, so the failure meets a list that already has
    // rows.
    stub().forceReply(vq::kPathDevice, forced(R"({"return_code":"1","error_msg":"服务器维护中"})"));
    const auto before = stub().requestLog().entriesFor(vq::kPathDevice).size();
    list->refreshHeader()->beginRefreshing();
    ASSERT_TRUE(settleUntil([&] { return stub().requestLog().entriesFor(vq::kPathDevice).size() > before; }));
    // The request count shows that the pull really asked the server; the header coming to rest
    // shows that the failure has been dealt with. Checking the rows earlier could pass before the
    // reply.
    ASSERT_TRUE(settleUntil([&] { return !list->refreshHeader()->isRefreshing(); }));
    EXPECT_EQ(titles(*list), (std::vector<std::string>{"小米手表", "智能手环"}));
    EXPECT_EQ(list->tableView()->numberOfRowsInSection(0), 2);
    EXPECT_TRUE(tester->shows("小米手表"));
    EXPECT_TRUE(tester->shows("智能手环"));
    // The empty view may not exist at all when no load has left the list empty, so a null one
    // passes too.
    EXPECT_FALSE(list->emptyView() && list->emptyView()->isVisible());
    EXPECT_FALSE(tester->shows("重新加载"));
}

TEST_F(DeviceListTest, TheHomeSwitchRebuildsOnlyOnAChange)
{
    auto home = std::dynamic_pointer_cast<vq::EquipmentBrandHomeViewController>(pushNamed(vq::kScreenEquipmentHome));
    ASSERT_TRUE(home);
    // The home opens on the brand page, so this first child is the one to compare with after each
    // switch.
    auto brand = home->equipmentBrandVC();
    ASSERT_TRUE(brand);
    EXPECT_EQ(brand->className(), "EquipmentBrandViewController");
    EXPECT_TRUE(home->title().empty());
    ASSERT_TRUE(tester->tap("品牌馆"));
    settle();
    EXPECT_EQ(home->equipmentBrandVC(), brand) << "the selected button does nothing";
    ASSERT_TRUE(tester->tap("我的设备"));
    settle();
    // Switching replaces the child and does not stack a second one on top, so the count stays at
    // one in both directions.
    ASSERT_EQ(home->children().size(), 1u);
    EXPECT_EQ(home->children()[0], home->equipmentTableVC());
    EXPECT_EQ(home->equipmentTableVC()->className(), "MyEquipmentTableViewController");
    ASSERT_TRUE(tester->tap("品牌馆"));
    settle();
    EXPECT_TRUE(home->equipmentBrandVC());
    EXPECT_NE(home->equipmentBrandVC(), brand) << "every switch makes a new child";
    EXPECT_EQ(home->children().size(), 1u);
}

}
