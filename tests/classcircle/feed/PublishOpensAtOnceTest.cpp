// The album road of a post with phone photos: "完成" opens the publish page in the next frame,
// however long the photos take to decode (the picture workers are held here), a placeholder per
// photo filled as each is ready; "发送" waits for them, and nothing is lost or doubled meanwhile.
#include "classcircle/ClassCircleScreens.h"
#include "classcircle/PublishActivityViewController.h"
#include "core/push/DBBusinessUtil.h"
#include "platform/devices/PhotoPickerController.h"
#include "platform/foundation/FileUtil.h"
#include "platform/render/ViewRenderer.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScreenRegistry.h"
#include "shell/ShellPlaceholders.h"
#include "shell/TabBarViewController.h"
#include "tests/classcircle/feed/FeedScreenFixture.h"
#include "tests/support/HeldDecodeQueue.h"
#include "tests/support/OrientedPhoto.h"

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

using platform::ui::IndexPath;

// The tests go through the helpers in a fixed order: fillAlbum writes the pictures and sets the
// library factory, openAlbum builds the shell and walks to the picker, pickAll taps the photos.
// Then the test creates its HeldDecodeQueue and taps "完成". The hold comes after the picks because
// pickAll pumps until the screen is idle, which should not depend on held workers.
class PublishOpensAtOnceTest : public vqtest::FeedScreenTest {
protected:
    void SetUp() override
    {
        // The base sets up first. The registry is cleared before registering, so screens left by
        // an earlier test cannot mix with the ones wanted here.
        FeedScreenTest::SetUp();
        platform::ui::ScreenRegistry::shared().clear();
        vq::registerClassCircleScreens();
        vq::registerShellPlaceholders();
    }

    void TearDown() override
    {
        // The tester that drives the shell goes before the shell. The library factory and the
        // registry outlive a test, so both are emptied here; otherwise the next test could open
        // this one's album.
        tester.reset();
        shell.reset();
        vq::TabBarViewController::setPhotoLibraryFactory({});
        platform::ui::ScreenRegistry::shared().clear();
        FeedScreenTest::TearDown();
    }

    // The pictures folder: phone photos as phones store them, their EXIF orientations in turn,
    // and any damaged files given by name.
    void fillAlbum(int photos, const std::map<std::string, std::string>& damaged = {})
    {
        // An ASSERT that fails in here ends this helper but not the calling test. The factory is
        // then left unset, and the caller notices through its own checks on the picker.
        const auto folder = root / "Pictures";
        std::filesystem::create_directories(folder);
        // The tag cycles with the index: nine photos get 1, 3, 6, 8, 1, 3, 6, 8, 1, so four of
        // them are stored on their side.
        const int tags[] = {1, 3, 6, 8};
        std::map<int, std::string> stored;
        for (int i = 0; i < photos; ++i) {
            const int tag = tags[i % 4];
            // One JPEG is made per tag and reused, so nine photos cost four encodings. The files
            // differ by name, which is what the tests compare.
            if (!stored.count(tag))
                stored[tag] = vqtest::orientedPhotoJpeg(tag);
            // The tag goes into the file name because turned() reads it back from there, for
            // example "IMG_2_tag6.jpg".
            const std::string name = "IMG_" + std::to_string(i) + "_tag" + std::to_string(tag) + ".jpg";
            ASSERT_TRUE(platform::files::writeAtomically(folder / name, stored[tag]));
        }
        for (const auto& [name, bytes] : damaged)
            ASSERT_TRUE(platform::files::writeAtomically(folder / name, bytes));
        auto library = std::make_shared<platform::PhotoLibrary>(folder);
        // The lambda holds the library by shared pointer, so each call of the factory gives the
        // same library and it lives until the factory is replaced.
        vq::TabBarViewController::setPhotoLibraryFactory([library] { return library; });
    }

    // The tab bar's publish button, then "相册": the album picker in front.
    std::shared_ptr<platform::PhotoPickerController> openAlbum()
    {
        platform::ui::Application::sharedApplication().reset();
        shell = vq::TabBarViewController::make();
        tester = std::make_unique<platform::testing::ScreenTester>(shell);
        tester->pumpUntilIdle();
        EXPECT_TRUE(tester->tap(shell->myTabBar()->plusTabBarButton()));
        tester->pumpUntilIdle();
        EXPECT_TRUE(tester->tap("相册"));
        tester->pumpUntilIdle();
        auto stack = std::dynamic_pointer_cast<platform::ui::NavigationController>(shell->presentedViewController());
        // Null when the shell presents no navigation controller or its first screen is not the
        // picker; the tests assert on the result before using it.
        return stack ? std::dynamic_pointer_cast<platform::PhotoPickerController>(stack->viewControllers().front()) : nullptr;
    }

