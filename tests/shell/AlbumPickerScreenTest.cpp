/*
 * Drives the album picker as a user would, with taps on a simulated screen, over a folder of
 * generated pictures in the sandbox. A test fills the folder, calls open() to present the picker
 * on it, taps tiles and then "完成", and reads what the completion callback stored in handedBack.
 * Two tests hold the decode queue back to watch the screen, or to cancel, before the pictures are
 * ready. Others plant damaged or vanishing files and check that the remaining photos keep their
 * order and their own asset.
 */
#include "platform/devices/PhotoPickerController.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Log.h"
#include "platform/graphics/ImageContext.h"
#include "platform/render/ViewRenderer.h"
#include "platform/testing/ScreenTester.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "shell/AlbumPicker.h"
#include "tests/support/HeldDecodeQueue.h"
#include "tests/support/HostilePictures.h"
#include "tests/support/OrientedPhoto.h"
#include "tests/support/PhonePhoto.h"
#include "tests/support/SandboxFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using platform::ui::IndexPath;

// The album picker as the publish road shows it: "取消" and "完成" in a bar above the grid.
class AlbumPickerScreenTest : public vqtest::SandboxTest {
protected:
    // The factory keeps the test's library alive through its capture, so it is emptied before the
    // screen goes. The base class comes last, after the screen that used its sandbox.
    void TearDown() override
    {
        vq::AlbumPicker::setLibraryFactory({});
        tester.reset();
        SandboxTest::TearDown();
    }

    std::filesystem::path album() const { return root / "Pictures"; }

    // The suffix picks the encoder and the match is case-sensitive: "plain.JPG" becomes a JPEG
    // because anything but ".png" does. An ASSERT here ends this helper alone, not the test that
    // called it.
    void addPicture(const std::string& name, platform::Color colour, platform::Size size = {40, 30})
    {
        std::filesystem::create_directories(album());
        const auto image = platform::Image::solid(colour, size);
        const auto bytes = name.ends_with(".png") ? image->pngData() : image->jpegData(0.9);
        ASSERT_TRUE(platform::files::writeAtomically(album() / name, std::string(bytes.begin(), bytes.end())));
    }

    // The tests fill the album before calling this. It pumps to idle twice, so that home is
    // settled before the picker is presented on it, and the picker is laid out before a test asks
    // for tile positions.
    std::shared_ptr<platform::PhotoPickerController> open()
    {
        auto library = std::make_shared<platform::PhotoLibrary>(album());
        vq::AlbumPicker::setLibraryFactory([library] { return library; });
        auto home = std::make_shared<platform::ui::ViewController>();
        tester = std::make_unique<platform::testing::ScreenTester>(home);
        tester->pumpUntilIdle();
        // The 9 is the limit the bar shows as "已选 9/9". The result replaces handedBack as a whole,
        // so a test that sees it non-empty sees the complete list.
        auto picker = vq::AlbumPicker::present(home, 9, [this](platform::PhotoPickerController& chooser, const platform::PhotoLibrary&) {
            handedBack = vq::AlbumPicker::pickedMedia(chooser, 9);
        });
        tester->pumpUntilIdle();
        return picker;
    }

    // Where the grid item is on the screen.
    platform::Rect onScreen(platform::PhotoPickerController& picker, int item) const
    {
        // A null target converts into window coordinates. An item without a cell gives a default
        // rectangle instead of an error, so a tap aimed at it misses the tile.
        auto cell = picker.collectionView()->cellForItemAtIndexPath(IndexPath::forItem(item, 0));
        return cell ? cell->convertRect(cell->bounds(), nullptr) : platform::Rect{};
    }

    // Takes the first image view directly under the cell's content view. Null can mean no cell, no
    // image view in it, or an image view without a picture.
    std::shared_ptr<const platform::Image> shownThumbnail(platform::PhotoPickerController& picker, int item) const
    {
        auto cell = picker.collectionView()->cellForItemAtIndexPath(IndexPath::forItem(item, 0));
        if (!cell)
            return nullptr;
        for (const auto& view : cell->contentView()->subviews())
            if (auto image = std::dynamic_pointer_cast<platform::ui::ImageView>(view))
                return image->image();
        return nullptr;
    }

    std::unique_ptr<platform::testing::ScreenTester> tester;
    // Stays empty until the picker's callback runs, which the tests use as the sign that nothing
    // was handed back yet.
    std::vector<vq::PublishMedia> handedBack;
};

