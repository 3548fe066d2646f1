#include "platform/devices/PhotoPickerController.h"
#include "platform/foundation/RunLoop.h"
#include "platform/testing/ScreenTester.h"
#include "platform/ui/Button.h"
#include "tests/support/SandboxFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

using platform::ui::IndexPath;

class PhotoPickerCameraTest : public vqtest::SandboxTest {
protected:
    void SetUp() override
    {
        vqtest::SandboxTest::SetUp();
        library = std::make_shared<platform::PhotoLibrary>();
        for (int i = 0; i < 2; ++i)
            ASSERT_TRUE(library->save(*platform::Image::solid(platform::Color(0, 0, 1, 1), {10.0 + i, 10})));
    }

    // A picker shown on screen, with the camera item when `camera` is given.
    std::shared_ptr<platform::PhotoPickerController> show(int maximum, std::shared_ptr<platform::CameraController> camera)
    {
        auto picker = std::make_shared<platform::PhotoPickerController>(library, maximum);
        if (camera)
            picker->setShowsCameraItem(true, [camera] { return camera; });
        tester = std::make_unique<platform::testing::ScreenTester>(picker);
        tester->pumpUntilIdle();
        return picker;
    }

    void tapItem(platform::PhotoPickerController& picker, int item)
    {
        picker.collectionView()->collectionDelegate()->didSelectItemAtIndexPath(*picker.collectionView(),
                                                                               IndexPath::forItem(item, 0));
        tester->pumpUntilIdle();
    }

    int gridCount(platform::PhotoPickerController& picker)
    {
        return picker.collectionView()->dataSource()->numberOfItemsInSection(*picker.collectionView(), 0);
    }

    // The texts a grid item shows over its photo (its pick mark).
    std::vector<std::string> textsOn(platform::PhotoPickerController& picker, int item)
    {
        std::vector<std::string> texts;
        auto cell = picker.collectionView()->cellForItemAtIndexPath(IndexPath::forItem(item, 0));
        if (!cell)
            return texts;
        for (const auto& view : cell->contentView()->subviews())
            if (auto text = platform::testing::displayedText(*view); text && !text->empty())
                texts.push_back(*text);
        return texts;
    }

    // The thumbnails of the bar below the grid, in pick order.
    std::vector<std::shared_ptr<platform::ui::View>> barThumbnails(platform::PhotoPickerController& picker)
    {
        std::vector<std::shared_ptr<platform::ui::View>> thumbnails;
        std::function<void(const std::shared_ptr<platform::ui::View>&)> collect = [&](const auto& view) {
            if (auto button = std::dynamic_pointer_cast<platform::ui::Button>(view))
                thumbnails.push_back(button);
            for (const auto& child : view->subviews())
                collect(child);
        };
        collect(picker.selectionBar());
        return thumbnails;
    }

    std::shared_ptr<platform::PhotoLibrary> library;
    std::unique_ptr<platform::testing::ScreenTester> tester;
};

TEST_F(PhotoPickerCameraTest, WithoutTheOptionTheGridHoldsTheAlbumOnly)
{
    auto picker = show(9, nullptr);
    EXPECT_FALSE(picker->showsCameraItem());
    EXPECT_EQ(gridCount(*picker), 2);
    tapItem(*picker, 0);
    EXPECT_EQ(picker->selectedItems(), (std::vector<int>{0}));
    EXPECT_FALSE(picker->openCamera());
    EXPECT_FALSE(picker->presentedViewController());
}

TEST_F(PhotoPickerCameraTest, TheCameraItemComesFirstAndItsPictureJoinsTheChoiceInOrder)
{
    auto camera = platform::CameraController::make();
    auto shot = platform::Image::solid(platform::Color(1, 0, 0, 1), {30, 20});
    camera->setFixtureImage(shot);
    auto picker = show(9, camera);
    ASSERT_EQ(gridCount(*picker), 3) << "the camera and two photos";

    tapItem(*picker, 1);  // the album's first photo
    EXPECT_EQ(picker->selectedItems(), (std::vector<int>{0}));
    tapItem(*picker, 0);  // the camera
    EXPECT_EQ(tester->topController(), camera);
    ASSERT_TRUE(camera->takePicture());
    tester->pumpUntilIdle();
    EXPECT_EQ(tester->topController(), picker);

    ASSERT_EQ(picker->picks().size(), 2u);
    EXPECT_EQ(picker->picks()[0].item, 0);
    EXPECT_FALSE(picker->picks()[0].taken);
    EXPECT_EQ(picker->picks()[1].taken, shot);
    EXPECT_EQ(picker->selectedItems(), (std::vector<int>{0})) << "a taken photo is no album photo";
    // The bar shows both in pick order: the album photo's thumbnail made on a worker, the taken one.
    const auto bar = barThumbnails(*picker);
    ASSERT_EQ(bar.size(), 2u);
    ASSERT_TRUE(platform::RunLoop::main().runUntil([&] {
        return std::all_of(bar.begin(), bar.end(), [](const auto& view) {
            return std::static_pointer_cast<platform::ui::Button>(view)->currentImage() != nullptr;
        });
    }));

    std::vector<std::shared_ptr<const platform::Image>> chosen;
    picker->onDone = [&](auto images) { chosen = std::move(images); };
    picker->done();
    tester->pumpUntilIdle();
    ASSERT_EQ(chosen.size(), 2u);
    EXPECT_EQ(chosen[0]->pixelWidth(), 11);  // newest first
    EXPECT_EQ(chosen[1], shot);
}

