// Album photos of every EXIF orientation become upright post files, with no tag left that would
// turn them again.
#include "classcircle/ClassNewsPhotoEntries.h"
#include "core/util/Helpers.h"
#include "platform/devices/PhotoLibrary.h"
#include "platform/foundation/FileUtil.h"
#include "tests/support/OrientedPhoto.h"
#include "tests/support/SandboxFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class PublishPhotoOrientationTest : public vqtest::SandboxTest {};

TEST_F(PublishPhotoOrientationTest, EveryOrientationIsUploadedUprightWithNoTagLeft)
{
    for (const auto& row : vqtest::everyOrientation()) {
        // Each orientation gets an album folder of its own, so the one file written there is what
        // assets().at(0) returns.
        platform::PhotoLibrary library(root / ("album-" + std::to_string(row.tag)));
        ASSERT_TRUE(platform::files::makeFolders(library.albumPath()));
        ASSERT_TRUE(platform::files::writeAtomically(library.albumPath() / "IMG_0001.jpg", vqtest::orientedPhotoJpeg(row.tag)));
        const auto asset = library.assets().at(0);
        const auto picked = library.image(asset, platform::PhotoLibrary::pickTarget());
        ASSERT_TRUE(picked) << row.tag;

        // Appending the tag to twelve digits gives each row its own post time, such as
        // 1765000000006 for tag 6, so no row reads back another row's file.
        const auto entries = vq::prepareImageEntries("176500000000" + std::to_string(row.tag), {vq::PublishMedia{picked, asset}});
        ASSERT_TRUE(entries && entries->size() == 1) << row.tag;
        const auto& entry = entries->front();
        const auto bytes = platform::files::read(vq::tempClassNewsImageFolder() / entry.imagePath.value_or(""));
        ASSERT_TRUE(bytes) << row.tag;
        // The explicit length of 6 keeps both zero bytes; built from the bare literal, the string
        // would end after "Exif".
        EXPECT_EQ(bytes->find(std::string("Exif\0\0", 6)), std::string::npos) << "no orientation tag, " << row.tag;
        const auto uploaded = platform::Image::decode({reinterpret_cast<const unsigned char*>(bytes->data()), bytes->size()});
        ASSERT_TRUE(uploaded) << row.tag;
        // Rows with turned set must come out portrait and the others not. Dropping the tag without
        // turning the pixels would fail here.
        EXPECT_EQ(uploaded->pixelWidth() < uploaded->pixelHeight(), row.turned) << row.tag;
        EXPECT_EQ(std::to_string(uploaded->pixelWidth()), entry.imageWidth.value_or("")) << row.tag;
        EXPECT_EQ(std::to_string(uploaded->pixelHeight()), entry.imageLength.value_or("")) << row.tag;
        // Width and height cannot tell a half turn or a mirror image from the upright photo, so
        // the mark's position settles it.
        vqtest::expectMarkedAt(*uploaded, row.marked, row.tag, "upload");
    }
}

}
