#include "classcircle/ClassNewsDetailTableViewCell.h"
#include "classcircle/ClassNewsPhotoEntries.h"
#include "classcircle/ClassNewsTableViewCell.h"
#include "classcircle/MomentLayout.h"
#include "core/Keys.h"
#include "core/push/DBBusinessUtil.h"
#include "platform/foundation/Dispatch.h"
#include "platform/graphics/Color.h"
#include "platform/net/HttpSessionManager.h"
#include "kit/ImageNamed.h"
#include "tests/classcircle/feed/FeedScreenFixture.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <functional>

namespace {

// A post on its way from the publish page into the feed, and the resend of one that failed: the
// row that shows it once sent.
class SentPostRowTest : public vqtest::FeedScreenTest {
protected:
    vq::SendClassNewsInterface post(const std::string& createTime, std::vector<platform::Size> photos)
    {
        vq::SendClassNewsInterface made;
        made.init();
        made.creat_at = createTime;
        made.label_type = "1";
        made.content = "运动会的照片";
        made.creator_display_name = made.user_display_name;
        made.creator_avatar = made.user_avatar;
        made.creator_role = made.client_role;
        std::vector<vq::PublishMedia> media;
        for (std::size_t i = 0; i < photos.size(); ++i)
            media.push_back({platform::Image::solid(platform::Color::rgb(0.2 + 0.1 * i, 0.5, 0.7), photos[i]), std::nullopt});
        if (!media.empty()) {
            made.resource_type = "0";
            made.images = vq::prepareImageEntries(createTime, media);
        }
        return made;
    }

    // The publish page's send action, then the road until the row has its server id.
    void publish(const vq::SendClassNewsInterface& made)
    {
        vq::ClassNewsBusiness::saveUnsentPost(made);
        feed->setModel(vq::ClassNewsBusiness::interfaceConvertToModel(made));
        vq::ClassNewsBusiness::sendNewPostInBackground(made);
        ASSERT_TRUE(loop().runUntil([&] { return !feed->cellList().front()->isUnsent() || feed->cellList().front()->retry; }));
        ASSERT_FALSE(feed->cellList().front()->isUnsent());
    }

    std::shared_ptr<vq::ClassNewsTableViewCell> row0()
    {
        return std::dynamic_pointer_cast<vq::ClassNewsTableViewCell>(
            feed->classNewsTableView()->cellForRowAtIndexPath(platform::ui::IndexPath{0, 0}));
    }

    // Everything the row draws lies within the height the table gave it, and its photo area is the
    // record's.
    void expectRowHoldsItsParts(const std::string& label)
    {
        tester->pumpUntilIdle();
        const auto cell = row0();
        ASSERT_TRUE(cell) << label;
        const double height = feed->classNewsTableView()->rectForRow(platform::ui::IndexPath{0, 0}).height();
        EXPECT_LE(cell->toolBarView->frame().maxY(), height) << label;
        EXPECT_EQ(cell->nineImageView->frame().height(), std::floor(feed->cellList().front()->showImageHeight)) << label;
    }

