/*
 * Runs the contact book's reads against the test server and then looks at what they left in the
 * local stores. Each server read gives back parsed models and also writes a cache, which the
 * FromDB calls read without the network. A child's summary is kept under a user defaults key. Its
 * records are split between a list of days in the user defaults and rows in a table named after
 * the child. Many tests therefore read from the server first and the cache second, and the two
 * results may differ on purpose.
 */
#include "contacts/contactbook/HomeContactBussiness.h"
#include "contacts/contactbook/HomeContactCaches.h"
#include "contacts/contactbook/Keys.h"
#include "core/net/RequestPaths.h"
#include "core/store/XGRKTBTool.h"
#include "tests/contacts/contactbook/ContactBookRoadFixture.h"

using vq::HomeContactBussiness;

class HomeContactBussinessTest : public vqtest::ContactBookRoadTest {
protected:
    // Passes a success and a failure callback and gathers whichever answers into one outcome.
    // Callers check failed before they dereference reply.
    OutcomeOf<vq::HomeContactScoreModel> scoreFromServer(const vq::HomeContactInterface& interface)
    {
        return run<vq::HomeContactScoreModel>(
            [&](auto s, auto f) { HomeContactBussiness::getOneStudentScoreFromServer(interface, s, f); });
    }
    OutcomeOf<HomeContactBussiness::Sections> recordsFromServer(const vq::HomeContactInterface& interface)
    {
        return run<HomeContactBussiness::Sections>(
            [&](auto s, auto f) { HomeContactBussiness::getOneStudentHomContactFromServer(interface, s, f); });
    }
    // The callback writes to a local by reference, so this relies on the cache read answering
    // before it returns. When nothing is delivered, the caller gets a default model without tags.
    static vq::HomeContactScoreModel scoreFromCache(const vq::HomeContactInterface& interface)
    {
        vq::HomeContactScoreModel score;
        HomeContactBussiness::getOneStudentScoreFromDB(interface, [&](const auto& s) { score = s; }, nullptr);
        return score;
    }
    // Relies on an immediate answer in the same way as scoreFromCache; no delivery leaves an empty
    // list of sections.
    static HomeContactBussiness::Sections recordsFromCache(const vq::HomeContactInterface& interface)
    {
        HomeContactBussiness::Sections sections;
        HomeContactBussiness::getOneStudentHomContactFromDB(interface, [&](const auto& s) { sections = s; }, nullptr);
        return sections;
    }
    static std::vector<std::string> ids(const vq::HomeContactArrayModel& section)
    {
        std::vector<std::string> list;
        for (const auto& record : section.setionArray)
            list.push_back(record._id.value_or("<none>"));
        return list;
    }
};

TEST_F(HomeContactBussinessTest, TheSummaryComesInReplyOrderAndIsKeptForTheChild)
{
    const auto reply = scoreFromServer(forChild(kChildId));
    ASSERT_FALSE(reply.failed) << reply.failureText.value_or("<none>");
    ASSERT_EQ(reply.reply->tags.size(), 5u);
    EXPECT_EQ(reply.reply->student_id, "20001");
    EXPECT_EQ(reply.reply->tags[0].tagText, "能力");
    EXPECT_EQ(reply.reply->tags[0].count, "3");
    EXPECT_EQ(reply.reply->tags[0].tagCountText(), "能力3项有进步");
    EXPECT_EQ(stub().requestLog().last(vq::kPathStudentHomeContact)->queryValue("student_id"), "20001");

    const auto cached = scoreFromCache(forChild(kChildId));
    ASSERT_EQ(cached.tags.size(), 5u);
    EXPECT_EQ(cached.tags[2].tagText, "性格");
    EXPECT_EQ(cached.tags[2].count, "1");
    // The cached summary holds the tags but not the child's id; the child is known only from the
    // interface used to ask.
    EXPECT_FALSE(cached.student_id);
    EXPECT_TRUE(scoreFromCache(forChild("20002")).tags.empty());
}

