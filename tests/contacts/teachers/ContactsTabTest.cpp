/*
 * Runs the contacts screen in a window against a stub server. Most tests fix the server's reply,
 * and some the rows of the local teacher table, then open the screen, which starts a refresh by
 * itself. So replies and cached rows have to be in place before the screen opens. Once the refresh
 * header stops, a test reads the teacher list, the cells, the stored table or the addresses the
 * application was asked to open. Section 0 holds the customer service row and section 1 the
 * teachers.
 */
#include "account/AfterLoginSteps.h"
#include "contacts/contactbook/Keys.h"
#include "contacts/teachers/AddressTableViewCell.h"
#include "contacts/teachers/Keys.h"
#include "contacts/teachers/MessageTableViewController.h"
#include "core/net/RequestMethod.h"
#include "core/net/RequestPaths.h"
#include "core/store/XGRKTBTool.h"
#include "platform/foundation/Log.h"
#include "platform/ui/Application.h"
#include "tests/contacts/contactbook/ContactBookRoadFixture.h"

#include <algorithm>

using vq::MessageTableViewController;
using platform::ui::IndexPath;

class ContactsTabTest : public vqtest::ContactBookRoadTest {
protected:
    // Returns once the first refresh has ended, whether it succeeded or failed. The wait uses
    // EXPECT_TRUE because ASSERT_TRUE cannot be used in a function that returns a value; after a
    // timeout the tab is still handed back and the test goes on.
    std::shared_ptr<MessageTableViewController> openTab()
    {
        auto tab = open(MessageTableViewController::make());
        EXPECT_TRUE(loop().runUntil([&] { return !tab->refreshHeader()->isRefreshing(); }));
        settle();
        return tab;
    }

    // A teacher without a display name becomes an empty string, so the result keeps the length and
    // order of the teacher list.
    static std::vector<std::string> names(const MessageTableViewController& tab)
    {
        std::vector<std::string> list;
        for (const auto& teacher : tab.teacheList())
            list.push_back(teacher.user_display_name.value_or(""));
        return list;
    }

    // Writes straight into the teacher table, bypassing the screen, so it has to run before
    // openTab() for the screen to start from the row. The id serves as the row's key and as the
    // user_id in its content.
    static void cacheTeacher(const std::string& id, const std::string& name)
    {
        vq::XGRKTBTool::sharedRKTBManager().insertDBwithId(id, std::nullopt, id,
            platform::Json{{"user_id", id}, {"phone", "1"}, {"user_display_name", name}}, vq::kTableTeacherAddress);
    }

    // Takes the row within section 1, the teachers' section. The result is null when there is no
    // such cell or it is of another type, so callers assert it before use.
    std::shared_ptr<vq::AddressTableViewCell> teacherRow(MessageTableViewController& tab, int row)
    {
        return std::dynamic_pointer_cast<vq::AddressTableViewCell>(tab.tableView()->cellForRowAtIndexPath(IndexPath::forRow(row, 1)));
    }
};

TEST_F(ContactsTabTest, CachedTeachersShowAtOnceThenTheServersReplaceThem)
{
    // Ids are ordered as text: "t9" stands above "t10" because '9' is greater than '1'. The table
    // therefore gives t9, t10, and the reversed list shows t10's teacher first.
    cacheTeacher("t9", "旧老师乙");
    cacheTeacher("t10", "旧老师甲");
    // A reply with return_code "1" is a failure and must leave the cached teachers on show. That
    // lets the first check see the cache alone, although a refresh has already ended.
    stub().forceReply(vq::kPathTeachers, forced(R"({"return_code":"1","error_code":"1","error_msg":"稍后"})"));
    auto tab = openTab();
    // The cache reads back highest id text first; the list turns it round.
    EXPECT_EQ(names(*tab), (std::vector<std::string>{"旧老师甲", "旧老师乙"}));

    stub().clearForcedReply(vq::kPathTeachers);
    tab->refreshHeader()->beginRefreshing();
    ASSERT_TRUE(loop().runUntil([&] { return !tab->refreshHeader()->isRefreshing(); }));
    settle();
    EXPECT_EQ(names(*tab), (std::vector<std::string>{"李老师", "陈老师", "周阿姨"}));
    auto t = tester();
    EXPECT_TRUE(t.shows("   班级通讯录"));
    EXPECT_TRUE(t.shows("周阿姨"));
    // The count equals the length of the new list, so the reply replaced the stored rows as well
    // as the shown ones instead of adding to them.
    EXPECT_EQ(vq::XGRKTBTool::sharedRKTBManager().getObjCountFromTable(vq::kTableTeacherAddress), 3);
}