// Six pictures make one full row and two more: items 0 to 3 must share a top edge and item 4 must
// start lower.
TEST_F(AlbumPickerScreenTest, TheFirstRowSitsBelowTheBarAndFourColumnsFillTheWidth)
{
    for (int i = 0; i < 6; ++i)
        addPicture("IMG_" + std::to_string(i) + ".jpg", platform::Color::gray(0.1 * i));
    auto picker = open();
    ASSERT_TRUE(picker);
    ASSERT_TRUE(tester->shows("取消") && tester->shows("完成"));
    const auto bar = picker->navigationController()->navigationBar();
    const double barBottom = bar->convertRect(bar->bounds(), nullptr).maxY();
    const double width = tester->window().bounds().width();

    for (int item = 0; item < 4; ++item) {
        const auto frame = onScreen(*picker, item);
        EXPECT_GE(frame.minY(), barBottom - 0.01) << item;
        EXPECT_NEAR(frame.minY(), onScreen(*picker, 0).minY(), 0.01) << item;  // one row of four
    }
    EXPECT_GT(onScreen(*picker, 4).minY(), onScreen(*picker, 0).maxY());
    EXPECT_NEAR(onScreen(*picker, 0).minX(), 0, 0.01);
    EXPECT_NEAR(onScreen(*picker, 3).maxX(), width, 1.0);

    // A finger on the first photo picks it: nothing covers it.
    ASSERT_TRUE(tester->tapAt(onScreen(*picker, 0).center()));
    tester->pumpUntilIdle();
    EXPECT_EQ(picker->selectedItems(), std::vector<int>{0});
}

// Covers names with spaces, an upper-case extension and Chinese characters. "notes.jpg" has a
// picture's suffix but holds plain text and must not be listed, unlike the damaged files of later
// tests, which begin like a picture and do get a tile.
TEST_F(AlbumPickerScreenTest, EveryNameThePicturesFolderHoldsIsListedAndPicked)
{
    addPicture("Screenshot from 2024-05-01 10-00-00.png", platform::Color::rgb(1, 0, 0));
    addPicture("照片.jpg", platform::Color::rgb(0, 0, 1));
    addPicture("plain.JPG", platform::Color::rgb(0, 1, 0));
    ASSERT_TRUE(platform::files::writeAtomically(album() / "notes.jpg", "not a picture"));
    auto picker = open();
    ASSERT_TRUE(picker);

    std::vector<std::string> names;
    for (const auto& asset : picker->assets())
        names.push_back(asset.fileName);
    // Sorted because the listing order is not what is tested. Strings compare by byte, which puts
    // "S" before "p" and both before the UTF-8 bytes of "照".
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Screenshot from 2024-05-01 10-00-00.png", "plain.JPG", "照片.jpg"}));
    for (int item = 0; item < 3; ++item) {
        auto thumbnail = shownThumbnail(*picker, item);
        ASSERT_TRUE(thumbnail) << item;
        const auto colour = thumbnail->pixel(thumbnail->pixelWidth() / 2, thumbnail->pixelHeight() / 2);
        // Each picture is one full primary colour, so the channels of its middle pixel add up to
        // about 1, while a black thumbnail adds up to 0 and fails.
        EXPECT_GT(colour.red + colour.green + colour.blue, 0.9) << picker->assets()[std::size_t(item)].fileName;
    }

    for (int item = 0; item < 3; ++item)
        ASSERT_TRUE(tester->tapAt(onScreen(*picker, item).center()));
    tester->pumpUntilIdle();
    ASSERT_TRUE(tester->tap("完成"));
    tester->pumpUntilIdle();
    ASSERT_EQ(handedBack.size(), 3u);
    for (const auto& media : handedBack) {
        ASSERT_TRUE(media.image && media.asset);
        EXPECT_EQ(media.image->pixelWidth(), 40) << media.asset->fileName;
    }
}

