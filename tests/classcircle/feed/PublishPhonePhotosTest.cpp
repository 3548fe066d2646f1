// Nine photos as a phone takes them on the publish page: their thumbnails and the files of the
// post are made on the picture decode queue (held here by the test), so the page keeps painting.
#include "classcircle/ClassNewsPhotoEntries.h"
#include "classcircle/PublishActivityViewController.h"
#include "core/push/DBBusinessUtil.h"
#include "core/util/Helpers.h"
#include "platform/foundation/FileUtil.h"
#include "platform/graphics/Screen.h"
#include "platform/render/ViewRenderer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Window.h"
#include "shell/MainNavigationViewController.h"
#include "tests/classcircle/feed/FeedScreenFixture.h"
#include "tests/support/HeldDecodeQueue.h"
#include "tests/support/PhonePhoto.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using vqtest::HeldDecodeQueue;

constexpr std::size_t kPhotos = 9;

// The tests differ in when they hold the workers. Holding before the page opens stops the
// thumbnails; holding after it opens, just before "发送", stops the files of the post. In both cases
// the page is expected to keep painting until the release.
class PublishPhonePhotosTest : public vqtest::FeedScreenTest {
protected:
    void TearDown() override
    {
        // The page goes before the base takes down what it runs on.
        page.reset();
        FeedScreenTest::TearDown();
    }

    // Nine 4032 x 3024 photos, each of its own red.
    static std::vector<vq::PublishMedia> phonePhotos()
    {
        std::vector<vq::PublishMedia> photos;
        for (std::size_t i = 0; i < kPhotos; ++i) {
            // The reds run from 0 in steps of 24 up to 192 for the ninth photo, which still fits a
            // byte. A thumbnail in the wrong cell can be told by its colour.
            const auto bytes = vqtest::phonePhotoJpeg(static_cast<unsigned char>(0x18 * i), 0x80, 0x40);
            photos.push_back({platform::Image::decode({reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()}), std::nullopt});
        }
        return photos;
    }

    // Pumps once and does not wait for idle, since a caller may already hold the workers and wants
    // to see the page while its pictures are missing.
    void openPage(const std::vector<vq::PublishMedia>& photos)
    {
        platform::ui::Application::sharedApplication().reset();
        page = vq::PublishActivityViewController::make();
        page->insertMediaImage(photos);
        tester = std::make_unique<platform::testing::ScreenTester>(vq::MainNavigationViewController::make(page));
        tester->pump();
    }

    // The cap at the number of photos leaves out the add cell, provided that the photo cells come
    // first among the subviews.
    std::vector<std::shared_ptr<platform::ui::ImageView>> photoCells() const
    {
        std::vector<std::shared_ptr<platform::ui::ImageView>> cells;
        for (const auto& view : page->pictureListCollection()->subviews())
            if (auto cell = std::dynamic_pointer_cast<platform::ui::ImageView>(view); cell && cells.size() < page->photos().size())
                cells.push_back(cell);
        return cells;
    }

    // A thumbnail of about the cell's pixels, not the phone's 12 million.
    static bool showsAThumbnail(const platform::ui::ImageView& cell)
    {
        const auto image = cell.image();
        // The pixels must suit the cell while the reported size stays that of the photo, within
        // one percent. For a cell 80 wide at scale 2 the side is 160, so heights from 159 to 320
        // pixels pass and the photo's 3024 do not.
        const double side = cell.bounds().width() * platform::Screen::main().scale();
        return image && image->pixelHeight() >= side * 0.99 && image->pixelHeight() <= 2 * side
            && std::abs(image->size().width / 4032 - 1) < 0.01 && std::abs(image->size().height / 3024 - 1) < 0.01;
    }

    // Told by the reported width: the full photo gives 4032 and fails this check, so painting it
    // directly would be noticed.
    static bool showsThePlaceholder(const platform::ui::ImageView& cell)
    {
        const auto image = cell.image();
        return image && image->size().width < 4032;
    }

    // A frame of the window painted while the pictures wait for the held workers.
    void paintFrames(const std::function<void(int frame)>& check)
    {
        // Each frame is really rendered before its check runs, so work done while painting is
        // covered too. A failed ASSERT in here ends the helper and not the calling test.
        for (int frame = 0; frame < 4; ++frame) {
            tester->pump();
            ASSERT_TRUE(platform::ViewRenderer::render(tester->window())) << "frame " << frame << " painted";
            check(frame);
        }
    }

