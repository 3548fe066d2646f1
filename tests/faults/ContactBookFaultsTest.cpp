/*
 * Checks how the contacts tab, the contact book and the mailbox cope with bad replies, damaged
 * stored data and letters without content. The network tests first load good data from the stub
 * server so that it is stored, then force one route to fail and look at what a new or refreshed
 * screen shows. The shape tests send valid envelopes with odd payloads and spoil stored rows
 * directly through SQLite. The archive tests need no screen and give damaged bytes to three record
 * types. The last group types blank letters and watches the request log for a POST.
 */
#include "contacts/contactbook/HomeContactViewController.h"
#include "contacts/contactbook/ContactBookScreens.h"
#include "contacts/contactbook/Keys.h"
#include "contacts/contactbook/TeacherSideModels.h"
#include "contacts/mailbox/PostListViewController.h"
#include "contacts/mailbox/PublishPostBoxViewController.h"
#include "contacts/teachers/MessageTableViewController.h"
#include "core/net/RequestPaths.h"
#include "core/store/ObjectArchive.h"
#include "core/store/XGRKTBTool.h"
#include "core/util/Helpers.h"
#include "platform/testing/ScreenTester.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/ScreenRegistry.h"
#include "tests/support/ForcedReplies.h"
#include "tests/support/ScreenRoadFixture.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <string_view>

namespace {

// One route and the bad answer it gives. The default text is for failures where the server
// supplies no message; a row whose reply carries its own error_msg names that text instead.
struct ContactBookFault {
    std::string name;
    std::string path;
    vq::server::ForcedReply reply;
    // The overlay's text where the screen reports the failure.
    std::string shown = "网络繁忙，请稍候重试!";
};

std::ostream& operator<<(std::ostream& out, const ContactBookFault& fault)
{
    return out << fault.name;
}

vq::server::ForcedReply contactBookAnswer(std::string body, int status = 200)
{
    return vqtest::reply(status, std::move(body));
}

// Ends the reply after the given number of bytes, so the client gets the beginning of valid JSON
// and then a broken connection or body.
vq::server::ForcedReply contactBookCutOff(std::string body, std::size_t after)
{
    auto forced = contactBookAnswer(std::move(body));
    forced.cutOffAfterBytes = after;
    return forced;
}

// Left open after "data": on purpose. The caller appends the payload and the closing brace.
const char* const kGoodEnvelopeStart = R"({"return_code":"0","error_code":"","error_msg":"","des_expired":"0","data":)";

}

// The contacts tab, the contact book and the mailbox after a good visit, then one route answers
// badly: the parent sees the rows of the good visit and, where the screen reports failures, a text.
class ContactBookFaultTest : public vqtest::ScreenRoadTest, public ::testing::WithParamInterface<ContactBookFault> {
protected:
    void SetUp() override
    {
        ScreenRoadTest::SetUp();
        signIn("token-faults", "10001", platform::Json::array({child("20001", "李小明", "30001")}));
    }

    // Pumps the loop once and does not settle, so a test can look at the screen while it still
    // shows stored rows, before waiting for the network.
    template <class Screen>
    std::shared_ptr<Screen> show(std::shared_ptr<Screen> shown)
    {
        window->setRootViewController(platform::ui::NavigationController::make(shown));
        loop().pump();
        return shown;
    }

    // Puts a blank root in place and settles, so the first screen's work is over before the fault
    // is forced and a second screen is built.
    void leave()
    {
        window->setRootViewController(platform::ui::ViewController::make());
        settle();
    }

    // The text of an overlay on screen, when one shows.
    std::optional<std::string> overlayText() const
    {
        platform::testing::ScreenTester t{window};
        if (auto hud = t.findType<platform::ui::ProgressHUD>())
            return hud->labelText();
        return std::nullopt;
    }

    // Call this after the good visit. Forced earlier, the fault would leave nothing stored to fall
    // back on.
    void force() { stub().forceReply(GetParam().path, GetParam().reply); }
};

// Each fault in the table runs here, including those of other routes, which must not disturb the
// teachers.
TEST_P(ContactBookFaultTest, TheContactsTabKeepsItsTeachers)
{
    auto tab = show(vq::MessageTableViewController::make());
    ASSERT_TRUE(loop().runUntil([&] { return tab->teacheList().size() == 3; }));
    settle();
    leave();
    force();
    auto again = show(vq::MessageTableViewController::make());
    // Checked right after show(), before any wait for the refresh, so these three teachers come
    // from what the first visit stored.
    EXPECT_EQ(again->teacheList().size(), 3u);
    loop().runUntil([&] { return !again->refreshHeader()->isRefreshing(); });
    if (GetParam().path == vq::kPathTeachers) {
        EXPECT_EQ(again->teacheList().size(), 3u) << "a bad teachers reply lost the shown teachers";
    }
}

