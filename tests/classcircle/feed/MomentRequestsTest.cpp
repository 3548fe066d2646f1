/*
 * Sends the class circle's requests to a stub server and compares the replies with what its moment
 * board holds. A test usually changes the board first, then fetches through the fixture, and
 * finally looks at the mapped reply, the logged request or the cached rows. The board's records
 * are numbered so that m-060 is the newest, and the paging tests take their pos values from the
 * board instead of writing them out.
 */
#include "tests/classcircle/feed/MomentRoadFixture.h"

using vq::ClassNewsBusiness;

namespace {

class MomentRequestsTest : public vqtest::MomentRoadTest {
protected:
    // Collects the ids of the latest list request in the order they were sent. A request to
    // /vq/moments must have been logged before, since the log entry is used without a check.
    std::vector<std::string> sentIds()
    {
        std::vector<std::string> out;
        const auto last = stub().requestLog().last("/vq/moments");
        for (const auto& [name, value] : last->query)
            if (name == "ids[]")
                out.push_back(value);
        return out;
    }
};

TEST_F(MomentRequestsTest, TheFirstPageIsTheNewestTwentyOfTheFixtureClass)
{
    auto interface = listInterface();
    interface.count = "20";
    interface.label_type = "0";
    const auto reply = fetch(interface);
    ASSERT_EQ(reply.add.size(), 20u);
    // Newest first: twenty records down from m-060 end at m-041.
    EXPECT_EQ(reply.add.front().moment_id, "m-060");
    EXPECT_EQ(reply.add.back().moment_id, "m-041");
    const auto sent = stub().requestLog().last("/vq/moments");
    EXPECT_EQ(sent->queryValue("version"), "1.1");
    EXPECT_EQ(sent->queryValue("label_type"), "0");
    EXPECT_EQ(sent->queryValue("access_token"), kToken);
}

TEST_F(MomentRequestsTest, IdsTravelAsOnePairEachAndTheReplyReportsChangesAndDeletions)
{
    stub().momentBoard().update(platform::Json{{"moment_id", "m-059"}, {"content", "改过了"}});
    stub().momentBoard().removeMoment("m-058");
    auto interface = listInterface();
    interface.count = "20";
    // With the newest record's own pos as the upper mark nothing lies above it, so add stays empty
    // and the reply carries only news about the ids sent along.
    interface.max_pos = stub().momentBoard().findOne("m-060", "")->at("pos").get<std::string>();
    interface.ids = std::vector<std::string>{"m-060", "m-059", "m-058"};
    const auto reply = fetch(interface);
    EXPECT_EQ(sentIds(), (std::vector<std::string>{"m-060", "m-059", "m-058"}));
    EXPECT_TRUE(reply.add.empty());
    // Of the three ids, m-060 is unchanged and therefore not mentioned, m-059 comes back with its
    // new content, and m-058 is reported as deleted.
    ASSERT_EQ(reply.update.size(), 1u);
    EXPECT_EQ(reply.update.front().content, "改过了");
    EXPECT_EQ(reply.del, (std::vector<std::string>{"m-058"}));
}

TEST_F(MomentRequestsTest, OlderPagesFollowMinPosAndCategoriesFilter)
{
    auto interface = listInterface();
    interface.count = "20";
    // m-041 closes the first page. The bound itself is left out, so the older page begins at m-040
    // without repeating a record.
    interface.min_pos = stub().momentBoard().findOne("m-041", "")->at("pos").get<std::string>();
    const auto older = fetch(interface);
    ASSERT_EQ(older.add.size(), 20u);
    EXPECT_EQ(older.add.front().moment_id, "m-040");
    auto notices = listInterface();
    notices.count = "";
    notices.label_type = "2";
    const auto reply = fetch(notices);
    // An empty reply would let the loop below pass without comparing anything.
    ASSERT_FALSE(reply.add.empty());
    for (const auto& record : reply.add)
        EXPECT_EQ(record.lable, "2");
}

TEST_F(MomentRequestsTest, ANewMomentOnTheBoardIsAnAdditionAboveMaxPos)
{
    auto interface = listInterface();
    // The mark is read before the new moment is added; taken afterwards it could already cover the
    // new record, and nothing would be reported.
    interface.max_pos = stub().momentBoard().findOne("m-060", "")->at("pos").get<std::string>();
    const auto id = stub().momentBoard().add(platform::Json{{"label_type", "1"}, {"content", "新的"}, {"images", {"moment-photo-1"}}});
    const auto reply = fetch(interface);
    ASSERT_EQ(reply.add.size(), 1u);
    EXPECT_EQ(reply.add.front().moment_id, id);
}

// The record handed to the caller leaves relation_obj, already_read and resource_type unset, while
// the cached row keeps the server's JSON, where relation_obj is still present. Code that needs
// those values has to look in the cache row.
TEST_F(MomentRequestsTest, OneMomentIsReadByHandAndCachedAsTheServerSentIt)
{
    auto interface = listInterface();
    interface.moment_id = "m-008";
    auto outcome = run<vq::ClassNewsList>([&](auto success, auto failure) {
        ClassNewsBusiness::getOneClassNewsFromServerWithInterface(interface, success, failure);
    });
    ASSERT_TRUE(outcome.reply);
    ASSERT_EQ(outcome.reply->size(), 1u);
    const auto& record = outcome.reply->front();
    EXPECT_EQ(record->moment_id, "m-008");
    EXPECT_FALSE(record->relation_obj);
    EXPECT_FALSE(record->already_read);
    EXPECT_FALSE(record->resource_type);
    const auto rows = ClassNewsBusiness::getClassNewsListFromDBWith();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows.front().itemResult->at("relation_obj").at("id"), "fa-1006");
}