    // A file that cannot be opened gives an empty string, which then fails the comparison with the
    // expected bytes.
    static std::string fileBytes(const std::filesystem::path& path)
    {
        std::ifstream file(path, std::ios::binary);
        std::ostringstream bytes;
        bytes << file.rdbuf();
        return bytes.str();
    }

    std::vector<vq::server::LoggedRequest> uploads() { return stub().requestLog().entriesFor("/upload"); }
    // Counts PUT requests alone; other requests to this path are not publishes.
    std::size_t publishes()
    {
        std::size_t count = 0;
        for (const auto& entry : stub().requestLog().entriesFor("/vq/moments"))
            count += entry.method == "PUT";
        return count;
    }

    std::shared_ptr<vq::PublishActivityViewController> page;
};

TEST_F(PublishPhonePhotosTest, TheGridPaintsPlaceholdersWhileTheThumbnailsAreMadeThenShowsThem)
{
    const auto photos = phonePhotos();
    // Held before the page opens, so that no thumbnail can be made ahead of the first frame.
    HeldDecodeQueue decoding;
    ASSERT_TRUE(loop().runUntil([&] { return decoding.allTaken(); }));
    openPage(photos);
    ASSERT_EQ(photoCells().size(), kPhotos);
    paintFrames([&](int frame) {
        for (const auto& cell : photoCells())
            EXPECT_TRUE(showsThePlaceholder(*cell)) << "frame " << frame << ": no photo is reduced on the main thread";
    });

    decoding.release();
    // The cells are collected anew on each try, as the grid may replace them when a thumbnail
    // arrives. The count is checked as well because all_of is true for an empty list.
    ASSERT_TRUE(loop().runUntil([&] {
        tester->pump();
        const auto cells = photoCells();
        return cells.size() == kPhotos && std::all_of(cells.begin(), cells.end(), [](const auto& cell) { return showsAThumbnail(*cell); });
    }, 60));
    const auto cells = photoCells();
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const auto image = cells[i]->image();
        // Neighbouring photos differ by 24/255, about 0.094, in red. A tolerance of 0.05 allows
        // for JPEG loss and scaling but still fails a thumbnail that belongs to the next photo.
        EXPECT_NEAR(image->pixel(image->pixelWidth() / 2, image->pixelHeight() / 2).red, 0x18 * double(i) / 255.0, 0.05) << i;
    }
    // The full photos stay what is sent.
    for (std::size_t i = 0; i < kPhotos; ++i)
        EXPECT_EQ(page->photos()[i].image, photos[i].image) << i;
}