TEST_P(ContactBookFaultTest, TheContactBookFallsBackOrSaysWhy)
{
    // The good visit fills the stored book with three days, which the summary faults below rely
    // on.
    auto book = show(vq::HomeContactViewController::make());
    ASSERT_TRUE(loop().runUntil([&] { return book->cellList().size() == 3; }));
    settle();
    leave();
    force();
    stub().requestLog().clear();
    auto again = show(vq::HomeContactViewController::make());
    std::optional<std::string> text;
    // Ends on an overlay or on three rows, whichever comes first, for up to 30 seconds. The result
    // is not checked here because which of them appears depends on the route.
    loop().runUntil([&] {
        text = overlayText();
        return text.has_value() || again->cellList().size() == 3;
    }, 30);
    if (GetParam().path == vq::kPathStudentHomeContact || GetParam().path == vq::kPathHomeContacts) {
        // The wait above may have ended on the rows before the overlay came up, so the text is
        // waited for again.
        ASSERT_TRUE(loop().runUntil([&] { return (text = overlayText()).has_value(); }));
        EXPECT_EQ(*text, GetParam().shown);
    }
    // Only a failed summary is required to bring back all three stored days; for a failed records
    // route the test asks for the text alone.
    if (GetParam().path == vq::kPathStudentHomeContact) {
        EXPECT_EQ(again->cellList().size(), 3u) << "the cached book is not shown";
    }
}

TEST_P(ContactBookFaultTest, TheMailboxKeepsItsPostsAndSaysWhy)
{
    auto list = show(vq::PostListViewController::make());
    ASSERT_TRUE(loop().runUntil([&] { return list->sourceArray().size() == 10; }));
    settle();
    force();
    // Refreshes the screen already open instead of building a new one, so the ten posts must
    // survive in its own list.
    list->headerWithRefreshingInterface();
    // For faults of other routes the test ends here, as the mailbox has no failure of its own to
    // report.
    if (GetParam().path != vq::kPathSchoolMail)
        return;
    std::optional<std::string> text;
    ASSERT_TRUE(loop().runUntil([&] { return (text = overlayText()).has_value(); }));
    EXPECT_EQ(*text, GetParam().shown);
    EXPECT_EQ(list->sourceArray().size(), 10u);
}

// Eight faults run through three tests, giving 24 cases. The envelope start is 75 bytes long, so
// the cuts at 40 and 30 fall inside it and the payload is never reached. The names use only
// letters, digits and underscores because GoogleTest accepts nothing else in a test name.
INSTANTIATE_TEST_SUITE_P(Replies, ContactBookFaultTest,
    ::testing::Values(
        ContactBookFault{"teachers_not_json", vq::kPathTeachers, contactBookAnswer("<html>busy</html>")},
        ContactBookFault{"teachers_server_error", vq::kPathTeachers, contactBookAnswer("", 500)},
        ContactBookFault{"teachers_cut_off", vq::kPathTeachers,
            contactBookCutOff(std::string(kGoodEnvelopeStart) + R"([{"user_id":"t1"}]})", 40)},
        ContactBookFault{"summary_not_json", vq::kPathStudentHomeContact, contactBookAnswer("not json at all")},
        ContactBookFault{"summary_refused", vq::kPathStudentHomeContact,
            contactBookAnswer(R"({"return_code":"1","error_code":"9","error_msg":"报告暂时无法查看"})"), "报告暂时无法查看"},
        ContactBookFault{"records_cut_off", vq::kPathHomeContacts,
            contactBookCutOff(std::string(kGoodEnvelopeStart) + R"([{"2026-12-01":[]}]})", 30)},
        ContactBookFault{"mailbox_not_json", vq::kPathSchoolMail, contactBookAnswer("\x01\x02garbage")},
        ContactBookFault{"mailbox_server_error", vq::kPathSchoolMail, contactBookAnswer("", 502)}),
    [](const ::testing::TestParamInfo<ContactBookFault>& row) { return row.param.name; });

