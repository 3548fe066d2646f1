#include "classcircle/ClassNewsPhotoEntries.h"
#include "classcircle/ClassNewsTableViewCell.h"
#include "core/push/DBBusinessUtil.h"
#include "platform/foundation/Dispatch.h"
#include "platform/graphics/Color.h"
#include "tests/classcircle/feed/FeedScreenFixture.h"

#include <atomic>
#include <filesystem>

namespace {

// The guard against sending a post twice (a post whose reply was lost is on the server already)
// must never take a failed post for another post that merely looks like it.
class DoubleSendGuardTest : public vqtest::FeedScreenTest {
protected:
    enum class FailAt { Upload, Publish };

    // A post with the text and one photo of each given shade (none: text only); `tint` keeps the
    // photos of one case apart from another's (the image server names a photo by its bytes).
    static vq::SendClassNewsInterface post(const std::string& createTime, const std::string& text, std::vector<double> shades, double tint = 0)
    {
        vq::SendClassNewsInterface made;
        made.init();
        made.creat_at = createTime;
        made.label_type = "1";
        made.content = text;
        made.creator_display_name = made.user_display_name;
        made.creator_avatar = made.user_avatar;
        made.creator_role = made.client_role;
        std::vector<vq::PublishMedia> media;
        for (const double shade : shades)
            media.push_back({platform::Image::solid(platform::Color::rgb(shade, 0.5, tint), {300, 200}), std::nullopt});
        if (!media.empty()) {
            made.resource_type = "0";
            made.images = vq::prepareImageEntries(createTime, media);
        }
        return made;
    }

    // The publish page's queueing and the road of a new post, failing where asked.
    void sendAndFail(const vq::SendClassNewsInterface& made, FailAt where)
    {
        vq::ClassNewsBusiness::saveUnsentPost(made);
        const auto busy = forced(R"({"return_code":"1","error_code":"500","error_msg":"忙","des_expired":"0"})");
        stub().forceReply(where == FailAt::Upload ? "/upload" : "/vq/moments", busy);
        std::atomic<bool> failed{false};
        platform::dispatch::globalQueue().async([made, &failed] {
            vq::ClassNewsBusiness::sendClassNewsWithInterface(made, [](const vq::SendClassNewsModel&) {},
                [&failed](const std::optional<std::string>&) { failed = true; });
        });
        ASSERT_TRUE(loop().runUntil([&] { return failed.load(); }));
        stub().clearForcedReply("/upload");
        stub().clearForcedReply("/vq/moments");
        ASSERT_TRUE(vq::DBBusinessUtil::getSendClassnewsFromDBByCreateTime(made.creat_at));
    }

    void sendAndSucceed(const vq::SendClassNewsInterface& made)
    {
        vq::ClassNewsBusiness::saveUnsentPost(made);
        vq::ClassNewsBusiness::sendNewPostInBackground(made);
        ASSERT_TRUE(loop().runUntil([&] { return !vq::DBBusinessUtil::getSendClassnewsFromDBByCreateTime(made.creat_at); }));
    }

    std::size_t publishes()
    {
        std::size_t count = 0;
        for (const auto& entry : stub().requestLog().entriesFor("/vq/moments"))
            count += entry.method == "PUT";
        return count;
    }

    // The feed's section of the outbox post made at that time; -1 when the feed lists none.
    long sectionOf(const vq::SendClassNewsInterface& made)
    {
        const auto& list = feed->cellList();
        for (std::size_t i = 0; i < list.size(); ++i)
            if (list[i]->isUnsent() && list[i]->created_at == made.creat_at)
                return static_cast<long>(i);
        return -1;
    }

    // The failed post is still queued, with its photos, and offered again in the feed.
    void expectKept(const vq::SendClassNewsInterface& made, const std::string& label)
    {
        EXPECT_TRUE(vq::DBBusinessUtil::getSendClassnewsFromDBByCreateTime(made.creat_at)) << label;
        if (made.images) {
            EXPECT_TRUE(std::filesystem::is_directory(vq::tempClassNewsImageFolder() / *made.creat_at)) << label;
        }
        const long section = sectionOf(made);
        ASSERT_GE(section, 0) << label;
        EXPECT_TRUE(feed->cellList()[section]->retry) << label;
    }

    struct Case {
        const char* label;
        std::string text;
        std::vector<double> failedShades;
        std::vector<double> laterShades;
        FailAt failAt;
    };

