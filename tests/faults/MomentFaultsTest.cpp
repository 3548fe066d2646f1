/*
 * Opens the feed over a prepared local store and checks which rows survive. The parameterised test
 * spoils the answer of the moments route and compares screen, cache and overlay; the others plant
 * damaged rows in the cache and in the table of unsent posts. Rows and replies are put in place
 * before open(), because the feed reads its store and asks the server as it opens.
 */
#include "classcircle/Keys.h"
#include "core/push/DBBusinessUtil.h"
#include "core/store/StoreKeys.h"
#include "core/store/XGRKTBTool.h"
#include "platform/ui/ProgressHUD.h"
#include "server/ForcedReply.h"
#include "tests/classcircle/feed/FeedScreenFixture.h"

#include <ostream>

namespace {

// One spoiled answer of the moments list while the feed holds cached rows.
struct MomentReplyFault {
    std::string name;
    vq::server::ForcedReply reply;
    // The parent sees an error overlay (else the reply is taken as it comes).
    bool overlay;
};

std::ostream& operator<<(std::ostream& out, const MomentReplyFault& fault)
{
    return out << fault.name;
}

// Builds a reply in one expression, so that it can stand inside the list of test values.
vq::server::ForcedReply momentReply(int status, std::string body)
{
    vq::server::ForcedReply reply;
    reply.status = status;
    reply.body = std::move(body);
    return reply;
}

// Members without the outer braces, so that a row can add its own: "{" + kOk + "}" is a complete
// success that lacks only the moments.
const std::string kOk = R"("return_code":"0","error_code":"","error_msg":"","des_expired":"0")";

class MomentReplyFaultTest : public vqtest::FeedScreenTest, public ::testing::WithParamInterface<MomentReplyFault> {};

TEST_P(MomentReplyFaultTest, TheCachedRowsStayAndTheParentIsTold)
{
    const auto& fault = GetParam();
    seedCache(5);
    stub().forceReply("/vq/moments", fault.reply);
    open();
    ASSERT_TRUE(loop().runUntilIdle());
    // The screen may hold more than the cache: WrongElementTypes brings one object without an id,
    // which must not be stored. The cache therefore has to stay at exactly five.
    EXPECT_GE(feed->cellList().size(), 5u);
    EXPECT_EQ(cachedIds().size(), 5u);
    // Any overlay with a text counts, whatever it says. The comparison works both ways, so an
    // overlay for a reply that is taken as it comes is a failure too.
    bool overlay = false;
    for (const auto& view : feed->view()->subviews())
        if (auto hud = std::dynamic_pointer_cast<platform::ui::ProgressHUD>(view))
            overlay = overlay || !hud->labelText().empty();
    EXPECT_EQ(overlay, fault.overlay);
    EXPECT_TRUE(feed->empertyView()->isHidden());
}

// The Truncated body would be a good, empty answer if it arrived whole. After 20 bytes only
// {"return_code":"0"," is left, which is no JSON.
INSTANTIATE_TEST_SUITE_P(MomentReplies, MomentReplyFaultTest, ::testing::Values(
    MomentReplyFault{"NotJson", momentReply(200, "<html>busy</html>"), true},
    MomentReplyFault{"ServerError", momentReply(502, "bad gateway"), true},
    MomentReplyFault{"NoMoments", momentReply(200, "{" + kOk + "}"), true},
    MomentReplyFault{"MomentsAsList", momentReply(200, "{" + kOk + R"(,"moments":[1,2]})"), true},
    MomentReplyFault{"RefusedByServer", momentReply(200, R"({"return_code":"1","error_code":"500","error_msg":"服务器忙","des_expired":"0"})"), true},
    MomentReplyFault{"WrongElementTypes", momentReply(200, "{" + kOk + R"(,"moments":{"add":["x",3,null,{"content":7}],"update":"no","del":[{"a":1}]}})"), false},
    MomentReplyFault{"Truncated", [] { auto r = momentReply(200, "{" + kOk + R"(,"moments":{"add":[]}})"); r.cutOffAfterBytes = 20; return r; }(), true}),
    [](const auto& row) { return row.param.name; });

class MomentRowFaultTest : public vqtest::FeedScreenTest {};

TEST_F(MomentRowFaultTest, DamagedCacheRowsAreSkippedAndTheRestShows)
{
    seedCache(3);
    auto& store = vq::XGRKTBTool::sharedRKTBManager();
    // Sorted ahead of bad-2 by its larger number, so if it were kept it would stand first; finding
    // "12" at the front shows that it was passed over.
    store.insertDBwithId(std::string("bad-1"), std::string("0"), std::string("0000000000999"), platform::Json("not a moment"),
        std::string(vq::kTableClassNews));
    // An object with wrong members is kept: the number 12 is read as the id "12", the text for
    // images gives an empty list and the object for content counts as absent. Three seeded rows
    // and this one make four.
    store.insertDBwithId(std::string("bad-2"), std::string("0"), std::string("0000000000998"),
        platform::Json{{"moment_id", 12}, {"images", "x"}, {"thumbups", {1, "a"}}, {"content", {{"a", 1}}}}, std::string(vq::kTableClassNews));
    vq::server::ForcedReply held;
    // The server never answers, so no fresh moments can mix with the cached rows being counted.
    held.neverAnswer = true;
    stub().forceReply("/vq/moments", held);
    open(false);
    ASSERT_EQ(feed->cellList().size(), 4u);
    EXPECT_EQ(feed->cellList().front()->moment_id, "12");
    EXPECT_TRUE(feed->cellList().front()->images.empty());
    EXPECT_FALSE(feed->cellList().front()->content);
    stub().clearForcedReplies();
}

TEST_F(MomentRowFaultTest, ADamagedOutboxRowIsLeftOutOfTheFeed)
{
    vq::SendClassNewsInterface post;
    post.init();
    post.creat_at = "1700000000001";
    vq::ClassNewsBusiness::saveUnsentPost(post);
    // An array cannot be read as a post and is left out, while the next row is an object and stays
    // despite its odd image path. Three rows are stored and two come back.
    vq::XGRKTBTool::sharedRKTBManager().insertDBwithId(std::string("1700000000002"), std::string("1"),
        std::string("1700000000002"), platform::Json::array({1, 2}), std::string(vq::kTableSendClassnews));
    vq::XGRKTBTool::sharedRKTBManager().insertDBwithId(std::string("1700000000003"), std::string("1"),
        std::string("1700000000003"), platform::Json{{"creat_at", "1700000000003"}, {"images", {{{"imagePath", "../../etc/passwd"}}}}},
        std::string(vq::kTableSendClassnews));
    const auto posts = vq::ClassNewsBusiness::getFailRequestList();
    ASSERT_EQ(posts.size(), 2u);
    open();
    // Unsent posts stand at the top of the feed with the latest first, so the one ending in 3
    // comes before the one ending in 1.
    EXPECT_EQ(feed->cellList()[0]->created_at, "1700000000003");
    EXPECT_EQ(feed->cellList()[1]->created_at, "1700000000001");
}

}