TEST_F(AlbumPickerScreenTest, APickShowsInTheBarWithoutWaitingForAWorker)
{
    for (int i = 0; i < 3; ++i)
        addPicture("IMG_" + std::to_string(i) + ".jpg", platform::Color::rgb(0, 0, 1));
    auto picker = open();
    // The thumbnail must be in the grid before the tap, and the loop then turns just once, so a
    // bar that needed a fresh decode on a worker could still be without its picture.
    ASSERT_TRUE(picker && shownThumbnail(*picker, 1));
    ASSERT_TRUE(tester->tapAt(onScreen(*picker, 1).center()));
    tester->pump();  // one turn of the loop: what the next frame shows

    auto mark = tester->findAll("1");
    EXPECT_FALSE(mark.empty());
    std::shared_ptr<const platform::Image> inBar;
    for (const auto& button : tester->findAllOfType<platform::ui::Button>())
        if (button->isDescendantOf(picker->selectionBar().get()))
            inBar = button->currentImage();
    ASSERT_TRUE(inBar);
    EXPECT_GT(inBar->pixel(inBar->pixelWidth() / 2, inBar->pixelHeight() / 2).blue, 0.9);
}

TEST_F(AlbumPickerScreenTest, NinePhonePhotosDecodeWhileThePickerKeepsPaintingAndArriveInPickOrder)
{
    constexpr int kPhotos = 9;
    std::filesystem::create_directories(album());
    // File i gets a red of 24 * i, from 0 for the first to 192 for the ninth, which still fits an
    // unsigned char. The red later tells which file a decoded picture came from.
    for (int i = 0; i < kPhotos; ++i)
        ASSERT_TRUE(platform::files::writeAtomically(album() / ("IMG_" + std::to_string(i) + ".jpg"),
                                                     vqtest::phonePhotoJpeg(static_cast<unsigned char>(0x18 * i), 0x80, 0x40)));
    auto picker = open();
    ASSERT_TRUE(picker);
    ASSERT_EQ(picker->assets().size(), std::size_t(kPhotos));
    // No photo sits at its own index, so handing back in item order cannot pass for pick order:
    // the first pick is item 4, the second item 0.
    const std::vector<int> order{4, 0, 8, 2, 6, 1, 7, 3, 5};
    for (int item : order)
        ASSERT_TRUE(tester->tapAt(onScreen(*picker, item).center())) << item;
    tester->pumpUntilIdle();
    ASSERT_EQ(picker->selectedItems(), order);

    // Taken before "完成" is tapped, so that the nine decodes wait for release(). The loop first
    // runs until the queue reports allTaken(), as a worker still free could decode a photo early.
    vqtest::HeldDecodeQueue decoding;
    ASSERT_TRUE(loop().runUntil([&] { return decoding.allTaken(); }));
    ASSERT_TRUE(tester->tap("完成"));
    for (int frame = 0; frame < 4; ++frame) {
        tester->pump();
        ASSERT_TRUE(platform::ViewRenderer::render(tester->window())) << "frame " << frame << " painted";
        EXPECT_TRUE(handedBack.empty()) << "no photo is decoded on the main thread";
    }
    EXPECT_TRUE(tester->shows("已选 9/9")) << "the choice stays on screen while its photos decode";

    decoding.release();
    ASSERT_TRUE(loop().runUntil([&] { return handedBack.size() == std::size_t(kPhotos); }));
    for (std::size_t i = 0; i < order.size(); ++i) {
        const auto& media = handedBack[i];
        ASSERT_TRUE(media.image && media.asset) << i;
        EXPECT_EQ(media.asset->id, picker->assets()[std::size_t(order[i])].id) << i;
        // Measured as the phone photo, decoded no larger than its uses need (the screen, the upload).
        EXPECT_EQ(media.image->size(), (platform::Size{4032, 3024})) << i;
        // The pixel width may be at most 2016 although size() reports 4032, so the two are
        // different measures and must not be mixed. The shorter side still keeps at least 640
        // pixels.
        EXPECT_LE(media.image->pixelWidth(), 4032 / 2) << i;
        EXPECT_GE(std::min(media.image->pixelWidth(), media.image->pixelHeight()), 640) << i;
        // Character 4 of "IMG_7.jpg" is its digit, 7. That file's red is 24 * 7 = 168, or 0.659
        // after division by 255. A neighbouring file's red is about 0.094 away, beyond the
        // tolerance of 0.05.
        const int colour = std::stoi(media.asset->fileName.substr(4, 1));
        EXPECT_NEAR(media.image->pixel(media.image->pixelWidth() / 2, media.image->pixelHeight() / 2).red, 0x18 * colour / 255.0, 0.05)
            << media.asset->fileName;
    }
}