TEST_F(HomeContactBussinessTest, NullsInTheSummaryNeverReachTheUserDefaults)
{
    // Three cases in one list: an entry that is null, one with a number for its score and a null
    // extra field, and one whose name is null.
    forceData(vq::kPathStudentHomeContact,
        R"({"student_id":"20001","tags":[null,{"tag_name":"能力","score":2,"extra":null},{"tag_name":null,"score":"1"}]})");
    const auto reply = scoreFromServer(forChild(kChildId));
    ASSERT_FALSE(reply.failed);
    // The null entry still takes a place in the reply, so the entry with a score of 2 is at index
    // 1, its number turned into text.
    ASSERT_EQ(reply.reply->tags.size(), 3u);
    EXPECT_EQ(reply.reply->tags[1].count, "2");

    const auto stored = vq::userDefaultForKey("StudentScore_20001");
    ASSERT_TRUE(stored && stored->isArray());
    // Three entries less the null one leaves two, and inside those the null values are gone too.
    ASSERT_EQ(stored->asArray().size(), 2u);
    for (const auto& entry : stored->asArray()) {
        ASSERT_TRUE(entry.isDictionary());
        for (const auto& [key, value] : entry.asDictionary())
            EXPECT_FALSE(value.isNull()) << key;
    }
    const auto cached = scoreFromCache(forChild(kChildId));
    // Indexes shift by one against the reply: cached tag 0 is reply tag 1. The last entry stays,
    // but without a name, since its null was dropped before storing.
    ASSERT_EQ(cached.tags.size(), 2u);
    EXPECT_EQ(cached.tags[0].tagText, "能力");
    EXPECT_FALSE(cached.tags[1].tagText);
}

TEST_F(HomeContactBussinessTest, ASummaryWithoutTagsRemovesTheStoredOne)
{
    // Fills the cache first, so that the removal below has something to remove.
    ASSERT_FALSE(scoreFromServer(forChild(kChildId)).failed);
    forceData(vq::kPathStudentHomeContact, R"({"student_id":"20001"})");
    const auto reply = scoreFromServer(forChild(kChildId));
    // Missing tags count as a successful, empty summary. That clears the stored key, whereas a
    // failed read leaves it alone.
    ASSERT_FALSE(reply.failed);
    EXPECT_TRUE(reply.reply->tags.empty());
    EXPECT_FALSE(vq::userDefaultForKey("StudentScore_20001"));
    EXPECT_TRUE(scoreFromCache(forChild(kChildId)).tags.empty());
}

TEST_F(HomeContactBussinessTest, RecordsComeByDayAndTheCacheGivesThemBackByIdDescending)
{
    const auto reply = recordsFromServer(forChild(kChildId));
    ASSERT_FALSE(reply.failed) << reply.failureText.value_or("<none>");
    ASSERT_EQ(reply.reply->size(), 3u);
    EXPECT_EQ((*reply.reply)[0].setiontime, "2026-12-11");
    EXPECT_EQ(ids((*reply.reply)[0]), (std::vector<std::string>{"r0005", "r0004"}));
    ASSERT_TRUE((*reply.reply)[0].setionArray[0].comments);
    EXPECT_EQ((*reply.reply)[0].setionArray[0].comments->size(), 2u);
    // Comments are optional: a record that came without them holds no list at all, so test for
    // presence before asking for the size.
    EXPECT_FALSE((*reply.reply)[1].setionArray[0].comments);

    // This key holds the days and fixes how many sections the cache gives back; the records
    // themselves come from the child's table.
    const auto days = vq::userDefaultForKey("QRMZ_StudentHomContact_20001");
    ASSERT_TRUE(days && days->isArray());
    EXPECT_EQ(days->asArray().size(), 3u);

    const auto cached = recordsFromCache(forChild(kChildId));
    ASSERT_EQ(cached.size(), 3u);
    EXPECT_EQ(cached[2].setiontime, "2025-11-28");
    EXPECT_EQ(ids(cached[2]), (std::vector<std::string>{"r0002", "r0001"}));
    EXPECT_EQ(cached[0].setionArray[0].content, (*reply.reply)[0].setionArray[0].content);
    EXPECT_TRUE(recordsFromCache(forChild("20002")).empty());
}

TEST_F(HomeContactBussinessTest, ARecordWithoutIdIsShownButNotKeptAndARepeatedDayGivesTwoSections)
{
    // The first day has a record without an id, the same day then comes again, and a number and a
    // null stand where days should be. The last two are skipped, which leaves two sections.
    forceData(vq::kPathHomeContacts,
        R"([{"2026-12-01":[{"content":"无编号"},{"_id":"7","content":"七"}]},{"2026-12-01":[{"_id":"10","content":"十"}]},7,null])");
    const auto reply = recordsFromServer(forChild(kChildId));
    ASSERT_FALSE(reply.failed);
    ASSERT_EQ(reply.reply->size(), 2u);
    EXPECT_EQ((*reply.reply)[0].setionArray.size(), 2u);

    const auto cached = recordsFromCache(forChild(kChildId));
    // The day list keeps the repeat, so there are two sections. Rows are looked up by day alone,
    // so each section finds both. The record without an id has no row.
    ASSERT_EQ(cached.size(), 2u);
    // Both sections of the day get every stored row of it, "7" before "10" as text.
    EXPECT_EQ(ids(cached[0]), (std::vector<std::string>{"7", "10"}));
    EXPECT_EQ(ids(cached[1]), (std::vector<std::string>{"7", "10"}));
}