TEST_F(MomentRequestsTest, AReplyWithoutMomentsIsAFailureWithAText)
{
    // The return code is the same "0" a caller might take for success, but without any list in the
    // reply the failure branch has to run, with a text that can be shown.
    stub().forceReply("/vq/moments", forced(R"({"return_code":"0","error_code":"","error_msg":"","des_expired":"0"})"));
    auto outcome = run<vq::GetClassNewsListModel>([&](auto success, auto failure) {
        ClassNewsBusiness::getClassNewsListFromServer(listInterface(), success, failure);
    });
    EXPECT_TRUE(outcome.failed);
    EXPECT_EQ(outcome.failureText, vq::kBusyText);
}

// The praise goes to m-060 and the receipt to m-058. In a list of the newest three these are
// entries 0 and 2, with m-059 between them.
TEST_F(MomentRequestsTest, ThumbupsAndReceiptsChangeWhatLaterListsSay)
{
    auto praise = listInterface();
    praise.moment_id = "m-060";
    EXPECT_TRUE(run<platform::ParsedJson>([&](auto success, auto failure) {
        ClassNewsBusiness::putClassNewsPraiseWithInterface(praise, success, failure);
    }).reply);
    vq::PostNoticeReadInterface read;
    read.init();
    read.moment_id = "m-058";
    EXPECT_TRUE(run<platform::ParsedJson>([&](auto success, auto failure) {
        ClassNewsBusiness::postNoticeReadWithInterface(read, success, failure);
    }).reply);
    auto interface = listInterface();
    interface.count = "3";
    const auto reply = fetch(interface);
    EXPECT_EQ(reply.add[0].already_thumbup, "1");
    // The thumbup just given is last in the list and carries the name of the child the fixture
    // signed in.
    EXPECT_EQ(reply.add[0].thumbups.back().user_display_name, "李小明");
    EXPECT_EQ(reply.add[2].already_read, "1");
}

TEST_F(MomentRequestsTest, OnlyThePosterDeletes)
{
    // This moment names the signed-in child as its creator, which m-060 does not, so the same
    // request is refused for one and accepted for the other.
    const auto mine = stub().momentBoard().add(platform::Json{{"creator_id", kChildId}, {"label_type", "1"}});
    for (const auto& [id, expected] : std::vector<std::pair<std::string, bool>>{{"m-060", false}, {mine, true}}) {
        vq::DeleteClassNewsInterface interface;
        interface.init();
        interface.moment_id = id;
        auto outcome = run<vq::DeleteClassNewsModel>([&](auto success, auto failure) {
            ClassNewsBusiness::deleteClassNewsWithInterface(interface, success, failure);
        });
        EXPECT_EQ(outcome.reply.has_value(), expected) << id;
    }
    // A successful reply alone is not enough; the record must also be gone from the board.
    EXPECT_FALSE(stub().momentBoard().findOne(mine, ""));
}

}
