/*
 * Feeds the device, camera, binding and unbinding screens broken server replies and damaged table
 * rows, and checks what the parent sees and what the table keeps. A test forces a reply for one
 * request path, opens the screen through the navigation, waits for it to settle and then compares
 * screen and database. A forced reply stays until it is cleared or replaced, so tests that need
 * the sound answer in between clear it first. Tests that loop over faults pop back to the root or
 * stay on one page between rounds, so that one round does not build on the screens of another.
 */
#include "attendance/devices/EquipmentBindingSuccessViewController.h"
#include "attendance/devices/EquipmentBrandHomeViewController.h"
#include "attendance/devices/MyEquipmentTableViewController.h"
#include "attendance/devices/WatchBindingViewController.h"
#include "attendance/devices/WatchingBindingErrorViewController.h"
#include "attendance/devices/WatchingBingingQRViewController.h"
#include "attendance/video/VideoControlListTableViewController.h"
#include "core/Keys.h"
#include "core/net/RequestPaths.h"
#include "core/store/EquipmentTable.h"
#include "core/store/StoreKeys.h"
#include "platform/foundation/Sandbox.h"
#include "platform/ui/ProgressHUD.h"
#include "tests/attendance/devices/DeviceScreenFixture.h"
#include "tests/support/ForcedReplies.h"

#include <sqlite3.h>

namespace {

// A device or camera reply spoiled in one way.
struct DeviceReplyFault {
    const char* name;
    int status;
    const char* body;
};

// Shared by the device list, the camera list and the unbinding test, so a row added here must
// count as a failure in each of the three. The last row carries a success code, but inside a list,
// where it must not be taken for one.
const DeviceReplyFault kSpoiledReplies[] = {
    {"server error page", 500, "<html>500</html>"},
    {"not JSON", 200, "{\"return_code\":\"0\",\"data\":[{\"_id\""},
    {"empty body", 200, ""},
    {"failure without a text", 200, R"({"return_code":"1"})"},
    {"envelope is a list", 200, R"([{"return_code":"0"}])"},
};

class DeviceFaultsTest : public vqtest::DeviceScreenTest {
protected:
    // Opens the brand home, switches to the parent's devices and waits until the refresh is over.
    // Returns null when either screen is not of the expected type, so callers assert the result.
    // The checks inside are EXPECT because ASSERT can only be used in functions that return void.
    std::shared_ptr<vq::MyEquipmentTableViewController> openList()
    {
        auto home = std::dynamic_pointer_cast<vq::EquipmentBrandHomeViewController>(pushNamed(vq::kScreenEquipmentHome));
        EXPECT_TRUE(tester->tap("我的设备"));
        auto list = home ? std::dynamic_pointer_cast<vq::MyEquipmentTableViewController>(home->equipmentTableVC()) : nullptr;
        if (list) {
            // Waits for the refresh header and not for rows, because a failed reply brings no rows
            // to wait for.
            EXPECT_TRUE(settleUntil([&] { return !list->refreshHeader()->isRefreshing(); }));
        }
        return list;
    }

    // Counts what the database holds and not what the screen lists, which lets a test tell a
    // request that merely failed from one that wiped the table.
    static int storedDevices() { return vq::XGRKTBTool::sharedRKTBManager().getObjCountFromTable(vq::kTableEquipment); }

