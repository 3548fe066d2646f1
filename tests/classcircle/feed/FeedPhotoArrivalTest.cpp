// Phone-sized photos reaching the feed while the parent scrolls it: their decoding waits on the
// picture decode queue (held here by the test), and the feed keeps scrolling and painting meanwhile.
#include "classcircle/ClassNewsTableViewCell.h"
#include "classcircle/MomentAddresses.h"
#include "core/util/Helpers.h"
#include "platform/foundation/FileUtil.h"
#include "platform/graphics/Screen.h"
#include "platform/render/ViewRenderer.h"
#include "platform/ui/ImageDecodeQueue.h"
#include "platform/ui/WebImageManager.h"
#include "platform/ui/Window.h"
#include "tests/classcircle/feed/FeedScreenFixture.h"
#include "tests/support/HeldDecodeQueue.h"
#include "tests/support/PhonePhoto.h"

#include <functional>
#include <memory>
#include <string>

namespace {

using platform::ui::ImageDecodeQueue;
using vqtest::HeldDecodeQueue;
using vqtest::phonePhotoJpeg;

class FeedPhotoArrivalTest : public vqtest::FeedScreenTest {
protected:
    std::vector<std::shared_ptr<vq::ClassNewsTableViewCell>> photoCells() const
    {
        std::vector<std::shared_ptr<vq::ClassNewsTableViewCell>> cells;
        for (const auto& cell : feed->classNewsTableView()->visibleCells())
            if (auto moment = std::dynamic_pointer_cast<vq::ClassNewsTableViewCell>(cell); moment && !moment->bigImageView->frame().isEmpty())
                cells.push_back(moment);
        return cells;
    }

    // Cached moments of one phone photo each, the server's own moments held back.
    void seedPhonePhotoMoments(int count)
    {
        const std::string photo = phonePhotoJpeg();
        vq::GetClassNewsListModel cached;
        for (int i = 0; i < count; ++i) {
            auto record = *moment("phone-" + std::to_string(i), "00000000" + std::to_string(100 + i));
            record.images = {"phone-photo-" + std::to_string(i)};
            cached.add.push_back(record);
            stub().forceReply("/zimg/phone-photo-" + std::to_string(i), vqtest::reply(200, photo, "image/jpeg"));
        }
        vq::ClassNewsBusiness::updateClassNewsList({}, cached);
        // The cached feed alone: the server's own moments would bring pictures of their own.
        vq::server::ForcedReply held;
        held.neverAnswer = true;
        stub().forceReply("/vq/moments", held);
    }

    // How many of the moments' photos the feed has been handed, decoded for its rows.
    static int photosHandedOver(int count)
    {
        auto& cache = platform::ui::WebImageManager::sharedManager().imageCache();
        const double side = vq::ClassNewsModel::kSinglePhotoSide;
        const auto target = platform::DecodeTarget::forView({side, side}, platform::Screen::main().scale(), platform::DecodeTarget::Fit::Cover);
        int handed = 0;
        for (int i = 0; i < count; ++i)
            if (cache.imageFromMemoryCache(vq::fullPhotoAddress("phone-photo-" + std::to_string(i)), target))
                ++handed;
        return handed;
    }