    static bool sameImage(const std::shared_ptr<const platform::Image>& shown, const char* name)
    {
        return shown && shown->pngData() == vq::imageWithName(std::string(name))->pngData();
    }
};

TEST_F(SentPostRowTest, ASentPostsRowHoldsItsPhotosWhateverTheirShape)
{
    struct Case {
        const char* label;
        std::vector<platform::Size> photos;
        // The photo area once the uploaded photos are known.
        std::function<bool(float)> area;
    };
    const std::vector<Case> cases{
        {"landscape", {{800, 600}}, [](float h) { return h > 0 && h < 180; }},
        {"portrait", {{300, 500}}, [](float h) { return h == 180; }},
        {"two", {{800, 600}, {300, 500}}, [](float h) { return h == static_cast<float>(vq::ClassNewsModel::gridHeight(2)); }},
    };
    open();
    long long createTime = 1765900000100;
    for (const auto& c : cases) {
        publish(post(std::to_string(createTime++), c.photos));
        const auto& shown = *feed->cellList().front();
        ASSERT_EQ(shown.images.size(), c.photos.size());
        // The server's copy of the first photo has come down (the row's own load asks for it too).
        ASSERT_TRUE(loop().runUntil([&] { return !stub().requestLog().entriesFor("/zimg/" + shown.images.front()).empty(); }));
        loop().runUntilIdle();
        EXPECT_TRUE(c.area(shown.showImageHeight)) << c.label << " " << shown.showImageHeight;
        expectRowHoldsItsParts(c.label);
        // The parent's own new post can be given a thumbs-up like any other.
        EXPECT_TRUE(sameImage(row0()->praiseButton->imageForState(platform::ui::Button::Normal), vq::kImageThumbupOpen)) << c.label;
    }
}

TEST_F(SentPostRowTest, AnAbsentThumbsUpFlagOffersTheThumbsUp)
{
    auto record = moment("m-no-flag");
    record->creator_role = "1";
    ASSERT_FALSE(record->already_thumbup);
    vq::prepareMomentLayout(record, {});
    auto cell = vq::ClassNewsTableViewCell::initWithNibname(vq::ClassNewsTableViewCell::kReuseIdentifier);
    cell->setClassNenwsModel(record);
    EXPECT_TRUE(sameImage(cell->praiseButton->imageForState(platform::ui::Button::Normal), vq::kImageThumbupOpen));
    auto detailRow = vq::ClassNewsDetailTableViewCell::initWithNibname("ClassNewsDetailTableViewCell");
    detailRow->setClassNenwsModel(record);
    EXPECT_TRUE(sameImage(detailRow->praiseButton->imageForState(platform::ui::Button::Normal), vq::kImageThumbupPlain));
}

// A post that failed and is sent again from its row.
class ResendTest : public SentPostRowTest {
protected:
    // A failed post as the feed lists it after a relaunch, with its retry control.
    void failedPost(const vq::SendClassNewsInterface& made)
    {
        vq::ClassNewsBusiness::saveUnsentPost(made);
        open();
        ASSERT_TRUE(feed->cellList().front()->isUnsent());
        ASSERT_TRUE(feed->cellList().front()->retry);
    }

    std::size_t publishes()
    {
        std::size_t count = 0;
        for (const auto& entry : stub().requestLog().entriesFor("/vq/moments"))
            count += entry.method == "PUT";
        return count;
    }
};

TEST_F(ResendTest, AResendWithPhotosUploadsThemOffTheMainThreadAndShowsTheSentRow)
{
    const auto made = post("1765900000200", {{800, 600}});
    failedPost(made);
    // The upload is held until the test lifts it: a road on the main loop would hold the tap
    // itself, and give up only when the request times out.
    const double timeout = platform::HttpSessionManager::defaultTimeoutInterval();
    platform::HttpSessionManager::setDefaultTimeoutInterval(5);
    stub().requestLog().setObserver([] { platform::RunLoop::main().post([] {}); });
    vq::server::ForcedReply held;
    held.neverAnswer = true;
    stub().forceReply("/upload", held);
    row0()->retryButton->sendActions(platform::ui::Control::TouchUpInside);
    EXPECT_TRUE(feed->cellList().front()->retrySending);
    tester->pump();
    EXPECT_FALSE(row0()->retryButton->isEnabled());
    ASSERT_TRUE(loop().runUntil([&] { return !stub().requestLog().entriesFor("/upload").empty(); }));
    stub().clearForcedReply("/upload");
    ASSERT_TRUE(loop().runUntil([&] { return !feed->cellList().front()->isUnsent(); }));
    platform::HttpSessionManager::setDefaultTimeoutInterval(timeout);
    EXPECT_EQ(publishes(), 1u);
    EXPECT_FALSE(vq::DBBusinessUtil::getSendClassnewsFromDBByCreateTime(made.creat_at));
    ASSERT_TRUE(loop().runUntil([&] { return feed->cellList().front()->showImageHeight < 180; }));
    expectRowHoldsItsParts("resent");
}

TEST_F(ResendTest, AResendThatFailsGivesTheRetryControlBack)
{
    const auto made = post("1765900000300", {{300, 500}});
    failedPost(made);
    // The publish fails, once the look for the post on the server has found nothing.
    auto* board = &stub();
    const auto busy = forced(R"({"return_code":"1","error_code":"500","error_msg":"忙","des_expired":"0"})");
    stub().requestLog().setObserver([board, busy] {
        if (board->requestLog().entriesFor("/upload").size() == 1)
            board->forceReply("/vq/moments", busy);
        platform::RunLoop::main().post([] {});
    });
    row0()->retryButton->sendActions(platform::ui::Control::TouchUpInside);
    ASSERT_TRUE(loop().runUntil([&] { return !feed->cellList().front()->retrySending; }));
    tester->pumpUntilIdle();
    const auto& shown = *feed->cellList().front();
    EXPECT_TRUE(shown.isUnsent());
    EXPECT_TRUE(shown.retry);
    EXPECT_FALSE(row0()->retryButton->isHidden());
    EXPECT_TRUE(row0()->retryButton->isEnabled());
    EXPECT_TRUE(vq::DBBusinessUtil::getSendClassnewsFromDBByCreateTime(made.creat_at));
    EXPECT_EQ(stub().requestLog().entriesFor("/upload").size(), 1u);
}

// The server took a post but the client died before acting on the reply: the outbox still holds it.
class ServerTookPostTest : public ResendTest {
protected:
    // The whole road to the server; the reply is dropped as a killed client drops it.
    void sendAndLoseTheReply(const vq::SendClassNewsInterface& made)
    {
        std::atomic<bool> answered{false};
        platform::dispatch::globalQueue().async([made, &answered] {
            vq::ClassNewsBusiness::sendClassNewsWithInterface(made, [&answered](const vq::SendClassNewsModel&) { answered = true; },
                [&answered](const std::optional<std::string>&) { answered = true; });
        });
        ASSERT_TRUE(loop().runUntil([&] { return answered.load(); }));
        ASSERT_EQ(publishes(), 1u);
        ASSERT_TRUE(vq::DBBusinessUtil::getSendClassnewsFromDBByCreateTime(made.creat_at));
    }