    // Writes `json` over the stored object of the row, past the store.
    static void spoilRow(const std::string& id, const std::string& json)
    {
        // A connection of its own, so the store's encoding and checks are passed by. The update
        // takes effect when the step is done, as no transaction is opened.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((platform::Sandbox::documents() / "vxq.sqlite").string().c_str(), &db), SQLITE_OK);
        sqlite3_stmt* statement = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db, "UPDATE Equipment_Table SET json = ? WHERE id = ?", -1, &statement, nullptr), SQLITE_OK);
        sqlite3_bind_blob(statement, 1, json.data(), static_cast<int>(json.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(statement, 2, id.c_str(), -1, SQLITE_TRANSIENT);
        // SQLITE_DONE also comes back when no row has this id, so the step does not prove that a
        // row was changed; the caller's count afterwards does.
        EXPECT_EQ(sqlite3_step(statement), SQLITE_DONE);
        sqlite3_finalize(statement);
        sqlite3_close(db);
    }
};

TEST_F(DeviceFaultsTest, ASpoiledDeviceListShowsTheReloadViewAndKeepsTheTable)
{
    for (const auto& fault : kSpoiledReplies) {
        SCOPED_TRACE(fault.name);
        // The reply forced in the round before would still be in force; the sound one has to fill
        // the table with two rows before the next fault can threaten them.
        stub().clearForcedReply(vq::kPathDevice);
        auto list = openList();
        ASSERT_TRUE(list);
        ASSERT_EQ(storedDevices(), 2);
        navigation->popToRootViewController(false);
        settle();

        stub().forceReply(vq::kPathDevice, vqtest::reply(fault.status, fault.body));
        list = openList();
        ASSERT_TRUE(list);
        // The screen lists nothing although two rows are stored: a failed request leads to the
        // reload view, not to the old rows.
        EXPECT_TRUE(list->dataArray().empty());
        ASSERT_TRUE(list->emptyView());
        EXPECT_TRUE(tester->shows("网络不给力哦!"));
        EXPECT_TRUE(tester->shows("重新加载"));
        EXPECT_EQ(storedDevices(), 2) << "nothing lost";
        navigation->popToRootViewController(false);
        settle();
    }
}

TEST_F(DeviceFaultsTest, OddEntriesInAGoodReplyAreListedOrSkippedWithoutHarm)
{
    // Three entries that are no objects come first, then three objects with members of the wrong
    // type, null or empty.
    stub().forceReply(vq::kPathDevice, vqtest::reply(200, R"({"return_code":"0","data":[
        "not an entry", 7, null,
        {"_id":"e-1","type":1,"title":12,"enable":1,"device":"no record"},
        {"_id":"e-2","type":{"x":1},"title":"怪设备","enable":true,"device":{"url":["U"],"type":5}},
        {"_id":"e-3","type":"5","title":"","enable":"","device":{"device_id":null,"url":"","type":"5"}}]})"));
    auto list = openList();
    ASSERT_TRUE(list);
    ASSERT_FALSE(list->dataArray().empty());
    // The number 12 is read as the text "12". That this entry has index 0 also shows that the
    // three before it were left out.
    EXPECT_EQ(list->dataArray()[0].title, "12");
    EXPECT_FALSE(list->dataArray()[0].device) << "a device that is no record is none";
    // Each listed row is opened, since an odd record may do its harm only when its page is built.
    for (int row = 0; row < static_cast<int>(list->dataArray().size()); ++row) {
        list->didSelectRowAtIndexPath(*list->tableView(), {0, row});
        settle();
        // Index 0 is the root and index 1 the screen pushed onto it by openList, so this takes off
        // whatever the row opened and leaves the list ready for the next one.
        navigation->popToViewController(navigation->viewControllers()[1].get(), false);
        settle();
    }
    EXPECT_GE(storedDevices(), 3);
}

TEST_F(DeviceFaultsTest, DamagedDeviceRowsAreSkippedAndTheNextReplyReplacesThem)
{
    // Type "2" is what videoMonitorEntries picks out, so the sound table gives three entries.
    stub().forceReply(vq::kPathDevice, vqtest::reply(200, R"({"return_code":"0","data":[
        {"_id":"m-1","type":"2","title":"摄像头一"},{"_id":"m-2","type":"2","title":"摄像头二"},{"_id":"m-3","type":"2","title":"摄像头三"}]})"));
    ASSERT_TRUE(openList());
    ASSERT_EQ(vq::EquipmentTable::videoMonitorEntries().size(), 3u);
    // Two kinds of damage: text that does not parse at all, and an object that parses but has the
    // wrong member types. Of three monitors only m-3 is left.
    spoilRow("m-1", "garbage{");
    spoilRow("m-2", R"({"_id":["m-2"],"type":{"v":2},"device":"x"})");
    const auto monitors = vq::EquipmentTable::videoMonitorEntries();
    ASSERT_EQ(monitors.size(), 1u) << "only the sound row counts";
    EXPECT_EQ(monitors[0].title, "摄像头三");

    navigation->popToRootViewController(false);
    settle();
    // The standard reply holds two devices and no monitor. The count of 2 shows that the sound row
    // m-3 went as well: the reply replaces the table and is not added to it.
    stub().clearForcedReply(vq::kPathDevice);
    ASSERT_TRUE(openList());
    EXPECT_EQ(storedDevices(), 2) << "the next reply replaces the damaged rows";
    EXPECT_TRUE(vq::EquipmentTable::videoMonitorEntries().empty());
}