    // Taps every photo in the grid's order; the file names in pick order.
    std::vector<std::string> pickAll(platform::PhotoPickerController& picker)
    {
        std::vector<std::string> names;
        for (std::size_t item = 0; item < picker.assets().size(); ++item) {
            // The cell's centre is converted to window coordinates, so the tap takes the same way
            // as a finger. A cell that is missing fails the expectation with its index, and the
            // loop goes on to the next photo.
            auto cell = picker.collectionView()->cellForItemAtIndexPath(IndexPath::forItem(int(item), 0));
            EXPECT_TRUE(cell && tester->tapAt(cell->convertRect(cell->bounds(), nullptr).center())) << item;
            names.push_back(picker.assets()[item].fileName);
        }
        tester->pumpUntilIdle();
        return names;
    }

    // Null when another kind of screen is on top, which is how a page that did not open in time
    // shows up.
    std::shared_ptr<vq::PublishActivityViewController> shownPage() const
    {
        return std::dynamic_pointer_cast<vq::PublishActivityViewController>(tester->topController());
    }

    // The grid's photo cells, without the add cell.
    std::vector<std::shared_ptr<platform::ui::ImageView>> photoCells(vq::PublishActivityViewController& page) const
    {
        // Image views are taken in subview order and the count stops at the number of photos. This
        // relies on the photo cells standing before the add cell; with nine photos a tenth image
        // view is left out.
        std::vector<std::shared_ptr<platform::ui::ImageView>> cells;
        for (const auto& view : page.pictureListCollection()->subviews())
            if (auto cell = std::dynamic_pointer_cast<platform::ui::ImageView>(view); cell && cells.size() < page.photos().size())
                cells.push_back(cell);
        return cells;
    }

    std::size_t uploads() { return stub().requestLog().entriesFor("/upload").size(); }
    // Counts PUT requests alone, as other requests to the same path must not pass for a publish.
    std::size_t publishes()
    {
        std::size_t count = 0;
        for (const auto& entry : stub().requestLog().entriesFor("/vq/moments"))
            count += entry.method == "PUT";
        return count;
    }

    std::shared_ptr<vq::TabBarViewController> shell;
};

// EXIF orientations 6 and 8 are quarter turns, which swap width and height. Orientation 3 is a
// half turn and keeps the shape, so it does not count as turned.
bool turned(const std::string& fileName)
{
    return fileName.find("tag6") != std::string::npos || fileName.find("tag8") != std::string::npos;
}

}

TEST_F(PublishOpensAtOnceTest, NinePhonePhotosOpenThePageInTheFrameAfterDoneThenFillInAndAreSentOnce)
{
    fillAlbum(9);
    auto picker = openAlbum();
    ASSERT_TRUE(picker);
    ASSERT_EQ(picker->assets().size(), 9u);
    const auto picked = pickAll(*picker);
    vqtest::HeldDecodeQueue decoding;
    // Until the hold has taken hold fully, a free worker could decode a photo early and the
    // placeholder checks below would prove nothing.
    ASSERT_TRUE(loop().runUntil([&] { return decoding.allTaken(); }));

    ASSERT_TRUE(tester->tap("完成"));
    tester->pump();  // one turn of the loop: what the next frame shows
    auto page = shownPage();
    ASSERT_TRUE(page) << tester->topScreenName();
    ASSERT_TRUE(platform::ViewRenderer::render(tester->window()));
    ASSERT_EQ(page->photos().size(), 9u);
    ASSERT_EQ(photoCells(*page).size(), 9u);
    for (std::size_t i = 0; i < 9; ++i) {
        EXPECT_TRUE(page->photos()[i].isPreparing()) << i;
        EXPECT_EQ(page->photos()[i].asset->fileName, picked[i]) << "pick order, " << i;
        EXPECT_TRUE(photoCells(*page)[i]->image()) << "a placeholder tile, " << i;
    }
    // The page sits in the navigation controller that the shell itself presents, so no picker is
    // left underneath it.
    EXPECT_EQ(page->navigationController(), shell->presentedViewController()) << "the picker went with the tap";

    // "发送" waits for the photos; a second tap sends nothing more.
    page->textView()->setText("九张刚拍的照片");
    ASSERT_TRUE(tester->tap("发送"));
    for (int frame = 0; frame < 3; ++frame) {
        tester->pump();
        ASSERT_TRUE(platform::ViewRenderer::render(tester->window())) << frame;
        EXPECT_TRUE(page->isPreparingPhotos()) << frame;
        // An empty outbox while the photos are prepared shows that the post is not queued half
        // made.
        EXPECT_TRUE(vq::DBBusinessUtil::getAllSendClassnewsFromDB().empty()) << frame;
    }
    // This second tap falls while the first send still waits. The single publish and the nine
    // uploads counted below show that it added nothing.
    ASSERT_TRUE(tester->tap("发送"));
    decoding.release();
    // Both conditions are needed: the outbox is also empty before anything is sent, so that alone
    // would end the wait at once. The pump to idle afterwards gives a second publish time to show
    // up before the counts are checked.
    ASSERT_TRUE(loop().runUntil([&] { return publishes() == 1 && vq::DBBusinessUtil::getAllSendClassnewsFromDB().empty(); }, 120));
    tester->pumpUntilIdle();
    EXPECT_EQ(publishes(), 1u);
    EXPECT_EQ(uploads(), 9u);
    const auto put = stub().requestLog().last("/vq/moments");
    ASSERT_TRUE(put);
    const auto body = platform::Json::parse(put->body);
    EXPECT_EQ(body.at("content"), "九张刚拍的照片");
    ASSERT_EQ(body.at("images").size(), 9u);
    for (std::size_t i = 0; i < 9; ++i) {
        const auto& image = body.at("images")[i];
        const double width = std::stod(image.value("imageWidth", "0")), length = std::stod(image.value("imageLength", "0"));
        // The sizes sent must be those of the upright picture. The photo at index 2 has tag 6 and
        // must be taller than wide, while the one at index 0 has tag 1 and must not.
        EXPECT_EQ(width < length, turned(picked[i])) << "upright, " << picked[i];
        EXPECT_EQ(image.value("name", ""), picked[i]) << i;
    }
}

