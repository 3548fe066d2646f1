/*
 * Gives the account screens spoiled server replies and damaged database rows, and checks that they
 * recover with the session and the saved data intact. The parameterised suite forces each bad
 * reply onto one route, starts the request and runs the loop until the screen has reacted. The
 * other suite stores messages or devices, in some tests overwrites their content directly in
 * SQLite, and then opens the tab. The spoiling has to come before the request or read it is meant
 * to hit, or the screen would work from good data.
 */
#include "account/ChildPageViewController.h"
#include "account/RevisePasswordTableViewController.h"
#include "account/RegisterMessageViewController.h"
#include "core/net/RequestPaths.h"
#include "core/store/StoreKeys.h"
#include "core/store/XGRKTBTool.h"
#include "platform/graphics/ImageContext.h"
#include "platform/ui/NavigationController.h"
#include "tests/account/MineTabFixture.h"
#include "tests/support/ForcedReplies.h"
#include "tests/support/BrowserDisplay.h"

#include <sqlite3.h>

using platform::Json;

namespace {

struct AccountReplyFault {
    std::string name;
    vq::server::ForcedReply reply;
};

// GoogleTest prints a parameter through this operator; without it a failing case would be shown as
// raw bytes instead of its name.
std::ostream& operator<<(std::ostream& out, const AccountReplyFault& fault)
{
    return out << fault.name;
}

std::vector<AccountReplyFault> badReplies()
{
    // The text lacks its closing braces, so it would not parse even if it arrived whole.
    auto cut = vqtest::reply(200, R"({"return_code":"0","data":{"avatar":"abc")");
    cut.cutOffAfterBytes = 12;
    // The rows fail at different stages: the status, the parsing, a well-formed refusal, valid
    // JSON of the wrong type, a broken transfer and the decryption. A screen that checks just one
    // of these would still fall over on another.
    return {
        {"server error page", vqtest::reply(500, "<html>busy</html>", "text/html")},
        {"not JSON", vqtest::reply(200, "<<<>>>")},
        {"refused with a text", vqtest::reply(200, R"({"return_code":"1","error_code":"9","error_msg":"服务器开小差"})")},
        {"an array", vqtest::reply(200, "[1,2,3]")},
        {"cut off", cut},
        {"undecipherable", vqtest::reply(200, R"({"encrypt":"not-des-at-all"})")},
    };
}

std::shared_ptr<const platform::Image> avatarPicture()
{
    platform::ImageContext context({200, 200}, 1, true);
    context.fillRect({0, 0, 200, 200}, platform::Color::rgb(0.8, 0.4, 0.2));
    return context.image();
}

class AccountReplyFaultTest : public vqtest::MineTabTest, public ::testing::WithParamInterface<AccountReplyFault> {
protected:
    // An overlay with empty text does not count, so a screen that shows a blank box on failure
    // fails the test.
    bool anyOverlayText() const
    {
        for (const auto& text : overlayTexts())
            if (!text.empty())
                return true;
        return false;
    }
};

class AccountDamagedRowTest : public vqtest::MineTabTest {
protected:
    // The archive page opens in the browser engine.
    void SetUp() override
    {
        MineTabTest::SetUp();
        ASSERT_TRUE(vqtest::useBrowserDisplay());
    }

    // Spoils the stored object of every row of the table, in whichever file holds it.
    void damageRows(const std::string& table)
    {
        // Cleared before the raw edit, so the shared tool is not holding this store manager while
        // a second connection changes the same files.
        vq::XGRKTBTool::sharedRKTBManager().setStoreManger(nullptr);
        for (const auto& entry : std::filesystem::directory_iterator(platform::Sandbox::documents())) {
            if (entry.path().extension() != ".sqlite")
                continue;
            sqlite3* db = nullptr;
            if (sqlite3_open(entry.path().c_str(), &db) == SQLITE_OK)
                sqlite3_exec(db, ("UPDATE " + table + " set json = x'00ff00ff', dicModel = x'00ff'").c_str(), nullptr, nullptr, nullptr);
            // SQLite usually hands back a handle even when opening fails, and closing a null one
            // does nothing, so this runs on both paths.
            sqlite3_close(db);
        }
    }
};

}

TEST_P(AccountReplyFaultTest, AFailedAvatarChangeSaysSoAndKeepsTheOldAvatar)
{
    open();
    stub().forceReply(vq::kPathStudentAvatar, GetParam().reply);
    bool posted = false;
    platform::NotificationCenter::defaultCenter().addObserverForName("updateIconView",
        [&](const platform::Notification&) { posted = true; }, this);
    mine->uploadImage(avatarPicture());
    // The same text is expected for all the bad replies, including the one that brings its own
    // error_msg.
    ASSERT_TRUE(loop().runUntil([&] { return showsOverlay("上传失败,请重试!"); }));
    EXPECT_FALSE(posted);
    EXPECT_EQ(vq::ParentInfoCenter::sharedParentInfoCenter().currentChildInfo()->user_avatar, "avatar-20001");
    EXPECT_TRUE(vq::ParentInfoCenter::sharedParentInfoCenter().access_token()) << "the session stays";
}

