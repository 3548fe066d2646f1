#include "platform/devices/PhotoLibrary.h"
#include "platform/foundation/FileUtil.h"
#include "platform/graphics/ExifOrientation.h"
#include "tests/support/AlbumThumbnail.h"
#include "tests/support/OrientedPhoto.h"
#include "tests/support/SandboxFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::Image;
using platform::PhotoLibrary;
using vqtest::expectMarkedAt;

class PhotoOrientationTest : public vqtest::SandboxTest {
protected:
    platform::PhotoAsset phonePhoto(PhotoLibrary& library, int tag)
    {
        EXPECT_TRUE(platform::files::makeFolders(library.albumPath()));
        EXPECT_TRUE(platform::files::writeAtomically(library.albumPath() / "IMG_0001.jpg", vqtest::orientedPhotoJpeg(tag)));
        auto assets = library.assets();
        EXPECT_EQ(assets.size(), 1u);
        return assets.empty() ? platform::PhotoAsset{} : assets.front();
    }
};

// A phone photo of each orientation stands upright in the album grid's thumbnail and in the
// picture a pick hands on (what the upload, the hand-in and the cropper are made from).
TEST_F(PhotoOrientationTest, EveryOrientationStandsUprightInThumbnailAndPick)
{
    for (const auto& row : vqtest::everyOrientation()) {
        PhotoLibrary library(root / ("album-" + std::to_string(row.tag)));
        const auto asset = phonePhoto(library, row.tag);

        auto thumbnail = vqtest::loadedThumbnail(library, asset, {80, 80});
        ASSERT_TRUE(thumbnail) << row.tag;
        expectMarkedAt(*thumbnail, row.marked, row.tag, "thumbnail");

        auto picked = library.image(asset, PhotoLibrary::pickTarget());
        ASSERT_TRUE(picked) << row.tag;
        const platform::Size upright = row.turned ? platform::Size{3024, 4032} : platform::Size{4032, 3024};
        EXPECT_EQ(picked->size(), upright) << row.tag;
        EXPECT_LT(picked->pixelWidth(), 4032 / 2) << "decoded reduced, orientation " << row.tag;
        expectMarkedAt(*picked, row.marked, row.tag, "pick");

        auto whole = library.fullImage(asset);
        ASSERT_TRUE(whole) << row.tag;
        EXPECT_EQ(whole->size(), upright) << row.tag;
    }
}

struct TagRow {
    const char* name;
    std::string bytes;
    int expected;
};

TEST(ExifOrientation, ReadsTheTagAndStandsStillOnAnythingElse)
{
    const std::string tagged = vqtest::orientedPhotoJpeg(6, 64, 48);
    std::string outOfRange = vqtest::orientedPhotoJpeg(9, 64, 48);
    std::string zero = vqtest::orientedPhotoJpeg(1, 64, 48);
    zero[2 + 2 + 2 + 6 + 8 + 2 + 9] = 0;  // the tag's value byte
    const std::vector<TagRow> rows = {
        {"phone photo", tagged, 6},
        {"no tag", vqtest::orientedPhotoJpeg(0, 64, 48), 1},
        {"out of range", outOfRange, 1},
        {"zero", zero, 1},
        {"cut inside the tag", tagged.substr(0, 20), 1},
        {"empty", "", 1},
        {"not a picture", "hello, world", 1},
        {"PNG signature", std::string("\x89PNG\r\n\x1A\n", 8), 1},
    };
    for (const auto& row : rows) {
        const std::vector<unsigned char> bytes(row.bytes.begin(), row.bytes.end());
        EXPECT_EQ(platform::ExifOrientation::read(bytes), row.expected) << row.name;
    }
}

}