TEST_F(PublishPhonePhotosTest, SendingWaitsForThePhotosFilesWithThePagePaintingAndASecondTapSendsNothingMore)
{
    const auto photos = phonePhotos();
    // The files of these photos as made on the spot.
    const std::string reference = "1765900000777";
    // Runs the same preparing step directly, with a fixed stamp as the folder name, to get the
    // entries and files that the page's own send has to match.
    const auto expected = vq::prepareImageEntries(reference, photos);
    ASSERT_TRUE(expected);
    // Reads the files of one post by its stamp, in photo order: photo 3 is the stamp's folder and
    // then 3.png.
    const auto files = [](const std::string& createTime) {
        std::vector<std::string> bytes;
        for (std::size_t i = 0; i < kPhotos; ++i)
            bytes.push_back(fileBytes(vq::tempClassNewsImageFolder() / createTime / (std::to_string(i) + ".png")));
        return bytes;
    };
    const auto expectedFiles = files(reference);
    // Removed once its bytes are in memory, so the folder holds nothing but what the page writes.
    std::filesystem::remove_all(vq::tempClassNewsImageFolder() / reference);

    openPage(photos);
    page->textView()->setText("九张手机照片");
    // Held after the page is open and before the tap, so the making of the post's files has to
    // wait behind the held workers.
    HeldDecodeQueue decoding;
    ASSERT_TRUE(loop().runUntil([&] { return decoding.allTaken(); }));
    ASSERT_TRUE(tester->tap("发送"));
    paintFrames([&](int frame) {
        EXPECT_TRUE(page->isPreparingPhotos()) << frame;
        EXPECT_TRUE(vq::DBBusinessUtil::getAllSendClassnewsFromDB().empty()) << frame;
        EXPECT_TRUE(uploads().empty()) << frame;
    });
    // Tapped while the first send is still preparing; one queued row, one publish and nine uploads
    // are expected all the same.
    ASSERT_TRUE(tester->tap("发送"));
    tester->pump();

    decoding.release();
    // The outbox as the page leaves it, read before the send road may finish and clear it (its
    // replies need the main run loop, which this check holds).
    decltype(vq::DBBusinessUtil::getAllSendClassnewsFromDB()) queued;
    std::vector<std::string> written;
    ASSERT_TRUE(loop().runUntil([&] {
        if (page->isPreparingPhotos())
            return false;
        // The row and its files are read inside the condition, in the same turn that sees the
        // preparing end. Reading them after runUntil would leave room for the send to finish
        // first.
        queued = vq::DBBusinessUtil::getAllSendClassnewsFromDB();
        if (queued.size() == 1 && queued.front().creat_at)
            written = files(*queued.front().creat_at);
        return true;
    }, 60));
    ASSERT_EQ(queued.size(), 1u);
    ASSERT_TRUE(queued.front().images);
    ASSERT_EQ(queued.front().images->size(), kPhotos);
    for (std::size_t i = 0; i < kPhotos; ++i) {
        const auto& entry = (*queued.front().images)[i];
        // The path in the entry is relative, the post's stamp and then the photo's number, so it
        // names the file that was read above.
        EXPECT_EQ(entry.imagePath, *queued.front().creat_at + "/" + std::to_string(i) + ".png") << i;
        EXPECT_EQ(entry.imageWidth, (*expected)[i].imageWidth) << i;
        EXPECT_EQ(entry.imageLength, (*expected)[i].imageLength) << i;
        EXPECT_EQ(entry.size, (*expected)[i].size) << i;
        // If the row had no stamp, written is empty and the index check fails the line without
        // reading past the end. Comparing inside EXPECT_TRUE also keeps whole image files out of
        // the failure message.
        EXPECT_TRUE(i < written.size() && written[i] == expectedFiles[i]) << "photo " << i << " is the file made on the spot";
    }
    // Waits for more than zero publishes and not for exactly one, so that a doubled send is
    // reported by the count below and not as a timeout.
    ASSERT_TRUE(loop().runUntil([&] { return publishes() > 0 && vq::DBBusinessUtil::getAllSendClassnewsFromDB().empty(); }, 60));
    tester->pumpUntilIdle();
    EXPECT_EQ(publishes(), 1u);
    EXPECT_EQ(uploads().size(), kPhotos);
    const auto put = stub().requestLog().last("/vq/moments");
    ASSERT_TRUE(put);
    const auto body = platform::Json::parse(put->body);
    EXPECT_EQ(body.at("content"), "九张手机照片");
    EXPECT_EQ(body.at("images").size(), kPhotos);
}

}

// Covers the send's independence from its page: once "发送" is tapped, the work must carry the text
// and photos by itself.
TEST_F(PublishPhonePhotosTest, APostWhosePageGoesWhileItsPhotosArePreparedIsStillSent)
{
    openPage(phonePhotos());
    page->textView()->setText("页面走了也要发出去");
    HeldDecodeQueue decoding;
    ASSERT_TRUE(loop().runUntil([&] { return decoding.allTaken(); }));
    ASSERT_TRUE(tester->tap("发送"));
    tester->pump();
    ASSERT_TRUE(page->isPreparingPhotos());
    // The window and its page go (the session closed them) before the files are made.
    std::weak_ptr<vq::PublishActivityViewController> gone = page;
    // The tester holds the window, the fixture holds the page and the application may hold either,
    // so all three are let go. The expired() check then proves that the pending work does not keep
    // the page alive, without which the rest would test nothing new.
    tester.reset();
    page.reset();
    platform::ui::Application::sharedApplication().reset();
    ASSERT_TRUE(gone.expired());

    decoding.release();
    // The outbox is empty before the files are made too, so the publish has to be counted as well.
    // On a timeout the message tells how far the send got.
    ASSERT_TRUE(loop().runUntil([&] { return publishes() == 1 && vq::DBBusinessUtil::getAllSendClassnewsFromDB().empty(); }, 60))
        << publishes() << " published, " << uploads().size() << " uploads, " << vq::DBBusinessUtil::getAllSendClassnewsFromDB().size()
        << " queued, files made: " << std::filesystem::exists(vq::tempClassNewsImageFolder());
    EXPECT_EQ(uploads().size(), kPhotos);
    const auto put = stub().requestLog().last("/vq/moments");
    ASSERT_TRUE(put);
    EXPECT_EQ(platform::Json::parse(put->body).at("content"), "页面走了也要发出去");
}