// Replies of the right envelope whose payload has the wrong shapes, and damaged stored rows: the
// screens take what reads and leave out the rest.
class ContactBookShapeFaultTest : public vqtest::ScreenRoadTest {
protected:
    void SetUp() override
    {
        ScreenRoadTest::SetUp();
        signIn("token-shapes", "10001", platform::Json::array({child("20001", "李小明", "30001")}));
    }

    // The data is pasted in as raw JSON and must be valid by itself, since these tests are about
    // wrong shapes and not about broken syntax.
    void forceData(const std::string& path, const std::string& data)
    {
        stub().forceReply(path, vqtest::reply(200, std::string(kGoodEnvelopeStart) + data + "}"));
    }

    // Settles fully, unlike the helper of the same name above, so the forced reply has been
    // handled when the screen is returned.
    template <class Screen>
    std::shared_ptr<Screen> show(std::shared_ptr<Screen> shown)
    {
        window->setRootViewController(platform::ui::NavigationController::make(shown));
        settle();
        return shown;
    }

    // Raw bytes in the `json` column of a row, as a damaged file would hold them.
    void damageRow(const std::string& table, const std::string& id)
    {
        // Opens a second connection to the manager's own database file, going round the manager so
        // that it cannot tidy or refuse the bytes.
        const std::string file = vq::XGRKTBTool::sharedRKTBManager().storeManger()->path();
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
        // A table name cannot be bound as a parameter, so it is joined into the text, while the id
        // is bound. The value is a blob of four bytes that is neither JSON nor valid UTF-8.
        const std::string sql = "UPDATE " + table + " set json = x'00ff00ff' where id = ?";
        sqlite3_stmt* statement = nullptr;
        const bool prepared = sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK;
        EXPECT_TRUE(prepared) << sqlite3_errmsg(db);
        if (prepared) {
            sqlite3_bind_text(statement, 1, id.c_str(), -1, SQLITE_TRANSIENT);
            EXPECT_EQ(sqlite3_step(statement), SQLITE_DONE);
        }
        // Finalizing a null statement does nothing, so this also holds when the prepare failed. It
        // has to come before the close, because SQLite refuses to close a connection with open
        // statements.
        sqlite3_finalize(statement);
        sqlite3_close(db);
    }
};

TEST_F(ContactBookShapeFaultTest, OddTeachersAreLeftOutAndDamagedRowsDropped)
{
    // Of five entries, null, 7 and "x" are not objects and drop out. The fourth stays: its number
    // 5 is read as the text "5" and its list of names as no name. With t2 that makes two.
    forceData(vq::kPathTeachers, R"([null,7,"x",{"user_id":5,"user_display_name":["a"],"phone":null},{"user_id":"t2","user_display_name":"陈老师"}])");
    auto tab = show(vq::MessageTableViewController::make());
    ASSERT_TRUE(loop().runUntil([&] { return tab->teacheList().size() == 2; }));
    EXPECT_EQ(tab->teacheList()[0].user_id, "5");
    EXPECT_FALSE(tab->teacheList()[0].user_display_name);

    // Three rows are now stored: 5 is sound, t2 holds raw bytes, and t3 holds valid JSON that is a
    // text and not an object. With the route answering 500, the screen has only these to show, and
    // just 5 reads.
    damageRow(vq::kTableTeacherAddress, "t2");
    vq::XGRKTBTool::sharedRKTBManager().insertDBwithId(std::string("t3"), std::nullopt, std::string("t3"),
        platform::Json("not a teacher"), vq::kTableTeacherAddress);
    stub().forceReply(vq::kPathTeachers, vqtest::reply(500, ""));
    auto again = show(vq::MessageTableViewController::make());
    ASSERT_EQ(again->teacheList().size(), 1u);
    EXPECT_EQ(again->teacheList()[0].user_id, "5");
}