    // The server holds the post once, the feed shows it once and as sent, and the outbox and its
    // photos are gone.
    void expectOnePost(const vq::SendClassNewsInterface& made, const std::string& label)
    {
        tester->pumpUntilIdle();
        EXPECT_EQ(publishes(), 1u) << label;
        long rows = 0;
        for (const auto& record : feed->cellList()) {
            if (record->content != made.content)
                continue;
            ++rows;
            EXPECT_FALSE(record->isUnsent()) << label;
        }
        EXPECT_EQ(rows, 1) << label;
        EXPECT_FALSE(vq::DBBusinessUtil::getSendClassnewsFromDBByCreateTime(made.creat_at)) << label;
        EXPECT_FALSE(std::filesystem::exists(vq::tempClassNewsImageFolder() / *made.creat_at)) << label;
    }
};

TEST_F(ServerTookPostTest, ARelaunchFindsThePostOnTheServerAndNeverSendsItAgain)
{
    const auto made = post("1765900000400", {{800, 600}, {300, 500}});
    vq::ClassNewsBusiness::saveUnsentPost(made);
    sendAndLoseTheReply(made);
    open();
    expectOnePost(made, "relaunch");
    // Pulled again, it stays one.
    pullDown();
    expectOnePost(made, "pull-down");
}

TEST_F(ServerTookPostTest, ARetryOfAPostTheServerTookRemovesTheUnsentRow)
{
    const auto made = post("1765900000500", {{800, 600}});
    failedPost(made);
    // The reply is lost while the feed shows the unsent row; the list has not been pulled since.
    sendAndLoseTheReply(made);
    row0()->retryButton->sendActions(platform::ui::Control::TouchUpInside);
    ASSERT_TRUE(loop().runUntil([&] { return !feed->cellList().front()->isUnsent(); }));
    waitForPullDown();
    expectOnePost(made, "retry");
    EXPECT_EQ(stub().requestLog().entriesFor("/upload").size(), 1u);
}

TEST_F(ServerTookPostTest, OnlyTheParentsOwnCopyMadeSinceThePostCounts)
{
    auto made = post("1765900000600", {{800, 600}});
    made.images->front().path = "uploaded-1";
    const auto copy = [&made](const std::function<void(vq::ClassNewsModel&)>& change) {
        auto record = moment("m-copy");
        record->creator_id = made.user_id;
        record->content = made.content;
        record->created_at = "1765900000700";
        record->images = {"uploaded-1"};
        change(*record);
        return vq::ClassNewsList{record};
    };
    struct Case {
        const char* label;
        std::function<void(vq::ClassNewsModel&)> change;
        bool found;
    };
    const std::vector<Case> cases{
        {"same", [](auto&) {}, true},
        {"made at the same moment", [](auto& r) { r.created_at = "1765900000600"; }, true},
        {"made before the post", [](auto& r) { r.created_at = "1765900000599"; }, false},
        {"someone else's", [](auto& r) { r.creator_id = "99999"; }, false},
        {"other text", [](auto& r) { r.content = "另一条"; }, false},
        {"other photo", [](auto& r) { r.images = {"uploaded-2"}; }, false},
        {"more photos", [](auto& r) { r.images = {"uploaded-1", "uploaded-2"}; }, false},
        {"still unsent", [](auto& r) { r.moment_id.reset(); }, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(vq::ClassNewsBusiness::isAlreadyOnServer(made, copy(c.change)), c.found) << c.label;
}

}