    static std::vector<Case> lookAlikes()
    {
        return {
            {"photo only, the upload failed", "", {0.2}, {0.8}, FailAt::Upload},
            {"photo only, the publish failed", "", {0.2}, {0.8}, FailAt::Publish},
            {"text only, reposted", "明天春游", {}, {}, FailAt::Publish},
            {"text and photo, reposted with another photo", "明天春游", {0.2}, {0.8}, FailAt::Publish},
            {"text and photo, reposted with the same photo", "明天春游", {0.2}, {0.2}, FailAt::Upload},
        };
    }
};

TEST_F(DoubleSendGuardTest, APullDownKeepsAFailedPostThatAnotherPostLooksLike)
{
    long stamp = 1765900001000;
    open();
    double tint = 0;
    for (const auto& c : lookAlikes()) {
        tint += 0.1;
        const auto failed = post(std::to_string(stamp++), c.text, c.failedShades, tint);
        sendAndFail(failed, c.failAt);
        sendAndSucceed(post(std::to_string(stamp++), c.text, c.laterShades, tint));
        pullDown();
        expectKept(failed, c.label);
        vq::ClassNewsBusiness::deleteUnsentPost(failed.creat_at);
    }
}

TEST_F(DoubleSendGuardTest, ARetryOfAFailedPostThatAnotherPostLooksLikeSendsIt)
{
    long stamp = 1765900002000;
    open();
    double tint = 0;
    for (const auto& c : lookAlikes()) {
        tint += 0.1;
        const auto failed = post(std::to_string(stamp++), c.text, c.failedShades, tint);
        sendAndFail(failed, c.failAt);
        sendAndSucceed(post(std::to_string(stamp++), c.text, c.laterShades, tint));
        pullDown();
        const long section = sectionOf(failed);
        ASSERT_GE(section, 0) << c.label;
        const auto entry = feed->cellList()[section];
        const auto sent = publishes();
        feed->retryButtonClike(section);
        ASSERT_TRUE(loop().runUntil([&] { return !entry->retrySending; })) << c.label;
        // Sent, not dropped: one more publish, and the row now is the server's moment.
        EXPECT_EQ(publishes(), sent + 1) << c.label;
        EXPECT_FALSE(entry->isUnsent()) << c.label;
        EXPECT_FALSE(vq::DBBusinessUtil::getSendClassnewsFromDBByCreateTime(failed.creat_at)) << c.label;
    }
}

// The ids of the uploaded photos are what proves a post is on the server; a row that has none
// (stored before they were kept, or whose photos never went up) is kept.
TEST_F(DoubleSendGuardTest, OnlyThePostsOwnUploadedPhotosProveItIsOnTheServer)
{
    auto made = post("1765900003000", "", {0.2});
    const auto copy = [&made](const std::vector<std::string>& images, const std::optional<std::string>& path) {
        auto stored = made;
        stored.images->front().path = path;
        auto record = moment("m-copy");
        record->creator_id = made.user_id;
        record->content = "";
        record->created_at = "1765900003100";
        record->images = images;
        return vq::ClassNewsBusiness::isAlreadyOnServer(stored, vq::ClassNewsList{record});
    };
    EXPECT_TRUE(copy({"up-1"}, "up-1"));
    EXPECT_FALSE(copy({"up-2"}, "up-1"));
    EXPECT_FALSE(copy({"up-1"}, std::nullopt));
    EXPECT_FALSE(copy({"up-1"}, ""));
    auto text = post("1765900003000", "明天春游", {});
    auto record = moment("m-text");
    record->creator_id = text.user_id;
    record->content = "明天春游";
    record->created_at = "1765900003100";
    EXPECT_FALSE(vq::ClassNewsBusiness::isAlreadyOnServer(text, vq::ClassNewsList{record}));
}

// The outbox row carries the upload's ids from the moment they are known, before the publish.
TEST_F(DoubleSendGuardTest, TheOutboxRowKeepsTheIdsOfItsUploadedPhotos)
{
    open();
    const auto failed = post("1765900004000", "", {0.2, 0.4});
    sendAndFail(failed, FailAt::Publish);
    const auto stored = vq::DBBusinessUtil::getSendClassnewsFromDBByCreateTime(failed.creat_at);
    ASSERT_TRUE(stored && stored->images);
    ASSERT_EQ(stored->images->size(), 2u);
    for (const auto& photo : *stored->images)
        EXPECT_FALSE(photo.path.value_or("").empty());
    EXPECT_NE((*stored->images)[0].path, (*stored->images)[1].path);
}

}