// The opened addresses are compared as one ordered list: first the button of the second teacher,
// then the customer service row in section 0. The third tap is proven to dial nothing by the list
// having no further entry.
TEST_F(ContactsTabTest, CallButtonsAndTheFirstRowDial)
{
    auto tab = openTab();
    auto t = tester();
    auto row = teacherRow(*tab, 1);
    ASSERT_TRUE(row);
    ASSERT_TRUE(t.tap(row->phoneBtn()));
    ASSERT_TRUE(t.tapRow(tab->tableView(), IndexPath::forRow(0, 0)));
    // A teacher row itself dials nothing.
    ASSERT_TRUE(t.tapRow(tab->tableView(), IndexPath::forRow(0, 1)));
    EXPECT_EQ(platform::ui::Application::sharedApplication().openedURLs(),
        (std::vector<std::string>{"tel://13900000002", "tel://4008206688"}));
}

// The separators depend on the number of teachers. A single row hides its normal separator and
// shows the top and bottom lines; with three rows each shows the separator, only row 0 keeps the
// top line and none has the bottom one.
TEST_F(ContactsTabTest, ALoneTeacherDrawsNoSeparatorsAndMoreTeachersBringThemBack)
{
    forceData(vq::kPathTeachers, R"([{"user_id":"t1","phone":"1","user_display_name":"李老师"}])");
    auto tab = openTab();
    auto lone = teacherRow(*tab, 0);
    ASSERT_TRUE(lone);
    EXPECT_TRUE(lone->separatorView()->isHidden());
    EXPECT_FALSE(lone->topSeparatorStyle()->isHidden());
    EXPECT_FALSE(lone->botomSeparatorStyle()->isHidden());

    stub().clearForcedReply(vq::kPathTeachers);
    tab->refreshHeader()->beginRefreshing();
    // Waits for the list itself to grow from one teacher to three. The cells are fetched again
    // afterwards, since the checks are about how rows are set up for the new count.
    ASSERT_TRUE(loop().runUntil([&] { return tab->teacheList().size() == 3; }));
    settle();
    for (int row = 0; row < 3; ++row) {
        auto cell = teacherRow(*tab, row);
        ASSERT_TRUE(cell);
        EXPECT_FALSE(cell->separatorView()->isHidden()) << row;
        EXPECT_EQ(cell->topSeparatorStyle()->isHidden(), row != 0) << row;
        EXPECT_TRUE(cell->botomSeparatorStyle()->isHidden()) << row;
    }
}

// Row 0 has a number with a plus sign, a space and dashes, which is dialled as written. The other
// three have text that is no number, an empty phone and no phone key at all; each must show the
// refusal text. The final comparison of the whole address list would reveal a refused row that
// opened something anyway.
TEST_F(ContactsTabTest, OnlyPhoneNumbersAreDialled)
{
    forceData(vq::kPathTeachers, R"([{"user_id":"t1","phone":"+86 139-0000-0001","user_display_name":"甲"},)"
        R"({"user_id":"t2","phone":"//evil.example/x","user_display_name":"乙"},{"user_id":"t3","phone":"","user_display_name":"丙"},)"
        R"({"user_id":"t4","user_display_name":"丁"}])");
    auto tab = openTab();
    auto t = tester();
    for (int row = 0; row < 4; ++row) {
        auto cell = teacherRow(*tab, row);
        ASSERT_TRUE(cell) << row;
        ASSERT_TRUE(t.tap(cell->phoneBtn())) << row;
        EXPECT_EQ(t.shows(vq::kTextCannotDial), row != 0) << row;
        // The overlay of a refused number goes before the next tap.
        t.advance(5);
    }
    EXPECT_EQ(platform::ui::Application::sharedApplication().openedURLs(), (std::vector<std::string>{"tel://+86 139-0000-0001"}));
}