    static bool showsThePhoto(const vq::ClassNewsTableViewCell& cell)
    {
        const auto image = cell.bigImageView->image();
        return image && image->size().width == 4032 && image->size().height == 3024;
    }
    // Four swipes up the feed, each painted while the photos wait: the feed scrolls on every one.
    void scrollFourFrames(const std::function<void()>& checkFrame)
    {
        auto table = feed->classNewsTableView();
        double offset = table->contentOffset().y;
        for (int frame = 0; frame < 4; ++frame) {
            ASSERT_TRUE(tester->swipe(table, platform::testing::ScreenTester::Direction::Up, 120)) << frame;
            tester->pump();
            ASSERT_TRUE(platform::ViewRenderer::render(tester->window())) << "frame " << frame << " painted";
            EXPECT_GT(table->contentOffset().y, offset) << "frame " << frame << " scrolled on";
            offset = table->contentOffset().y;
            checkFrame();
        }
    }
};

TEST_F(FeedPhotoArrivalTest, PhonePhotosArrivingWhileTheFeedScrollsLeaveItsFramesComing)
{
    constexpr int kMoments = 6;
    seedPhonePhotoMoments(kMoments);

    HeldDecodeQueue decoding;
    ASSERT_TRUE(loop().runUntil([&] { return decoding.allTaken(); }));
    open(false);
    const std::size_t inSight = photoCells().size();
    ASSERT_GT(inSight, 1u);
    // Every photo of the rows in sight has arrived whole and waits for a worker: one decode each,
    // none for the rows out of sight.
    ASSERT_TRUE(loop().runUntil([&] { return ImageDecodeQueue::shared().waiting() == inSight; }, 60));

    scrollFourFrames([&] {
        for (const auto& cell : photoCells())
            EXPECT_FALSE(showsThePhoto(*cell)) << "no photo is decoded on the main thread";
    });
    if (HasFatalFailure())
        return;

    decoding.release();
    ASSERT_TRUE(loop().runUntil([&] {
        const auto cells = photoCells();
        return !cells.empty() && std::all_of(cells.begin(), cells.end(), [](const auto& cell) { return showsThePhoto(*cell); });
    }, 60));
    const double side = vq::ClassNewsModel::kSinglePhotoSide * platform::Screen::main().scale();
    for (const auto& cell : photoCells()) {
        const auto image = cell->bigImageView->image();
        // Decoded to what the row shows at the window's scale, not to the phone's 12 million pixels.
        EXPECT_GE(image->pixelHeight(), side * 0.99);
        EXPECT_LE(image->pixelHeight(), 2 * side);
        EXPECT_NEAR(image->pixel(image->pixelWidth() / 2, image->pixelHeight() / 2).green, 0xC0 / 255.0, 0.05);
    }
}

// Photos whose decodes finish together (the main thread busy meanwhile) reach the feed one a turn
// of the main loop, the window painted between: no one turn takes them all.
TEST_F(FeedPhotoArrivalTest, PhotosDecodedTogetherArriveOneATurnWithFramesBetween)
{
    constexpr int kMoments = 4;
    seedPhonePhotoMoments(kMoments);
    HeldDecodeQueue decoding;
    ASSERT_TRUE(loop().runUntil([&] { return decoding.allTaken(); }));
    open(false);
    // The rows in sight ask for their photos; the rows below wait until they are scrolled to.
    const auto inSight = static_cast<int>(photoCells().size());
    ASSERT_GT(inSight, 1);
    ASSERT_TRUE(loop().runUntil([&] { return ImageDecodeQueue::shared().waiting() == std::size_t(inSight); }, 60));

    decoding.release();
    // Queued behind the decodes: once it holds both workers, every photo is decoded and waits for
    // the main loop, which has not turned since.
    HeldDecodeQueue decoded;
    ASSERT_TRUE(decoded.waitUntilAllTaken());
    decoded.release();
    ASSERT_EQ(photosHandedOver(kMoments), 0);
    for (int turn = 1; turn <= inSight; ++turn) {
        loop().pump();
        EXPECT_EQ(photosHandedOver(kMoments), turn) << "after turn " << turn;
        ASSERT_TRUE(platform::ViewRenderer::render(tester->window())) << "frame after turn " << turn;
    }
    tester->pump();
    EXPECT_EQ(photosHandedOver(kMoments), inSight) << "nothing fetched for the rows out of sight";
    const auto cells = photoCells();
    ASSERT_FALSE(cells.empty());
    for (const auto& cell : cells)
        EXPECT_TRUE(showsThePhoto(*cell));
}

// The parent's own post still in the outbox, its nine photos kept as the phone took them (as files
// of an earlier client may be): the feed lays the row out and scrolls at once, the tiles wait with the placeholder, then show the photos
// in their order, decoded no larger than the screen.
TEST_F(FeedPhotoArrivalTest, AnUnsentPostsPhonePhotosDecodeWhileTheFeedScrolls)
{
    constexpr int kPhotos = 9;
    const std::string createTime = "1765900000900";
    vq::SendClassNewsInterface post;
    post.init();
    post.creat_at = createTime;
    post.label_type = "1";
    post.content = "运动会";
    post.creator_display_name = post.user_display_name;
    post.creator_avatar = post.user_avatar;
    post.creator_role = post.client_role;
    post.resource_type = "0";
    post.images.emplace();
    for (int i = 0; i < kPhotos; ++i) {
        const std::string path = createTime + "/" + std::to_string(i) + ".png";
        ASSERT_TRUE(platform::files::makeFolders(vq::tempClassNewsImageFolder() / createTime));
        ASSERT_TRUE(platform::files::writeAtomically(vq::tempClassNewsImageFolder() / path,
                                                     phonePhotoJpeg(static_cast<unsigned char>(0x18 * i), 0x80, 0x40)));
        vq::SendCLassNewsImageModel entry;
        entry.imagePath = path;
        post.images->push_back(entry);
    }
    vq::ClassNewsBusiness::saveUnsentPost(post);
    seedCache(6);
    vq::server::ForcedReply held;
    held.neverAnswer = true;
    stub().forceReply("/vq/moments", held);

    HeldDecodeQueue decoding;
    ASSERT_TRUE(loop().runUntil([&] { return decoding.allTaken(); }));
    open(false);
    // The publish page's send: the post heads the feed while it goes up.
    feed->setModel(vq::ClassNewsBusiness::interfaceConvertToModel(post));
    tester->pump();
    ASSERT_TRUE(feed->cellList().front()->isUnsent());
    auto tiles = [&]() -> std::vector<std::shared_ptr<platform::ui::ImageView>> {
        auto row = std::dynamic_pointer_cast<vq::ClassNewsTableViewCell>(
            feed->classNewsTableView()->cellForRowAtIndexPath(platform::ui::IndexPath{0, 0}));
        std::vector<std::shared_ptr<platform::ui::ImageView>> shown;
        if (row)
            for (const auto& view : row->nineImageView->subviews())
                if (auto tile = std::dynamic_pointer_cast<platform::ui::ImageView>(view); tile && tile != row->bigImageView)
                    shown.push_back(tile);
        return shown;
    };
    auto showsAPhoto = [](const std::shared_ptr<platform::ui::ImageView>& tile) {
        const auto image = tile->image();
        return image && image->size().width == 4032 && image->size().height == 3024;
    };
    ASSERT_EQ(tiles().size(), std::size_t(kPhotos));
    for (const auto& tile : tiles())
        EXPECT_FALSE(showsAPhoto(tile)) << "no photo is decoded on the main thread";

    scrollFourFrames([&] {
        for (const auto& tile : tiles())
            EXPECT_FALSE(showsAPhoto(tile)) << "no photo is decoded on the main thread";
    });
    if (HasFatalFailure())
        return;

    decoding.release();
    feed->classNewsTableView()->setContentOffset({0, 0});
    ASSERT_TRUE(loop().runUntil([&] {
        tester->pump();
        const auto shown = tiles();
        return shown.size() == std::size_t(kPhotos) && std::all_of(shown.begin(), shown.end(), showsAPhoto);
    }, 60));
    const auto screen = platform::Screen::main().bounds();
    const double scale = platform::Screen::main().scale();
    const auto shown = tiles();
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const auto image = shown[i]->image();
        // What the screen shows (JPEG reduces by eighths), not the phone's 12 million pixels.
        EXPECT_LE(image->pixelWidth(), 2 * screen.width() * scale) << i;
        EXPECT_NEAR(image->pixel(image->pixelWidth() / 2, image->pixelHeight() / 2).red, 0x18 * double(i) / 255.0, 0.05) << i;
    }
}

}