TEST_P(AccountReplyFaultTest, AFailedPasswordChangeShowsATextAndKeepsFieldsAndSession)
{
    stub().forceReply(vq::kPathCommonPassword, GetParam().reply);
    auto screen = vq::RevisePasswordTableViewController::make();
    tester = std::make_unique<platform::testing::ScreenTester>(vq::MainNavigationViewController::make(screen));
    tester->pumpUntilIdle();
    screen->oldTextField()->setText("123456");
    screen->textfieldNew()->setText("abcd1234");
    screen->textfieldNew2()->setText("abcd1234");
    screen->savePassword();
    // The progress text going away marks the reply as handled. The final wording may differ
    // between replies, so the next check asks just for some text.
    ASSERT_TRUE(loop().runUntil([&] { return !showsOverlay("正在提交"); }));
    EXPECT_TRUE(anyOverlayText()) << "a clear text, never an empty overlay";
    EXPECT_FALSE(tester->alert());
    EXPECT_EQ(screen->textfieldNew()->text(), "abcd1234");
    EXPECT_TRUE(vq::ParentInfoCenter::sharedParentInfoCenter().access_token());
}

TEST_P(AccountReplyFaultTest, AnUnloadablePictureCodeOffersAReload)
{
    stub().forceReply(vq::kPathPicture, GetParam().reply);
    auto step = vq::RegisterMessageViewController::make();
    tester = std::make_unique<platform::testing::ScreenTester>(vq::MainNavigationViewController::make(step));
    tester->pumpUntilIdle();
    ASSERT_TRUE(loop().runUntil([&] { return !step->reloadLabel()->isHidden(); }));
    EXPECT_TRUE(step->picticeVerifyImageView()->image()) << "the placeholder stays";
}

INSTANTIATE_TEST_SUITE_P(BadReplies, AccountReplyFaultTest, ::testing::ValuesIn(badReplies()),
    [](const ::testing::TestParamInfo<AccountReplyFault>& row) {
        // GoogleTest allows letters, digits and underscores in these names, so "not JSON" becomes
        // "not_JSON". The cast is needed because isalnum is undefined for negative char values.
        std::string name;
        for (char c : row.param.name)
            name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

TEST_F(AccountDamagedRowTest, AFailedArchivePageShowsTheErrorViewAndStillClearsItsDot)
{
    // Stored before the tab opens, so there is a message to clear; the last check finds it gone
    // although the page itself failed to load.
    storeMessage("5", "1", "m1");
    stub().forceReply("/pages/growth_archive", vqtest::reply(500, "<html>busy</html>", "text/html"));
    open();
    auto page = vq::ChildPageViewController::make();
    mine->navigationController()->pushViewController(page, false);
    tester->pumpUntilIdle();
    ASSERT_TRUE(loop().runUntil([&] { return !page->webView()->isLoading(); }));
    tester->pumpUntilIdle();
    EXPECT_FALSE(page->errorView()->isHidden());
    EXPECT_TRUE(vq::DBBusinessUtil::getGeTuiInfoByServiceType("5", std::string("1")).empty());
}

TEST_F(AccountDamagedRowTest, DamagedDeviceRowsLeaveTheGridAtItsPlainHeight)
{
    vq::XGRKTBTool::sharedRKTBManager().insertDBwithId("d1", "2", "1", Json{{"_id", "d1"}, {"type", "2"}}, vq::kTableEquipment);
    vq::XGRKTBTool::sharedRKTBManager().insertDBwithId("d2", "2", "1", Json("not a device"), vq::kTableEquipment);
    damageRows(vq::kTableEquipment);
    open();
    // (667 - 240 - 49) / 3 is 126. Row d1 is of type 2, which would take 5 off the height if it
    // were still readable, so the plain value shows that the damaged row was ignored.
    EXPECT_DOUBLE_EQ(mine->itemHeight(), (667.0 - 240 - 49) / 3);
    EXPECT_EQ(mine->mineList().size(), 11u);
}

TEST_F(AccountDamagedRowTest, DeviceRowsOfTheWrongShapeAreNoVideoDevices)
{
    // The first row is not an object and the second has a list as its type, so neither counts. The
    // third alone brings the height from 126 down to 121.
    vq::XGRKTBTool::sharedRKTBManager().insertDBwithId("d1", "2", "1", Json("text"), vq::kTableEquipment);
    vq::XGRKTBTool::sharedRKTBManager().insertDBwithId("d2", "2", "1", Json{{"type", Json::array()}}, vq::kTableEquipment);
    vq::XGRKTBTool::sharedRKTBManager().insertDBwithId("d3", "2", "1", Json{{"type", "2x"}}, vq::kTableEquipment);
    open();
    EXPECT_DOUBLE_EQ(mine->itemHeight(), (667.0 - 240 - 49) / 3 - 5) << "only the leading 2 of \"2x\" counts";
}

TEST_F(AccountDamagedRowTest, DamagedPushRowsLightNothingAndBreakNothing)
{
    storeMessage("7", "1", "m1");
    storeMessage("4", "1", "m2");
    damageRows(vq::kTablePushMessage);
    open();
    EXPECT_EQ(mine->tabBarItem()->badgeValue(), "app_bage_hidden");
    for (const auto& model : mine->mineList())
        EXPECT_FALSE(model.isShowNode) << model.name;
    storeMessage("7", "1", "m3");
    // The tab is already open, so this notification is what makes it look at the rows again. The
    // lit state is an empty badge text; "app_bage_hidden" stands for no badge.
    platform::NotificationCenter::defaultCenter().post("KEY_FOREGROUND_REFRESHUI");
    EXPECT_EQ(mine->tabBarItem()->badgeValue(), "") << "a good row after damaged ones still counts";
}