// Numbers as people type them (full-width digits, a "tel:" in front) are dialled in plain form;
// a number that cannot be dialled says so on the screen.
TEST_F(ContactsTabTest, WrittenNumbersAreDialledPlainAndOthersSaySo)
{
    // An empty dialled means that the number must be refused.
    struct Row {
        const char* phone;
        std::optional<std::string> dialled;
    };
    // In the third row the prefix is dropped whatever its case and the full-width plus becomes
    // "+", while the inner space and dashes stay. In the fourth the outer blanks go, including the
    // full-width one, and the brackets become plain ones. A prefix with nothing behind it, or
    // letters left after it, leads to a refusal.
    const std::vector<Row> rows{
        {"１３９０００００００１", "tel://13900000001"},
        {"tel:13900000002", "tel://13900000002"},
        {"TEL://＋86 139-0000-0003", "tel://+86 139-0000-0003"},
        {" 　（021） 5555-0004 ", "tel://(021) 5555-0004"},
        {"tel:", std::nullopt},
        {"tel:javascript:1", std::nullopt},
        {"139 0000 0005 ext.", std::nullopt},
        {"", std::nullopt},
    };
    platform::Json teachers = platform::Json::array();
    // The loop below takes table row i to be rows[i], so it relies on the list keeping the order
    // of the reply.
    for (std::size_t i = 0; i < rows.size(); ++i)
        teachers.push_back(platform::Json{{"user_id", "t" + std::to_string(i)}, {"phone", rows[i].phone}, {"user_display_name", "老师" + std::to_string(i)}});
    forceData(vq::kPathTeachers, teachers.dump());
    auto tab = openTab();
    auto t = tester();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        auto& app = platform::ui::Application::sharedApplication();
        // The application collects opened addresses over the whole loop, so each tap is judged by
        // the change in their number. The size is asserted before back() is called, which must not
        // happen on an empty vector.
        const auto opened = app.openedURLs().size();
        auto cell = teacherRow(*tab, static_cast<int>(i));
        ASSERT_TRUE(cell) << rows[i].phone;
        ASSERT_TRUE(t.tap(cell->phoneBtn())) << rows[i].phone;
        if (rows[i].dialled) {
            ASSERT_EQ(app.openedURLs().size(), opened + 1) << rows[i].phone;
            EXPECT_EQ(app.openedURLs().back(), *rows[i].dialled);
        } else {
            EXPECT_EQ(app.openedURLs().size(), opened) << rows[i].phone;
            EXPECT_TRUE(t.shows(vq::kTextCannotDial)) << rows[i].phone;
        }
        // Lets the refusal text disappear. If it stayed, the next refused row would pass its check
        // on the message of the row before.
        t.advance(5);
    }
}

// The server is stopped before the screen opens and nothing is cached, so the refresh can only
// fail. The teachers' section is then left out altogether, not shown empty, which is why one
// section remains.
TEST_F(ContactsTabTest, FirstLaunchWithoutNetworkLeavesTheCustomerServiceRow)
{
    server->stop();
    setReachable(false);
    auto tab = openTab();
    EXPECT_TRUE(tab->teacheList().empty());
    EXPECT_EQ(tab->tableView()->numberOfSections(), 1);
    EXPECT_TRUE(tester().shows("园所客服热线"));
}

// An empty list in a successful reply is an answer, unlike the failed reply that keeps the cache:
// the teacher cached here must go from the screen and from the table.
TEST_F(ContactsTabTest, AReplyWithoutTeachersEmptiesTheListAndTheTable)
{
    cacheTeacher("t9", "旧老师");
    forceData(vq::kPathTeachers, "[]");
    auto tab = openTab();
    EXPECT_TRUE(tab->teacheList().empty());
    EXPECT_EQ(vq::XGRKTBTool::sharedRKTBManager().getObjCountFromTable(vq::kTableTeacherAddress), 0);
}

// The parent signs out while the teachers are on their way, and a parent of another family signs
// in on the same phone: the late reply is the first family's and lands in none of the new
// parent's tables (their contacts tab would open on it).
TEST_F(ContactsTabTest, TeachersLateForASignedOutParentReachNoOtherFamily)
{
    std::vector<std::string> lines;
    // The sink holds a reference to the local vector, so it must be taken off before the test
    // returns.
    platform::Log::setSink([&lines](const std::string& line) { lines.push_back(line); });
    vq::afterlogin::takeIdentity(vq::LoginIdentityModel{kToken, "10001"});
    const std::string firstFamilysTeachers = R"({"return_code":"0","error_code":"","error_msg":"","des_expired":"0",)"
        R"("data":[{"user_id":"t1","phone":"13900000009","user_display_name":"甲家的老师"}]})";
    auto held = forced(firstFamilysTeachers);
    // The held reply keeps the first family's request open. The screen is therefore opened without
    // openTab(), whose wait for the header would run out.
    held.neverAnswer = true;
    stub().forceReply(vq::kPathTeachers, held);
    auto tab = open(MessageTableViewController::make());

    vq::afterlogin::takeIdentity(vq::LoginIdentityModel{"token-other-family", "10003"});
    signIn("token-other-family", "10003", platform::Json::array({child("20004", "陈小乐", "30001")}));
    stub().forceReply(vq::kPathTeachers, forced(firstFamilysTeachers));
    auto& store = vq::XGRKTBTool::sharedRKTBManager();
    // An empty table alone proves nothing, because it is also empty before the reply arrives. The
    // loop therefore runs until one of two things has happened: a teacher was stored, or the
    // client logged that it dropped a reply of an ended session.
    const bool answered = loop().runUntil([&] {
        return store.getObjCountFromTable(vq::kTableTeacherAddress) > 0
            || std::find(lines.begin(), lines.end(), vq::RequestMethod::kEndedSessionReplyLine) != lines.end();
    });
    // Comes before the assertion, which can leave the test early and would otherwise leave the
    // sink pointing at a destroyed vector.
    platform::Log::setSink(nullptr);
    ASSERT_TRUE(answered);
    EXPECT_EQ(store.getObjCountFromTable(vq::kTableTeacherAddress), 0);
}
