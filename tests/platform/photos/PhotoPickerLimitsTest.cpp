// The picker's maximum and its pick numbers, however the photos arrive: album taps, the camera,
// unpicks from the grid and from the bar below it. What the parent sees: each album photo's
// mark, the count, the refusals and what the picker hands back.
#include "platform/devices/PhotoPickerController.h"
#include "platform/testing/ScreenTester.h"
#include "platform/ui/Button.h"
#include "tests/support/SandboxFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using platform::ui::IndexPath;

constexpr int kAlbumPhotos = 4;

struct PickCase {
    const char* name;
    int maximum;
    // "a<n>" taps album photo n, "camera" taps the camera item, "shoot" takes the camera's
    // picture, "close" cancels the camera, "bar<n>" taps the bar's thumbnail n.
    std::vector<std::string> steps;
    // The mark on each album photo ("" for none), in album order.
    std::vector<std::string> marks;
    std::string count;
    int refusals;
    std::size_t handedBack;
};

void PrintTo(const PickCase& c, std::ostream* out)
{
    *out << c.name;
}

class PhotoPickerLimits : public vqtest::SandboxTest, public ::testing::WithParamInterface<PickCase> {
protected:
    void SetUp() override
    {
        vqtest::SandboxTest::SetUp();
        library = std::make_shared<platform::PhotoLibrary>();
        for (int i = 0; i < kAlbumPhotos; ++i)
            ASSERT_TRUE(library->save(*platform::Image::solid(platform::Color(0, 0, 1, 1), {10.0 + i, 10})));
        camera = platform::CameraController::make();
        camera->setFixtureImage(platform::Image::solid(platform::Color(1, 0, 0, 1), {8, 8}));
    }

    void step(platform::PhotoPickerController& picker, const std::string& what)
    {
        const auto tapGrid = [&](int item) {
            picker.collectionView()->collectionDelegate()->didSelectItemAtIndexPath(*picker.collectionView(),
                                                                                   IndexPath::forItem(item, 0));
        };
        if (what == "camera")
            tapGrid(0);
        else if (what == "shoot")
            camera->takePicture();
        else if (what == "close")
            camera->cancel();
        else if (what.starts_with("a"))
            tapGrid(1 + std::stoi(what.substr(1)));
        else if (what.starts_with("bar")) {
            ASSERT_TRUE(tester->tap(barThumbnails(picker).at(std::size_t(std::stoi(what.substr(3)))))) << what;
        }
        tester->pumpUntilIdle();
    }

    std::string markOn(platform::PhotoPickerController& picker, int album)
    {
        std::string mark;
        auto cell = picker.collectionView()->cellForItemAtIndexPath(IndexPath::forItem(1 + album, 0));
        if (!cell)
            return "no cell";
        for (const auto& view : cell->contentView()->subviews())
            if (auto text = platform::testing::displayedText(*view))
                mark += *text;
        return mark;
    }

    std::vector<std::shared_ptr<platform::ui::View>> barThumbnails(platform::PhotoPickerController& picker)
    {
        std::vector<std::shared_ptr<platform::ui::View>> thumbnails;
        std::function<void(const std::shared_ptr<platform::ui::View>&)> collect = [&](const auto& view) {
            if (std::dynamic_pointer_cast<platform::ui::Button>(view))
                thumbnails.push_back(view);
            for (const auto& child : view->subviews())
                collect(child);
        };
        collect(picker.selectionBar());
        return thumbnails;
    }

    std::shared_ptr<platform::PhotoLibrary> library;
    std::shared_ptr<platform::CameraController> camera;
    std::unique_ptr<platform::testing::ScreenTester> tester;
};

