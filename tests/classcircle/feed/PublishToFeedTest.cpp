/*
 * Takes one post with two photos through the same steps as the publish page and follows it until
 * the server holds it. The post is saved to the outbox and put at the top of the feed before the
 * background send starts, so the row first shows as sending. Once the send ends, the row, the
 * server's record, the upload log and the outbox must agree. A pull-down then checks that the
 * server's copy and the local row do not both appear.
 */
#include "classcircle/ClassNewsPhotoEntries.h"
#include "core/Keys.h"
#include "core/push/DBBusinessUtil.h"
#include "platform/graphics/Color.h"
#include "shell/TabJumpNotice.h"
#include "tests/classcircle/feed/FeedScreenFixture.h"

namespace {

class PublishToFeedTest : public vqtest::FeedScreenTest {};

// What the publish page's send action does: the post into the outbox and onto the feed, the feed
// tab to the front, then the send road in the background.
TEST_F(PublishToFeedTest, APostWithTwoPhotosAppearsInTheFeedWithItsServerId)
{
    open();
    vq::SendClassNewsInterface post;
    post.init();
    post.creat_at = "1765900000000";
    post.label_type = "1";
    post.content = "运动会的照片";
    post.creator_display_name = post.user_display_name;
    post.creator_avatar = post.user_avatar;
    post.creator_role = post.client_role;
    post.resource_type = "0";
    // The entries are prepared under the post's creation time, so creat_at must be set before this
    // call.
    post.images = vq::prepareImageEntries(*post.creat_at,
        {{platform::Image::solid(platform::Color::rgb(0.9, 0.3, 0.2), {800, 600}), std::nullopt},
         {platform::Image::solid(platform::Color::rgb(0.2, 0.6, 0.9), {300, 500}), std::nullopt}});
    ASSERT_TRUE(post.images);
    vq::ClassNewsBusiness::saveUnsentPost(post);
    feed->setModel(vq::ClassNewsBusiness::interfaceConvertToModel(post));
    vq::postTabJump(0);
    platform::NotificationCenter::defaultCenter().post(vq::kNotificationUpdateRow0);
    EXPECT_TRUE(feed->cellList().front()->retrySending);
    EXPECT_EQ(feed->cellList().front()->photoCount(), 2u);

    vq::ClassNewsBusiness::sendNewPostInBackground(post);
    // The wait also ends when the row offers a retry, so a failed send stops at the assertion
    // below instead of running until the wait gives up.
    ASSERT_TRUE(loop().runUntil([&] { return !feed->cellList().front()->isUnsent() || feed->cellList().front()->retry; }));
    const auto& shown = *feed->cellList().front();
    ASSERT_FALSE(shown.isUnsent());
    const auto onServer = stub().momentBoard().findOne(*shown.moment_id, kChildId);
    ASSERT_TRUE(onServer);
    EXPECT_EQ(onServer->at("content"), "运动会的照片");
    EXPECT_EQ(onServer->at("images").size(), 2u);
    EXPECT_EQ(stub().requestLog().entriesFor("/upload").size(), 2u);
    // Its local files are gone, so the entry keeps its photos by their uploaded ids.
    EXPECT_EQ(shown.images, onServer->at("images").get<std::vector<std::string>>());
    EXPECT_EQ(shown.photoCount(), 2u);
    EXPECT_FALSE(vq::DBBusinessUtil::getSendClassnewsFromDBByCreateTime(post.creat_at));

    pullDown();
    const auto ids = shownIds();
    EXPECT_EQ(ids.front(), *shown.moment_id);
    // The pulled list contains the post too, so a count of 2 would mean the local row was kept
    // beside it.
    EXPECT_EQ(std::count(ids.begin(), ids.end(), *shown.moment_id), 1);
    EXPECT_EQ(feed->cellList().front()->images.size(), 2u);
    EXPECT_EQ(feed->cellList().front()->is_owner, "1");
}

}