TEST_F(ContactBookShapeFaultTest, OddDaysAndDamagedCachesGiveWhatReads)
{
    // Only the first element is an object, so [1] and null drop out. Its first day holds a text
    // instead of a list and stays as an empty day. Its second day loses the 7 and keeps entry a,
    // without the comments, which are a text here.
    forceData(vq::kPathHomeContacts,
        R"([{"2026-12-01":"none","2026-12-02":[7,{"_id":"a","content":"好","comments":"x"}]},[1],null])");
    // The tags are an object where a list is expected, so the score is kept with no tags.
    forceData(vq::kPathStudentHomeContact, R"({"student_id":["x"],"tags":{"tag_name":"能力"}})");
    auto book = show(vq::HomeContactViewController::make());
    ASSERT_TRUE(loop().runUntil([&] { return book->cellList().size() == 2; }));
    EXPECT_TRUE(book->cellList()[0].setionArray.empty());
    ASSERT_EQ(book->cellList()[1].setionArray.size(), 1u);
    EXPECT_FALSE(book->cellList()[1].setionArray[0].comments);
    ASSERT_TRUE(book->contactScore());
    EXPECT_TRUE(book->contactScore()->tags.empty());

    // Stored values of the wrong kind read as nothing.
    vq::saveUserDefault(platform::Value("tags"), "StudentScore_20001");
    // The 7 is not a day and is skipped, which leaves 2026-12-02 as the single day expected below.
    vq::saveUserDefault(platform::Value(platform::Value::Array{platform::Value(7), platform::Value("2026-12-02")}),
        "QRMZ_StudentHomContact_20001");
    // Entry a was the only one of that day, so the day is still listed but comes back empty.
    damageRow("HomeContact_Table_20001", "a");
    stub().forceReply(vq::kPathStudentHomeContact, vqtest::reply(500, ""));
    auto offline = show(vq::HomeContactViewController::make());
    ASSERT_TRUE(loop().runUntil([&] { return offline->contactScore().has_value(); }));
    ASSERT_EQ(offline->cellList().size(), 1u);
    EXPECT_TRUE(offline->cellList()[0].setionArray.empty());
    EXPECT_TRUE(offline->contactScore()->tags.empty());
}

TEST_F(ContactBookShapeFaultTest, OddPostsAreLeftOut)
{
    // null and 3 drop out. m1 stays without content, because a list is not a text, and its numeric
    // time is kept digit for digit as text. That number is too large for 32 bits, so a narrower
    // conversion would show.
    forceData(vq::kPathSchoolMail, R"([null,3,{"_id":"m1","content":["x"],"created_at":1796000000000},{"_id":"m2","content":"好"}])");
    auto list = show(vq::PostListViewController::make());
    ASSERT_TRUE(loop().runUntil([&] { return list->sourceArray().size() == 2; }));
    EXPECT_EQ(list->sourceArray()[0].created_at, "1796000000000");
    EXPECT_FALSE(list->sourceArray()[0].content);
    EXPECT_EQ(list->sourceArray()[1].content, "好");
}

// Damaged archives of the teacher side's records read as no record.
struct DamagedScoreArchive {
    std::string name;
    vq::Blob bytes;
};

// Needs no window, server or sign-in, as the archives are read straight from bytes.
class DamagedTeacherSideArchive : public ::testing::TestWithParam<DamagedScoreArchive> {};

TEST_P(DamagedTeacherSideArchive, ReadsAsNoRecord)
{
    // The same bytes go to all three types, and each has to return nothing instead of a
    // half-filled record.
    EXPECT_FALSE(vq::StudentScore::unarchiveWithData(GetParam().bytes));
    EXPECT_FALSE(vq::ChildTag::unarchiveWithData(GetParam().bytes));
    EXPECT_FALSE(vq::TagViewModel::unarchiveWithData(GetParam().bytes));
}

namespace {

// A failed archive comes back as empty bytes. The text "20001" and the key "student_id" matter,
// because rows below search for them in the result.
vq::Blob goodScoreArchive()
{
    vq::StudentScore score;
    score.student_id = "20001";
    score.student_score = "12";
    score.isChangedScore = true;
    return score.archivedData().value_or(vq::Blob{});
}

// Makes a sound archive whose top value is of the wrong kind, so reading gets past the decoding
// and has to fail on the type.
vq::Blob archiveOf(const vq::Json& value)
{
    return vq::ObjectArchive::archive(value).value_or(vq::Blob{});
}

vq::Blob cutInHalf(vq::Blob bytes)
{
    bytes.resize(bytes.size() / 2);
    return bytes;
}

// The archive with one byte of the text `within` changed: a disk's damage, not our writing.
vq::Blob withTextByte(vq::Blob bytes, std::string_view within, std::size_t at, std::uint8_t byte)
{
    // Changes the first match only, and returns the bytes as they were when the text is absent.
    // The offset must lie within the text. For example, "student_id" with offset 3 and byte 0
    // loses its d to a zero.
    const auto found = std::search(bytes.begin(), bytes.end(), within.begin(), within.end());
    if (found != bytes.end())
        *(found + static_cast<std::ptrdiff_t>(at)) = byte;
    return bytes;
}

vq::Blob flippedTrailer(vq::Blob bytes)
{
    // Inverts the last 32 bytes: in an archive of 100 bytes, those from 68 to 99. Shorter input is
    // inverted from the start, since the unsigned subtraction would otherwise wrap round.
    for (std::size_t i = bytes.size() > 32 ? bytes.size() - 32 : 0; i < bytes.size(); ++i)
        bytes[i] ^= 0xFF;
    return bytes;
}

}