TEST_F(DeviceFaultsTest, ASpoiledBindingReplyShowsAClearTextOnTheErrorScreen)
{
    // The text depends on how far the reply can be understood: a server error gives the general
    // busy text, an unreadable body says that binding failed, and a success without a usable
    // record says that the result is empty.
    const struct {
        const char* name;
        int status;
        const char* body;
        const char* text;
    } cases[] = {
        {"server error page", 500, "<html>500</html>", vq::kBusyText},
        {"not JSON", 200, "{\"return_code\":", "绑定失败，请重新扫描"},
        {"data not a list", 200, R"({"return_code":"0","data":{"url":"U"}})", "绑定结果为空，请重新扫描"},
        {"record not an object", 200, R"({"return_code":"0","data":["U"]})", "绑定结果为空，请重新扫描"},
    };
    auto camera = installCamera();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        stub().forceReply(vq::kPathDeviceBinding, vqtest::reply(c.status, c.body));
        pushNamed(vq::kScreenEquipmentHome);
        auto intro = vq::WatchBindingViewController::watchBinding();
        // The type is set before the page is pushed, so that the page has it when it appears.
        intro->setDeviceType(1);
        navigation->pushViewController(intro, false);
        settle();
        ASSERT_TRUE(tester->tap("扫码绑定"));
        settle();
        // The code is shown to the camera only after the tap has settled, when the scan screen is
        // up to take it.
        ASSERT_TRUE(camera->push(centredCode("W100200")));
        // Either end screen stops the wait, so a wrong outcome is reported by the checks below and
        // not as a timeout.
        ASSERT_TRUE(settleUntil([&] {
            return std::dynamic_pointer_cast<vq::WatchingBindingErrorViewController>(top())
                || std::dynamic_pointer_cast<vq::EquipmentBindingSuccessViewController>(top());
        }));
        if (auto error = std::dynamic_pointer_cast<vq::WatchingBindingErrorViewController>(top())) {
            ASSERT_TRUE(c.text);
            EXPECT_EQ(error->errorInfo(), c.text);
        } else {
            EXPECT_FALSE(c.text) << "a record of no fields still opens the device page";
            auto page = std::dynamic_pointer_cast<vq::EquipmentBindingSuccessViewController>(top());
            EXPECT_FALSE(page->errorView()->isHidden()) << "no base address: nothing loads";
        }
        navigation->popToRootViewController(false);
        settle();
    }
}

TEST_F(DeviceFaultsTest, ASpoiledCameraListShowsTheReloadViewAndOddRowsStillShow)
{
    for (const auto& fault : kSpoiledReplies) {
        SCOPED_TRACE(fault.name);
        stub().forceReply(vq::kPathVideoMonitors, vqtest::reply(fault.status, fault.body));
        auto list = std::dynamic_pointer_cast<vq::VideoControlListTableViewController>(
            pushNamed(vq::kScreenVideoList));
        ASSERT_TRUE(list);
        ASSERT_TRUE(settleUntil([&] { return !list->refreshHeader()->isRefreshing(); }));
        ASSERT_TRUE(list->emptyView());
        // This text ends in a full-width exclamation mark, the one on the device list in a plain
        // one; the two are not interchangeable in a check.
        EXPECT_TRUE(tester->shows("网络不给力哦！"));
        navigation->popToRootViewController(false);
        settle();
    }
    // A number as label, members of the wrong type, and an entry that is no object. The first row
    // comes through with its label 7 shown as text.
    stub().forceReply(vq::kPathVideoMonitors, vqtest::reply(200, R"({"return_code":"0","data":[
        {"label":7,"status":"1","live_url":"not a stream"},{"label":["x"],"status":{"s":1}},"camera"]})"));
    auto list = std::dynamic_pointer_cast<vq::VideoControlListTableViewController>(
        pushNamed(vq::kScreenVideoList));
    ASSERT_TRUE(list);
    // Waits for rows this time, because the list is expected to fill.
    ASSERT_TRUE(settleUntil([&] { return !list->listArr().empty(); }));
    EXPECT_TRUE(tester->shows("7"));
    list->didSelectRowAtIndexPath(*list->tableView(), {0, 0});
    settle();
    // A stream address the player cannot open ends playback, which closes the player.
    EXPECT_FALSE(navigation->presentedViewController());
}

TEST_F(DeviceFaultsTest, ASpoiledUnbindingReplyKeepsThePage)
{
    pushNamed(vq::kScreenEquipmentHome);
    auto page = vq::EquipmentBindingSuccessViewController::make();
    vq::Device device;
    device.url = stub().url("/pages/device_page");
    device.device_id = "W100200";
    device.type = "1";
    page->setDevice(device);
    navigation->pushViewController(page, false);
    settle();
    for (const auto& fault : kSpoiledReplies) {
        SCOPED_TRACE(fault.name);
        // Unbinding uses the same path as the device list, so the faults are forced there.
        stub().forceReply(vq::kPathDevice, vqtest::reply(fault.status, fault.body));
        page->removeBinding();
        ASSERT_TRUE(loop().runUntil([&] { return platform::ui::ProgressHUD::HUDForView(page->view()) != nullptr; }));
        // The text is read as soon as the overlay is up, before the screen settles.
        EXPECT_EQ(platform::ui::ProgressHUD::HUDForView(page->view())->labelText(), "解除失败");
        settle();
        // The very same page object must still be on top: a failed unbinding must not close it as
        // if the device were gone.
        EXPECT_EQ(top(), page);
    }
}

}