// Nine phone photos picked, the fifth damaged: its tile says it cannot be read, the picker hands
// back one picture per pick (none for the damaged one), the other eight go on in pick order and
// the parent is told one was left out.
TEST_F(AlbumPickerScreenTest, NinePicksWithOneUnreadableHandOnEightAndTellTheParent)
{
    constexpr int kPhotos = 9, kDamaged = 4;
    std::filesystem::create_directories(album());
    const std::string upright = vqtest::orientedPhotoJpeg(6);
    for (int i = 0; i < kPhotos; ++i) {
        // The damaged file opens with a JPEG's first bytes and goes on with 600 filler bytes. It
        // still gets a tile: the album must list nine assets.
        const std::string bytes = i == kDamaged ? std::string("\xFF\xD8\xFF\xE0") + std::string(600, '\x5A') : upright;
        ASSERT_TRUE(platform::files::writeAtomically(album() / ("IMG_" + std::to_string(i) + ".jpg"), bytes));
    }
    auto picker = open();
    ASSERT_TRUE(picker);
    ASSERT_EQ(picker->assets().size(), std::size_t(kPhotos));
    int damagedItem = -1;
    for (int item = 0; item < kPhotos; ++item)
        if (picker->assets()[std::size_t(item)].fileName == "IMG_4.jpg")
            damagedItem = item;
    ASSERT_GE(damagedItem, 0);
    ASSERT_TRUE(loop().runUntil([&] {
        tester->pump();
        return !tester->findAll(platform::PhotoPickerController::kUnreadableMark).empty();
    }));
    const auto marks = tester->findAll(platform::PhotoPickerController::kUnreadableMark);
    ASSERT_EQ(marks.size(), 1u) << "only the damaged photo's tile";
    auto damagedCell = picker->collectionView()->cellForItemAtIndexPath(IndexPath::forItem(damagedItem, 0));
    ASSERT_TRUE(damagedCell);
    EXPECT_TRUE(marks.front()->isDescendantOf(damagedCell.get()));

    for (int item = 0; item < kPhotos; ++item)
        ASSERT_TRUE(tester->tapAt(onScreen(*picker, item).center())) << item;
    tester->pumpUntilIdle();
    ASSERT_TRUE(tester->tap("完成"));
    ASSERT_TRUE(loop().runUntil([&] { return !handedBack.empty(); }));
    tester->pump();

    ASSERT_EQ(picker->pickedImages().size(), std::size_t(kPhotos)) << "one picture per pick";
    // pickedImages() runs parallel to picks(): an entry is null exactly where the pick is the
    // damaged item. Dropping the null there would shift the later pictures onto the wrong picks.
    for (int i = 0; i < kPhotos; ++i)
        EXPECT_EQ(picker->pickedImages()[std::size_t(i)] == nullptr, picker->picks()[std::size_t(i)].item == damagedItem) << i;
    EXPECT_EQ(picker->unreadableCount(), 1);
    ASSERT_EQ(handedBack.size(), std::size_t(kPhotos - 1));
    // Steps on for readable picks only. If the damaged photo is the fifth pick, picks 0 to 3 match
    // handedBack 0 to 3, and pick 5 matches handedBack[4].
    std::size_t next = 0;
    for (int i = 0; i < kPhotos; ++i) {
        if (picker->picks()[std::size_t(i)].item == damagedItem)
            continue;
        const auto& media = handedBack[next++];
        ASSERT_TRUE(media.image && media.asset);
        EXPECT_EQ(media.asset->id, picker->assets()[std::size_t(picker->picks()[std::size_t(i)].item)].id) << i;
        EXPECT_EQ(media.image->size(), (platform::Size{3024, 4032})) << "upright, " << i;
    }
    EXPECT_TRUE(tester->shows("有1张照片无法读取，已略过"));
}