// 0xC6 opens a two-byte UTF-8 character, but the 0 that follows it in "20001" cannot continue one,
// so the text is invalid. The last two rows are undamaged archives of a list and of a text.
INSTANTIATE_TEST_SUITE_P(Rows, DamagedTeacherSideArchive,
    ::testing::Values(
        DamagedScoreArchive{"empty", {}},
        DamagedScoreArchive{"not_an_archive", {'h', 'e', 'l', 'l', 'o'}},
        DamagedScoreArchive{"cut_in_half", cutInHalf(goodScoreArchive())},
        DamagedScoreArchive{"damaged_trailer", flippedTrailer(goodScoreArchive())},
        DamagedScoreArchive{"a_key_with_a_zero_character", withTextByte(goodScoreArchive(), "student_id", 3, 0)},
        DamagedScoreArchive{"a_text_that_is_not_utf8", withTextByte(goodScoreArchive(), "20001", 1, 0xC6)},
        DamagedScoreArchive{"a_list", archiveOf(vq::Json::array({"20001", "12"}))},
        DamagedScoreArchive{"a_text", archiveOf(vq::Json("20001"))}),
    [](const ::testing::TestParamInfo<DamagedScoreArchive>& row) { return row.param.name; });

namespace {

struct BlankLetter {
    std::string name;
    std::string typed;
};

std::ostream& operator<<(std::ostream& out, const BlankLetter& letter)
{
    return out << letter.name;
}

}

// A letter that says nothing, typed by the parent: the send item stays off and nothing reaches
// the principal's mailbox.
class BlankLetterFaultTest : public vqtest::ScreenRoadTest, public ::testing::WithParamInterface<BlankLetter> {
protected:
    void SetUp() override
    {
        ScreenRoadTest::SetUp();
        signIn("token-letters", "10001", platform::Json::array({child("20001", "李小明", "30001")}));
        vq::registerContactBookScreens();
    }

    void TearDown() override
    {
        // The registry is shared by the whole process, so the screens registered in SetUp are
        // removed before another test starts.
        platform::ui::ScreenRegistry::shared().clear();
        ScreenRoadTest::TearDown();
    }
};

TEST_P(BlankLetterFaultTest, NeverGoesOut)
{
    auto list = vq::PostListViewController::make();
    auto navigation = platform::ui::NavigationController::make(list);
    window->setRootViewController(navigation);
    settle();
    list->publishPostMessage();
    settle();
    auto page = std::dynamic_pointer_cast<vq::PublishPostBoxViewController>(navigation->topViewController());
    ASSERT_TRUE(page);
    platform::testing::ScreenTester t{window};
    ASSERT_TRUE(t.typeInto(page->contentTextView(), GetParam().typed));
    // Proves that the blank text did reach the field; otherwise the send item could be off merely
    // because nothing was typed.
    EXPECT_EQ(page->contentTextView()->text(), GetParam().typed);
    // From here on the log holds only what happens after the typing.
    stub().requestLog().clear();
    // The result of the tap is ignored, since a disabled item may refuse it. What counts is the
    // state afterwards.
    t.tap("发送");
    settle();
    EXPECT_FALSE(page->sendItem()->isEnabled());
    // The list reads its posts from the same path, so other requests there are fine and only a
    // POST would mean that the letter went out.
    for (const auto& request : stub().requestLog().entriesFor(vq::kPathSchoolMail))
        EXPECT_NE(request.method, "POST");
    EXPECT_EQ(navigation->topViewController(), page);
}

// U+3000 is the wide space of Chinese input. It lies outside ASCII, so a check for ASCII blanks
// alone would take it for content.
INSTANTIATE_TEST_SUITE_P(Letters, BlankLetterFaultTest,
    ::testing::Values(BlankLetter{"blank_lines", "\n\n\n"}, BlankLetter{"spaces_and_lines", "  \n \t\n"},
        BlankLetter{"wide_spaces", "\u3000\u3000\u3000"}, BlankLetter{"carriage_returns", "\r\n\r\n"}),
    [](const ::testing::TestParamInfo<BlankLetter>& row) { return row.param.name; });