TEST_P(PhotoPickerLimits, MarksCountAndRefusals)
{
    const auto& c = GetParam();
    auto picker = std::make_shared<platform::PhotoPickerController>(library, c.maximum);
    picker->setShowsCameraItem(true, [camera = camera] { return camera; });
    int refusals = 0;
    picker->onMaximumReached = [&](int) { ++refusals; };
    std::size_t handedBack = 0;
    picker->onDone = [&](auto images) { handedBack = images.size(); };
    tester = std::make_unique<platform::testing::ScreenTester>(picker);
    tester->pumpUntilIdle();

    for (const auto& what : c.steps)
        step(*picker, what);
    std::vector<std::string> marks;
    for (int album = 0; album < kAlbumPhotos; ++album)
        marks.push_back(markOn(*picker, album));
    EXPECT_EQ(marks, c.marks);
    EXPECT_TRUE(tester->shows(c.count)) << c.count;
    EXPECT_EQ(refusals, c.refusals);
    EXPECT_EQ(barThumbnails(*picker).size(), c.handedBack) << "the bar shows every pick";
    picker->done();
    tester->pumpUntilIdle();
    EXPECT_EQ(handedBack, c.handedBack);
}

INSTANTIATE_TEST_SUITE_P(Cases, PhotoPickerLimits, ::testing::Values(
    PickCase{"AlbumPhotosNumberInTapOrder", 9, {"a2", "a0", "a3"}, {"2", "", "1", "3"}, "已选 3/9", 0, 3},
    PickCase{"ASecondTapUnpicksAndTheNumbersCloseUp", 9, {"a2", "a0", "a3", "a2"}, {"1", "", "", "2"}, "已选 2/9", 0, 2},
    PickCase{"TheMaximumRefusesTheNextPhoto", 2, {"a0", "a1", "a2", "a3"}, {"1", "2", "", ""}, "已选 2/2", 2, 2},
    PickCase{"AnUnpickAtTheMaximumMakesRoomForOne", 2, {"a0", "a1", "a0", "a2", "a3"}, {"", "1", "2", ""}, "已选 2/2", 1, 2},
    PickCase{"OneBelowTheMaximumTakesOneMore", 3, {"a0", "a1", "a2"}, {"1", "2", "3", ""}, "已选 3/3", 0, 3},
    PickCase{"NoMaximumIsAMaximumOfOne", 0, {"a0", "a1"}, {"1", "", "", ""}, "已选 1/1", 1, 1},
    PickCase{"ATakenPhotoTakesAPlaceInTheOrder", 9, {"a1", "camera", "shoot", "a0"}, {"3", "1", "", ""}, "已选 3/9", 0, 3},
    PickCase{"ATakenPhotoCountsTowardTheMaximum", 2, {"camera", "shoot", "a0", "a1"}, {"2", "", "", ""}, "已选 2/2", 1, 2},
    PickCase{"AtTheMaximumTheCameraDoesNotOpen", 1, {"a0", "camera", "shoot"}, {"1", "", "", ""}, "已选 1/1", 1, 1},
    PickCase{"TheCameraClosedAddsNothing", 9, {"camera", "close", "a3"}, {"", "", "", "1"}, "已选 1/9", 0, 1},
    PickCase{"TwoTakenPhotosBothCount", 3, {"camera", "shoot", "camera", "shoot", "a0", "a1"}, {"3", "", "", ""}, "已选 3/3", 1, 3},
    PickCase{"ABarTapUnpicksAnAlbumPhotoAndRenumbers", 9, {"a0", "camera", "shoot", "a1", "bar0"}, {"", "2", "", ""}, "已选 2/9", 0, 2},
    PickCase{"ABarTapUnpicksATakenPhoto", 9, {"a0", "camera", "shoot", "a1", "bar1"}, {"1", "2", "", ""}, "已选 2/9", 0, 2},
    PickCase{"ABarTapAtTheMaximumMakesRoomForTheCamera", 2, {"a0", "a1", "bar0", "camera", "shoot"}, {"", "1", "", ""}, "已选 2/2", 0, 2},
    // The shutter pressed again as the camera closes on the ninth photo: nine stays nine.
    PickCase{"APictureTakenAtTheMaximumIsNotAdded", 9,
        {"a0", "a1", "a2", "a3", "camera", "shoot", "camera", "shoot", "camera", "shoot", "camera", "shoot", "camera", "shoot", "shoot"},
        {"1", "2", "3", "4"}, "已选 9/9", 0, 9}),
    [](const auto& param) { return std::string(param.param.name); });

}
