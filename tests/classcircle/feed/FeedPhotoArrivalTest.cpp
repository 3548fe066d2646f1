// Phone-sized photos reaching the feed while the parent scrolls it: their decoding waits on the
// picture decode queue (held here by the test), and the feed keeps scrolling and painting meanwhile.
#include "classcircle/ClassNewsTableViewCell.h"
#include "platform/foundation/Screen.h"
#include "platform/render/ViewRenderer.h"
#include "platform/ui/ImageDecodeQueue.h"
#include "platform/ui/Window.h"
#include "tests/classcircle/feed/FeedScreenFixture.h"
#include "tests/support/HeldDecodeQueue.h"
#include "tests/support/PhonePhoto.h"

#include <memory>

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

    static bool showsThePhoto(const vq::ClassNewsTableViewCell& cell)
    {
        const auto image = cell.bigImageView->image();
        return image && image->size().width == 4032 && image->size().height == 3024;
    }
};

TEST_F(FeedPhotoArrivalTest, PhonePhotosArrivingWhileTheFeedScrollsLeaveItsFramesComing)
{
    constexpr int kMoments = 6;
    const std::string photo = phonePhotoJpeg();
    vq::GetClassNewsListModel cached;
    for (int i = 0; i < kMoments; ++i) {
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

    HeldDecodeQueue decoding;
    ASSERT_TRUE(loop().runUntil([&] { return decoding.allTaken(); }));
    open(false);
    ASSERT_FALSE(photoCells().empty());
    // Every photo has arrived whole and waits for a worker: one decode each.
    ASSERT_TRUE(loop().runUntil([&] { return ImageDecodeQueue::shared().waiting() == std::size_t(kMoments); }, 60));

    auto table = feed->classNewsTableView();
    double offset = table->contentOffset().y;
    for (int frame = 0; frame < 4; ++frame) {
        ASSERT_TRUE(tester->swipe(table, platform::testing::ScreenTester::Direction::Up, 120)) << frame;
        tester->pump();
        ASSERT_TRUE(platform::ViewRenderer::render(tester->window())) << "frame " << frame << " painted";
        EXPECT_GT(table->contentOffset().y, offset) << "frame " << frame << " scrolled on";
        offset = table->contentOffset().y;
        for (const auto& cell : photoCells())
            EXPECT_FALSE(showsThePhoto(*cell)) << "no photo is decoded on the main thread";
    }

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

}