// Four phone photos as phones store them (EXIF 1, 3, 6, 8), one cut short at half and one
// progressive picture of 759 more scans: the two damaged ones say so on their tiles, are left out
// of what "完成" hands back with one line each, and the parent is told.
TEST_F(AlbumPickerScreenTest, APhotoCutShortAndOneOfTooManyScansAreUnreadableAndLeftOut)
{
    std::filesystem::create_directories(album());
    const int tags[] = {1, 3, 6, 8};
    for (int tag : tags)
        ASSERT_TRUE(platform::files::writeAtomically(album() / ("IMG_" + std::to_string(tag) + ".jpg"), vqtest::orientedPhotoJpeg(tag)));
    const std::string phone = vqtest::orientedPhotoJpeg(6);
    ASSERT_TRUE(platform::files::writeAtomically(album() / "IMG_cut.jpg", phone.substr(0, phone.size() / 2)));
    ASSERT_TRUE(platform::files::writeAtomically(album() / "IMG_scans.jpg", vqtest::progressiveJpegOfScans(4032, 3024, 759)));
    auto picker = open();
    ASSERT_TRUE(picker);
    ASSERT_EQ(picker->assets().size(), 6u);
    // Waits for both marks together: stopping at the first would let the check of each tile below
    // run before the second had appeared.
    ASSERT_TRUE(loop().runUntil([&] {
        tester->pump();
        return tester->findAll(platform::PhotoPickerController::kUnreadableMark).size() == 2;
    }));
    std::vector<int> damaged;
    for (int item = 0; item < 6; ++item) {
        const auto& name = picker->assets()[std::size_t(item)].fileName;
        auto cell = picker->collectionView()->cellForItemAtIndexPath(IndexPath::forItem(item, 0));
        ASSERT_TRUE(cell) << name;
        bool marked = false;
        for (const auto& mark : tester->findAll(platform::PhotoPickerController::kUnreadableMark))
            marked = marked || mark->isDescendantOf(cell.get());
        const bool isDamaged = name == "IMG_cut.jpg" || name == "IMG_scans.jpg";
        EXPECT_EQ(marked, isDamaged) << name;
        if (isDamaged)
            damaged.push_back(item);
    }
    ASSERT_EQ(damaged.size(), 2u);

    for (int item = 0; item < 6; ++item)
        ASSERT_TRUE(tester->tapAt(onScreen(*picker, item).center())) << item;
    tester->pumpUntilIdle();
    std::vector<std::string> lines;
    // Installed only now, so that anything logged while the thumbnails were made stays out of the
    // count below.
    platform::Log::setSink([&lines](const std::string& line) { lines.push_back(line); });
    ASSERT_TRUE(tester->tap("完成"));
    ASSERT_TRUE(loop().runUntil([&] { return !picker->isFinishing(); }));
    tester->pump();
    platform::Log::setSink({});

    EXPECT_EQ(picker->unreadableCount(), 2);
    ASSERT_EQ(handedBack.size(), 4u);
    for (const auto& media : handedBack) {
        ASSERT_TRUE(media.image && media.asset);
        // Orientations 6 and 8 are quarter turns and swap the sides; 1 and 3, as stored and upside
        // down, keep 4032 by 3024.
        const bool turned = media.asset->fileName == "IMG_6.jpg" || media.asset->fileName == "IMG_8.jpg";
        EXPECT_EQ(media.image->size(), turned ? (platform::Size{3024, 4032}) : (platform::Size{4032, 3024})) << media.asset->fileName;
    }
    EXPECT_TRUE(tester->shows("有2张照片无法读取，已略过"));
    for (const char* name : {"IMG_cut.jpg", "IMG_scans.jpg"}) {
        const auto said = std::count(lines.begin(), lines.end(),
            std::string("image: refused a picture that is damaged, of an unknown kind or too large: album/") + name);
        EXPECT_EQ(said, 1) << name;
    }
}