TEST_F(PublishOpensAtOnceTest, APhotoCutShortLeavesTheOpenPageOnceReadAndTheParentIsTold)
{
    const std::string phone = vqtest::orientedPhotoJpeg(6);
    // Half the bytes of a real JPEG make a file that the album still lists but that cannot be read
    // to its end. With the two whole photos the picker shows three.
    fillAlbum(2, {{"IMG_cut.jpg", phone.substr(0, phone.size() / 2)}});
    auto picker = openAlbum();
    ASSERT_TRUE(picker);
    const auto picked = pickAll(*picker);
    ASSERT_EQ(picked.size(), 3u);
    vqtest::HeldDecodeQueue decoding;
    ASSERT_TRUE(loop().runUntil([&] { return decoding.allTaken(); }));
    ASSERT_TRUE(tester->tap("完成"));
    tester->pump();
    auto page = shownPage();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->photos().size(), 3u) << "a placeholder for each photo while they are read";

    decoding.release();
    // The condition pumps as well, so the page gets its frames while the photos come in.
    ASSERT_TRUE(loop().runUntil([&] {
        tester->pump();
        return !page->isWaitingForPhotos();
    }, 120));
    tester->pump();
    std::vector<std::string> shown;
    for (const auto& media : page->photos()) {
        ASSERT_TRUE(media.image && media.asset);
        shown.push_back(media.asset->fileName);
    }
    // The expected list is built from the picks, so the test needs no assumption on where the
    // album sorts the damaged file. It also checks that the other photos keep their order.
    std::vector<std::string> readable;
    for (const auto& name : picked)
        if (name != "IMG_cut.jpg")
            readable.push_back(name);
    EXPECT_EQ(shown, readable);
    EXPECT_EQ(photoCells(*page).size(), 2u);
    EXPECT_TRUE(tester->shows("有1张照片无法读取，已略过"));
}

TEST_F(PublishOpensAtOnceTest, BackWhileThePhotosAreReadLeavesAndSendsNothing)
{
    fillAlbum(3);
    auto picker = openAlbum();
    ASSERT_TRUE(picker);
    pickAll(*picker);
    vqtest::HeldDecodeQueue decoding;
    ASSERT_TRUE(loop().runUntil([&] { return decoding.allTaken(); }));
    ASSERT_TRUE(tester->tap("完成"));
    tester->pump();
    // A weak pointer, so that the test does not keep the page alive itself and the expired() check
    // at the end means something.
    std::weak_ptr<vq::PublishActivityViewController> page = shownPage();
    ASSERT_FALSE(page.expired());
    page.lock()->textView()->setText("不发了");
    ASSERT_TRUE(tester->tapBack());
    tester->pump();
    ASSERT_TRUE(tester->tapAlertButton("确定"));
    tester->pump();
    EXPECT_FALSE(shell->presentedViewController());

    // The decodes finish after the page was dismissed. Their results must find no page to fill,
    // must not keep the old one alive and must not start an upload.
    decoding.release();
    tester->pumpUntilIdle();
    EXPECT_TRUE(page.expired());
    EXPECT_TRUE(shell->photoImags().empty());
    EXPECT_TRUE(vq::DBBusinessUtil::getAllSendClassnewsFromDB().empty());
    EXPECT_EQ(uploads(), 0u);
    EXPECT_EQ(publishes(), 0u);
}
