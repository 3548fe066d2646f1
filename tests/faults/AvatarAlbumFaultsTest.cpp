#include "account/AvatarCropViewController.h"
#include "account/SelectPhotoCollectionViewCell.h"
#include "account/SelectPhotoViewController.h"
#include "platform/devices/UnreadablePhotoMark.h"
#include "tests/account/MineTabFixture.h"
#include "tests/support/HostilePictures.h"
#include "tests/support/OrientedPhoto.h"

#include <fstream>
#include <ostream>
#include <string>
#include <vector>

namespace {

// A damaged JPEG in the album, as its bytes.
struct DamagedPhoto {
    std::string name;
    std::string bytes;
};

std::ostream& operator<<(std::ostream& out, const DamagedPhoto& photo)
{
    return out << photo.name;
}

std::vector<DamagedPhoto> damagedPhotos()
{
    const std::string phone = vqtest::orientedPhotoJpeg(6);
    return {
        // Starts as a JPEG does, so it lists; nothing after the marker decodes.
        {"HeaderOnly", std::string("\xFF\xD8\xFF\xE0", 4) + std::string(400, 'Z')},
        // Its top half would decode over grey.
        {"PhonePhotoCutShort", phone.substr(0, phone.size() / 2)},
        {"ProgressiveOfManyScans", vqtest::progressiveJpegOfScans(4032, 3024, 759)},
    };
}

class AvatarAlbumFaultTest : public vqtest::MineTabTest, public ::testing::WithParamInterface<DamagedPhoto> {
protected:
    void TearDown() override
    {
        vq::SelectPhotoViewController::setPhotoLibraryFactory({});
        MineTabTest::TearDown();
    }
};

}

// A damaged JPEG in the album: its tile in the avatar picker says it cannot be read before the
// parent taps it, and the tap says so again instead of opening the cropper.
TEST_P(AvatarAlbumFaultTest, ADamagedJpegIsMarkedOnItsTileAndTheTapSaysSo)
{
    auto library = std::make_shared<platform::PhotoLibrary>(platform::Sandbox::documents() / "TestAlbum");
    library->requestAuthorization([](platform::PhotoLibrary::AuthorizationStatus) {});
    loop().pump();
    ASSERT_TRUE(library->save(*platform::Image::solid(platform::Color::rgb(0, 1, 0), {12, 12})));
    std::ofstream(library->albumPath() / "IMG_9999.jpg", std::ios::binary) << GetParam().bytes;
    vq::SelectPhotoViewController::setPhotoLibraryFactory([library] { return library; });
    open();
    ASSERT_TRUE(tester->tap(mine->iconView()));
    settle();
    auto picker = std::dynamic_pointer_cast<vq::SelectPhotoViewController>(tester->topController());
    ASSERT_TRUE(picker);
    auto grid = picker->selectPhotoCollectView();
    ASSERT_EQ(picker->numberOfItemsInSection(*grid, 0), 3) << "the camera and both album files";
    grid->layoutIfNeeded();
    // The thumbnails are made on a worker: the damaged photo's tile is marked once its try arrives.
    ASSERT_TRUE(loop().runUntil([&] { return !tester->findAll(platform::kUnreadablePhotoText).empty(); }));

    std::shared_ptr<vq::SelectPhotoCollectionViewCell> damaged;
    for (int item = 0; item < 3; ++item) {
        auto cell = std::dynamic_pointer_cast<vq::SelectPhotoCollectionViewCell>(grid->cellForItemAtIndexPath(platform::ui::IndexPath::forItem(item, 0)));
        ASSERT_TRUE(cell) << item;
        if (cell->isUnreadable()) {
            EXPECT_FALSE(damaged) << "only the damaged photo's tile is marked";
            damaged = cell;
        }
    }
    ASSERT_TRUE(damaged);
    const auto marks = tester->findAll(platform::kUnreadablePhotoText);
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_TRUE(marks.front()->isDescendantOf(damaged.get()));

    ASSERT_TRUE(tester->tap(damaged));
    ASSERT_TRUE(loop().runUntilIdle());
    EXPECT_TRUE(tester->shows("有1张照片无法读取，已略过"));
    EXPECT_EQ(tester->topController(), picker) << "no cropper for a photo that cannot be read";
}

INSTANTIATE_TEST_SUITE_P(Photos, AvatarAlbumFaultTest, ::testing::ValuesIn(damagedPhotos()),
    [](const ::testing::TestParamInfo<DamagedPhoto>& entry) { return entry.param.name; });