TEST_F(HomeContactBussinessTest, AChildIdThatIsNoPlainNameNeverBecomesATable)
{
    EXPECT_EQ(vq::HomeContactCaches::recordsTable(std::string("20001")), "HomeContact_Table_20001");
    // SQL can't bind a table name as a parameter, so the id becomes part of the name only if it is
    // plain. An empty id, punctuation, a space and a non-ASCII character each give no name.
    for (const char* id : {"", "../x", "1;DROP TABLE parentInfo", "a b", "张"})
        EXPECT_FALSE(vq::HomeContactCaches::recordsTable(std::string(id))) << id;
    EXPECT_FALSE(vq::HomeContactCaches::recordsTable(std::nullopt));

    // The stand-in refuses a child that is not the family's; a server that answers still makes no table.
    stub().forceReply(vq::kPathHomeContacts, forced(R"({"return_code":"0","error_code":"","error_msg":"","des_expired":"0","data":[)"
        R"({"2026-12-11":[{"_id":"a","content":"一"}]},{"2026-12-09":[{"_id":"b"}]},{"2025-11-28":[{"_id":"c"}]}]})"));
    const auto reply = recordsFromServer(forChild("x;y"));
    ASSERT_FALSE(reply.failed);
    EXPECT_EQ(reply.reply->size(), 3u);
    const auto cached = recordsFromCache(forChild("x;y"));
    // The three days come back from the user defaults, but with no table for this id their records
    // were not kept, so the sections are empty.
    ASSERT_EQ(cached.size(), 3u);
    EXPECT_TRUE(cached[0].setionArray.empty());
}

TEST_F(HomeContactBussinessTest, AFailedReadHandsOnTheEngineTextAndKeepsTheCaches)
{
    // Good reads fill both caches first; the 5 tags and 3 days checked at the end come from them.
    ASSERT_FALSE(scoreFromServer(forChild(kChildId)).failed);
    ASSERT_FALSE(recordsFromServer(forChild(kChildId)).failed);
    stub().forceReply(vq::kPathStudentHomeContact, forced(R"({"return_code":"1","error_code":"500","error_msg":"服务器开小差了"})"));
    stub().forceReply(vq::kPathHomeContacts, forced(R"({"return_code":"1","error_code":"500","error_msg":"服务器开小差了"})"));
    const auto score = scoreFromServer(forChild(kChildId));
    EXPECT_TRUE(score.failed);
    EXPECT_EQ(score.failureText, "服务器开小差了");
    EXPECT_TRUE(recordsFromServer(forChild(kChildId)).failed);
    EXPECT_EQ(scoreFromCache(forChild(kChildId)).tags.size(), 5u);
    EXPECT_EQ(recordsFromCache(forChild(kChildId)).size(), 3u);
}

TEST_F(HomeContactBussinessTest, TeachersReplaceTheTeacherTable)
{
    auto& store = vq::XGRKTBTool::sharedRKTBManager();
    // A row from before the read shows whether the new list replaces the table or is merged into
    // it.
    store.insertDBwithId(std::string("old"), std::nullopt, std::string("old"), platform::Json{{"user_id", "old"}}, vq::kTableTeacherAddress);
    forceData(vq::kPathTeachers,
        R"([{"user_id":"t2","phone":"2","user_display_name":"乙"},{"phone":"9","user_display_name":"无编号"},{"user_id":"t1","phone":"1","user_display_name":"甲"}])");
    const auto reply = run<HomeContactBussiness::Teachers>([&](auto s, auto f) {
        HomeContactBussiness::getTeacherAddressFromServer(made<vq::LeaderAddressInterface>(), s, f);
    });
    ASSERT_FALSE(reply.failed);
    // The teacher without a user_id is handed to the caller but gets no row, hence three in the
    // reply and two in the table.
    ASSERT_EQ(reply.reply->size(), 3u);
    EXPECT_EQ((*reply.reply)[1].user_display_name, "无编号");
    const auto rows = store.getAllObjsFromTable(vq::kTableTeacherAddress).value_or(std::vector<vq::QRMZKeyValueItem>{});
    ASSERT_EQ(rows.size(), 2u);
    // Rows come back in reply order, t2 before t1, not sorted by id.
    EXPECT_EQ(rows[0].itemId, "t2");
    EXPECT_EQ(rows[1].itemId, "t1");
}
