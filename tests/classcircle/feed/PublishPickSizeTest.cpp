// A phone photo picked for a post is decoded once, no larger than the photo browser's screen
// needs, and the file uploaded from it stays what it was when picks covered a screen-wide square.
#include "classcircle/ClassNewsPhotoEntries.h"
#include "core/util/Helpers.h"
#include "platform/devices/PhotoLibrary.h"
#include "platform/devices/PhotoPickerController.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/Screen.h"
#include "tests/support/OrientedPhoto.h"
#include "tests/support/SandboxFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

class PublishPickSizeTest : public vqtest::SandboxTest {
protected:
    // The tests change the size and scale of the one main screen, so it is reset here before the
    // fixture's own teardown; otherwise a later test would start with the last row's screen.
    void TearDown() override
    {
        platform::Screen::main().reset();
        vqtest::SandboxTest::TearDown();
    }
};

// What a pick was decoded to before: a square of the screen's width in pixels (640 at least) covered.
platform::DecodeTarget screenSquare()
{
    // The side is in pixels: 375 points at scale 2 give 750, 414 at scale 3 give 1242, and 320 at
    // scale 2 give exactly the 640 minimum.
    const double side = std::max(platform::Screen::main().bounds().size.width * platform::Screen::main().scale(), 640.0);
    return platform::DecodeTarget::forView({side, side}, 1, platform::DecodeTarget::Fit::Cover);
}

struct Upload {
    std::string bytes;
    std::string width;
    std::string length;
};

// Prepares a one-photo post and reads back the file its entry names. If preparing fails the result
// is an empty Upload, and an unreadable file gives empty bytes, so callers must check bytes before
// comparing two uploads: two failures would compare equal.
Upload uploaded(const std::shared_ptr<const platform::Image>& picked, const platform::PhotoAsset& asset, const std::string& time)
{
    const auto entries = vq::prepareImageEntries(time, {vq::PublishMedia{picked, asset}});
    if (!entries || entries->size() != 1)
        return {};
    const auto& entry = entries->front();
    return {platform::files::read(vq::tempClassNewsImageFolder() / entry.imagePath.value_or("")).value_or(""),
            entry.imageWidth.value_or(""), entry.imageLength.value_or("")};
}

}

TEST_F(PublishPickSizeTest, APhonePhotoIsDecodedForTheScreenAndUploadsAsBefore)
{
    struct Row {
        platform::Size screen;
        double scale;
        int tag;
        int pickedLongSide;  // pixels of the decode the pick hands on
        bool decodedAsBefore;
    };
    // The expected long sides are fractions of one photo: 1512 is 3/8 of 4032, 2016 is half of it
    // and 1008 a quarter. Only the landscape photo on the 414-point screen gets a smaller decode
    // than the square gave.
    const Row rows[] = {
        {{375, 667}, 2, 1, 1008, true}, {{375, 667}, 2, 6, 1008, true},
        {{320, 568}, 2, 1, 1008, true}, {{320, 568}, 2, 6, 1008, true},
        // The screen-wide square asked half the photo's pixels of a landscape photo; the screen needs 3/8.
        {{414, 736}, 3, 1, 1512, false}, {{414, 736}, 3, 6, 2016, true},
    };
    int n = 0;
    for (const auto& row : rows) {
        const std::string name = std::to_string(int(row.screen.width)) + "@" + std::to_string(int(row.scale)) + " tag " + std::to_string(row.tag);
        platform::Screen::main().setSize(row.screen);
        platform::Screen::main().setScale(row.scale);
        auto library = std::make_shared<platform::PhotoLibrary>(root / ("album-" + std::to_string(n++)));
        ASSERT_TRUE(platform::files::makeFolders(library->albumPath()));
        ASSERT_TRUE(platform::files::writeAtomically(library->albumPath() / "IMG_0001.jpg", vqtest::orientedPhotoJpeg(row.tag)));

        auto picker = std::make_shared<platform::PhotoPickerController>(library, 9);
        picker->loadViewIfNeeded();
        ASSERT_EQ(picker->assets().size(), 1u) << name;
        ASSERT_TRUE(picker->toggleItem(0)) << name;
        picker->done();
        // The picked images are complete only after the picker stops finishing, so the main loop
        // has to run before they are read.
        ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return !picker->isFinishing(); })) << name;
        ASSERT_EQ(picker->pickedImages().size(), 1u) << name;
        const auto picked = picker->pickedImages().front();
        ASSERT_TRUE(picked) << name;
        // The same asset is decoded again for the old square, which gives the reference for all
        // comparisons below.
        const auto before = library->image(picker->assets().front(), screenSquare());
        ASSERT_TRUE(before) << name;

        EXPECT_EQ(std::max(picked->pixelWidth(), picked->pixelHeight()), row.pickedLongSide) << name;
        EXPECT_LE(picked->pixelWidth(), before->pixelWidth()) << name << ": never a larger decode than before";
        // size() is in points and must not follow the decode: the 1512-pixel and the 2016-pixel
        // versions of the same photo report the same size.
        EXPECT_EQ(picked->size(), before->size()) << name << ": measured in the photo's own points";
        EXPECT_EQ(picked->pixelWidth() == before->pixelWidth(), row.decodedAsBefore) << name;

        // The two posts use different times so that their prepared files stay apart.
        const auto sent = uploaded(picked, picker->assets().front(), "1765000000001");
        const auto sentBefore = uploaded(before, picker->assets().front(), "1765000000002");
        ASSERT_FALSE(sent.bytes.empty()) << name;
        // The uploaded dimensions must match even in the row where the two decodes differ in
        // pixels.
        EXPECT_EQ(sent.width, sentBefore.width) << name;
        EXPECT_EQ(sent.length, sentBefore.length) << name;
        // Bytes can be expected to match only when both decodes have the same pixels. EXPECT_TRUE
        // on the comparison keeps a failure from printing two whole image files.
        if (row.decodedAsBefore) {
            EXPECT_TRUE(sent.bytes == sentBefore.bytes) << name << ": the uploaded file is byte for byte what it was";
        }
    }
}
