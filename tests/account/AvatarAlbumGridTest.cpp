/*
 * Checks that the avatar grid loads its thumbnails off the main thread and shows them upright.
 * phoneAlbum() writes the photos and records each one's orientation tag by file name; the test
 * hands that album to the picker through the static library factory before opening it. It then
 * polls, painting the window and passing the visible tiles to checkTiles(), and swipes on until
 * the last photo has been seen.
 */
#include "account/SelectPhotoCollectionViewCell.h"
#include "account/SelectPhotoViewController.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Sandbox.h"
#include "platform/render/ViewRenderer.h"
#include "tests/account/MineTabFixture.h"
#include "tests/support/OrientedPhoto.h"

#include <cstdio>
#include <map>
#include <set>
#include <string>

namespace {

using platform::ui::IndexPath;

class AvatarAlbumGrid : public vqtest::MineTabTest {
protected:
    void TearDown() override
    {
        // The factory is static and keeps the test's library alive, so it is cleared here or the
        // next test would open this album.
        vq::SelectPhotoViewController::setPhotoLibraryFactory({});
        MineTabTest::TearDown();
    }

    // Twenty phone photos (4032 x 3024), every other one taken upright (stored turned, tagged 6).
    std::shared_ptr<platform::PhotoLibrary> phoneAlbum()
    {
        const auto album = platform::Sandbox::documents() / "TestAlbum";
        // EXPECT is used because the ASSERT macros return without a value, which a function
        // returning a library cannot do.
        EXPECT_TRUE(platform::files::makeFolders(album));
        const std::string level = vqtest::orientedPhotoJpeg(1), upright = vqtest::orientedPhotoJpeg(6);
        for (int i = 0; i < 20; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "IMG_%04d.jpg", i);
            EXPECT_TRUE(platform::files::writeAtomically(album / name, i % 2 ? upright : level));
            // Odd numbers are the upright shots: IMG_0001.jpg gets tag 6, IMG_0002.jpg gets tag 1.
            tags[name] = i % 2 ? 6 : 1;
        }
        return std::make_shared<platform::PhotoLibrary>(album);
    }

    std::map<std::string, int> tags;
};

// What each tile in sight shows: grey until its thumbnail arrives (never marked unreadable
// meanwhile), then its photo upright. Returns the photo items whose thumbnail has arrived.
std::set<int> checkTiles(platform::ui::CollectionView& grid, const std::vector<platform::PhotoAsset>& assets,
                         const std::map<std::string, int>& tags)
{
    std::set<int> shown;
    for (const auto& path : grid.indexPathsForVisibleItems()) {
        // Item 0 is the camera tile, which has no thumbnail to wait for.
        if (path.item() == 0)
            continue;
        auto cell = std::dynamic_pointer_cast<vq::SelectPhotoCollectionViewCell>(grid.cellForItemAtIndexPath(path));
        if (!cell)
            continue;
        EXPECT_FALSE(cell->isUnreadable()) << path.item();
        const auto& picture = cell->iconImageView()->image();
        if (!picture) {
            const auto grey = cell->iconImageView()->backgroundColor();
            EXPECT_EQ(grey.alpha, 1) << "a grey placeholder, item " << path.item();
            EXPECT_NEAR(grey.red, 0.93, 0.01) << path.item();
            continue;
        }
        // Photo items start at 1, so item 5 is assets[4]. The tag is looked up by file name, so
        // the check does not depend on the order in which the library lists the files.
        const int tag = tags.at(assets[std::size_t(path.item() - 1)].fileName);
        EXPECT_EQ(picture->pixelWidth(), picture->pixelHeight()) << path.item();
        // The stored width is 4032, so a tile's picture must be narrower than 1008 pixels; a full
        // decode would fail here.
        EXPECT_LT(picture->pixelWidth(), 4032 / 4) << "decoded at thumbnail size, item " << path.item();
        vqtest::expectMarkedAt(*picture, tag == 6 ? vqtest::Corner::TopRight : vqtest::Corner::TopLeft, tag, "avatar grid");
        shown.insert(path.item());
    }
    return shown;
}

}

// The grid opens with grey tiles and fills as the thumbnails arrive from a worker; the main thread
// never decodes one (Debug builds end the test if it does). Scrolled to the end, every photo has
// shown upright.
TEST_F(AvatarAlbumGrid, TwentyPhonePhotosShowUprightAndTheMainThreadNeverDecodesThem)
{
    auto library = phoneAlbum();
    const auto assets = library->assets();
    ASSERT_EQ(assets.size(), 20u);
    vq::SelectPhotoViewController::setPhotoLibraryFactory([library] { return library; });
    open();
    mine->editIcon();
    settle();
    auto picker = std::dynamic_pointer_cast<vq::SelectPhotoViewController>(tester->topController());
    ASSERT_TRUE(picker);
    auto grid = picker->selectPhotoCollectView();
    ASSERT_EQ(picker->numberOfItemsInSection(*grid, 0), 21) << "the camera and the twenty photos";

    std::set<int> seen;
    // Serves as the polling condition, so each poll paints again. What was shown is added to seen,
    // because tiles that scroll away are no longer among the visible ones.
    const auto tilesInSightShown = [&] {
        EXPECT_TRUE(platform::ViewRenderer::render(tester->window()));
        const auto shown = checkTiles(*grid, assets, tags);
        seen.insert(shown.begin(), shown.end());
        std::size_t photos = 0;
        for (const auto& path : grid->indexPathsForVisibleItems())
            photos += path.item() > 0 ? 1 : 0;
        // Without the test for photos > 0, a grid with no tiles yet would count as finished, since
        // 0 equals 0.
        return photos > 0 && shown.size() == photos;
    };
    ASSERT_TRUE(loop().runUntil(tilesInSightShown));

    // Stops once item 20, the last photo, has been seen; the limit of six swipes ends the loop if
    // it never appears.
    for (int swipe = 0; swipe < 6 && !seen.contains(20); ++swipe) {
        ASSERT_TRUE(tester->swipe(grid, platform::testing::ScreenTester::Direction::Up, 300));
        settle();
        ASSERT_TRUE(loop().runUntil(tilesInSightShown)) << "swipe " << swipe;
    }
    EXPECT_EQ(seen.size(), 20u) << "every photo's tile showed its thumbnail";
}