TEST_F(PhotoPickerCameraTest, PicksShowTheirOrderTheCountAndTheTakenPhotoWhichATapUnpicks)
{
    auto camera = platform::CameraController::make();
    auto shot = platform::Image::solid(platform::Color(1, 0, 0, 1), {30, 20});
    camera->setFixtureImage(shot);
    auto picker = show(9, camera);
    EXPECT_TRUE(tester->shows("已选 0/9"));
    EXPECT_TRUE(textsOn(*picker, 1).empty());

    tapItem(*picker, 2);  // the album's second photo, then its first
    tapItem(*picker, 1);
    tapItem(*picker, 0);
    ASSERT_TRUE(camera->takePicture());
    tester->pumpUntilIdle();
    EXPECT_EQ(textsOn(*picker, 2), (std::vector<std::string>{"1"}));
    EXPECT_EQ(textsOn(*picker, 1), (std::vector<std::string>{"2"}));
    EXPECT_TRUE(textsOn(*picker, 0).empty()) << "the camera item carries no mark";
    EXPECT_TRUE(tester->shows("已选 3/9"));
    auto thumbnails = barThumbnails(*picker);
    ASSERT_EQ(thumbnails.size(), 3u) << "the taken photo is shown with the album's";
    const auto taken = std::dynamic_pointer_cast<platform::ui::Button>(thumbnails[2])->currentImage();
    ASSERT_TRUE(taken);
    EXPECT_NEAR(taken->pixel(taken->pixelWidth() / 2, taken->pixelHeight() / 2).red, 1.0, 0.01);

    ASSERT_TRUE(tester->tap(thumbnails[2]));
    tester->pumpUntilIdle();
    EXPECT_TRUE(tester->shows("已选 2/9"));
    ASSERT_EQ(picker->picks().size(), 2u);
    EXPECT_FALSE(picker->picks()[1].taken) << "the taken photo is unpicked";

    ASSERT_TRUE(tester->tap(barThumbnails(*picker).front()));
    tester->pumpUntilIdle();
    EXPECT_TRUE(textsOn(*picker, 2).empty());
    EXPECT_EQ(textsOn(*picker, 1), (std::vector<std::string>{"1"})) << "the order closes up";
    EXPECT_TRUE(tester->shows("已选 1/9"));
    EXPECT_EQ(picker->selectedItems(), (std::vector<int>{0}));
}

TEST_F(PhotoPickerCameraTest, WithoutACameraTheCameraItemDoesNothing)
{
    auto picker = show(9, platform::CameraController::make());
    tapItem(*picker, 0);
    EXPECT_EQ(tester->topController(), picker);
    EXPECT_FALSE(picker->presentedViewController());
    EXPECT_TRUE(picker->picks().empty());
}

TEST_F(PhotoPickerCameraTest, ATakenPhotoCountsTowardTheMaximum)
{
    auto camera = platform::CameraController::make();
    camera->setFixtureImage(platform::Image::solid(platform::Color(1, 0, 0, 1), {4, 4}));
    auto picker = show(2, camera);
    int refused = 0;
    picker->onMaximumReached = [&](int maximum) { refused = maximum; };

    tapItem(*picker, 0);
    ASSERT_TRUE(camera->takePicture());
    tester->pumpUntilIdle();
    tapItem(*picker, 1);
    EXPECT_EQ(picker->picks().size(), 2u);
    tapItem(*picker, 2);
    EXPECT_EQ(refused, 2) << "two chosen, one of them taken: the album photo is refused";
    refused = 0;
    tapItem(*picker, 0);
    EXPECT_EQ(refused, 2) << "full: the camera does not open";
    EXPECT_FALSE(picker->presentedViewController());
    EXPECT_EQ(picker->picks().size(), 2u);

    tapItem(*picker, 1);  // unpicking the album photo makes room again
    tapItem(*picker, 0);
    ASSERT_TRUE(camera->takePicture());
    tester->pumpUntilIdle();
    ASSERT_EQ(picker->picks().size(), 2u);
    EXPECT_TRUE(picker->picks()[0].taken);
    EXPECT_TRUE(picker->picks()[1].taken);
}

}