// Nine picks, the first of them a photo deleted from the album after it was picked or one that
// does not decode: each of the eight photos handed on to the post carries its own album file and
// that file's picture, in the order they were picked.
TEST_F(AlbumPickerScreenTest, APhotoLostAheadOfTheOthersLeavesEachOtherWithItsOwnFile)
{
    enum class Loss { Deleted, Unreadable };
    for (const Loss loss : {Loss::Deleted, Loss::Unreadable}) {
        SCOPED_TRACE(loss == Loss::Deleted ? "deleted" : "unreadable");
        // Both rounds run in one test body, so the folder and the last results are cleared by
        // hand. A leftover handedBack would end the second round's wait at once.
        std::filesystem::remove_all(album());
        handedBack.clear();
        constexpr int kPhotos = 9;
        // Each photo's red tells its file: P<i>.png is 0.1 * i red.
        for (int i = 0; i < kPhotos; ++i)
            addPicture("P" + std::to_string(i) + ".png", platform::Color::rgb(0.1 * i, 0.5, 0.2));
        const std::string lost = "P5.png";
        if (loss == Loss::Unreadable) {
            // Overwrites P5.png with a PNG signature and filler, so the album still lists nine
            // assets.
            ASSERT_TRUE(platform::files::writeAtomically(album() / lost, std::string("\x89PNG\r\n\x1a\n", 8) + std::string(300, 'x')));
        }
        auto picker = open();
        ASSERT_TRUE(picker);
        ASSERT_EQ(picker->assets().size(), std::size_t(kPhotos));
        const auto itemOf = [&](const std::string& name) {
            for (std::size_t item = 0; item < picker->assets().size(); ++item)
                if (picker->assets()[item].fileName == name)
                    return static_cast<int>(item);
            return -1;
        };
        // The lost photo goes first, so if pictures and assets were shortened separately, the
        // eight that follow would be off by one.
        const std::vector<std::string> order{lost, "P8.png", "P0.png", "P3.png", "P7.png", "P1.png", "P6.png", "P2.png", "P4.png"};
        for (const auto& name : order)
            ASSERT_TRUE(tester->tapAt(onScreen(*picker, itemOf(name)).center())) << name;
        tester->pumpUntilIdle();
        ASSERT_EQ(picker->selectedItems().size(), order.size());
        if (loss == Loss::Deleted)
            std::filesystem::remove(album() / lost);

        ASSERT_TRUE(tester->tap("完成"));
        ASSERT_TRUE(loop().runUntil([&] { return !handedBack.empty(); }));
        tester->pumpUntilIdle();

        ASSERT_EQ(handedBack.size(), order.size() - 1) << "the lost photo is left out";
        for (std::size_t i = 0; i < handedBack.size(); ++i) {
            const auto& media = handedBack[i];
            ASSERT_TRUE(media.image && media.asset) << i;
            // order[0] is the lost file, hence the + 1: handedBack[0] must be P8.png and
            // handedBack[7] P4.png.
            EXPECT_EQ(media.asset->fileName, order[i + 1]) << "in pick order";
            const int file = std::stoi(media.asset->fileName.substr(1, 1));
            const auto pixel = media.image->pixel(media.image->pixelWidth() / 2, media.image->pixelHeight() / 2);
            EXPECT_NEAR(pixel.red, 0.1 * file, 0.02) << media.asset->fileName << " carries another file's picture";
        }
        // The parent is told in the unreadable round only; a deleted photo is left out without
        // this message.
        EXPECT_EQ(tester->shows("有1张照片无法读取，已略过"), loss == Loss::Unreadable);
        tester.reset();
        vq::AlbumPicker::setLibraryFactory({});
    }
}

TEST_F(AlbumPickerScreenTest, CancelWhileThePickedPhotosDecodeHandsNothingBack)
{
    for (int i = 0; i < 3; ++i)
        addPicture("IMG_" + std::to_string(i) + ".jpg", platform::Color::rgb(0, 0, 1));
    bool cancelled = false;
    auto picker = open();
    ASSERT_TRUE(picker);
    // Wraps the handler the picker already has; without the call to closeStack() the cancel would
    // be noticed but the original handler would not run.
    const auto closeStack = picker->onCancel;
    picker->onCancel = [&] {
        cancelled = true;
        closeStack();
    };
    for (int item = 0; item < 3; ++item)
        ASSERT_TRUE(tester->tapAt(onScreen(*picker, item).center()));
    tester->pumpUntilIdle();

    vqtest::HeldDecodeQueue decoding;
    ASSERT_TRUE(loop().runUntil([&] { return decoding.allTaken(); }));
    ASSERT_TRUE(tester->tap("完成"));
    tester->pump();
    // Item 0 is among the picks; the false return shows that toggling is refused once "完成" has
    // been tapped.
    EXPECT_FALSE(picker->toggleItem(0)) << "the choice stays as it was when its photos began to decode";
    ASSERT_TRUE(tester->tap("取消"));
    decoding.release();
    // Runs the loop after the release so that late results get their chance to arrive; checking
    // earlier would prove nothing.
    tester->pumpUntilIdle();
    EXPECT_TRUE(cancelled);
    EXPECT_TRUE(handedBack.empty()) << "photos decoded after a cancel are dropped";
}

}
