/*
 * Drives the homework photo picker with a simulated camera and checks what reaches the hand-in.
 * Most tests open the picker directly over the mine screen and read what its completion callback
 * left in the fixture; one goes the whole way from the detail screen's button to the upload and
 * homework requests. The camera comes from a factory that the hand-in code holds globally, so it
 * has to be installed before the camera item is tapped and cleared after each test. In the grid,
 * item 0 is the camera and album photos start at item 1.
 */
#include "tests/classcircle/familyactive/FamilyActiveScreenFixture.h"

#include "classcircle/familyactive/FinishingTableViewCell.h"

using platform::ui::IndexPath;

namespace {

constexpr const char* kCameraDetailPath = "/vq/familyactivities/view";
constexpr const char* kCameraHomeworkPath = "/vq/familyactivities/homework";

}

// The homework picker's camera item, from the hand-in road down to its image records.
class HomeworkCameraTest : public vqtest::FamilyActiveScreenTest {
protected:
    void TearDown() override
    {
        // The factory is global and its lambda keeps the installed camera alive, so it is emptied
        // here to keep it from reaching the next test.
        vq::HomeworkHandIn::setCameraFactory({});
        vqtest::FamilyActiveScreenTest::TearDown();
    }

    std::shared_ptr<platform::CameraController> installCamera(std::shared_ptr<const platform::Image> picture)
    {
        auto camera = platform::CameraController::make();
        camera->setFixtureImage(std::move(picture));
        // Every call hands out the same camera, which lets a test compare it with the top
        // controller and press its shutter.
        vq::HomeworkHandIn::setCameraFactory([camera] { return camera; });
        return camera;
    }

    // Opens the hand-in's picker over the mine screen; what it hands back lands in `picked`.
    std::shared_ptr<platform::PhotoPickerController> openPicker()
    {
        vq::HomeworkHandIn::pickPhotos(mine, {}, [this](std::vector<vq::PublishMedia> items) {
            picked = std::move(items);
            // Counting the calls tells an answer with no photos from no answer at all, since
            // `picked` is empty in both cases.
            ++answers;
        });
        tester->pumpUntilIdle();
        // The cast gives null when something other than the picker is on top, so callers assert on
        // it before use.
        return std::dynamic_pointer_cast<platform::PhotoPickerController>(tester->topController());
    }

    // Calls the grid's delegate directly, so the item need not be scrolled into view, then lets
    // any presented screen settle.
    void tapGridItem(platform::PhotoPickerController& picker, int item)
    {
        picker.collectionView()->collectionDelegate()->didSelectItemAtIndexPath(*picker.collectionView(),
                                                                               IndexPath::forItem(item, 0));
        tester->pumpUntilIdle();
    }

    std::vector<vq::PublishMedia> picked;
    int answers = 0;
};

TEST_F(HomeworkCameraTest, ThePickerShowsTheCameraItemBeforeTheAlbum)
{
    addAlbumPhoto(0.3);
    auto picker = openPicker();
    ASSERT_TRUE(picker);
    EXPECT_TRUE(picker->showsCameraItem());
    // One camera item plus one album photo makes two.
    EXPECT_EQ(picker->collectionView()->dataSource()->numberOfItemsInSection(*picker->collectionView(), 0), 2);
}

TEST_F(HomeworkCameraTest, ATakenPhotoReachesTheHandInAsAnImageWithoutAlbumDetails)
{
    addAlbumPhoto(0.3);
    auto shot = photo(0.9);
    auto camera = installCamera(shot);
    auto picker = openPicker();
    ASSERT_TRUE(picker);

    tapGridItem(*picker, 0);
    EXPECT_EQ(tester->topController(), camera);
    ASSERT_TRUE(camera->takePicture());
    tester->pumpUntilIdle();
    // Taking the picture closes the camera and brings the same picker back, with the taken photo
    // already chosen.
    ASSERT_EQ(tester->topController(), picker);
    tapGridItem(*picker, 1);  // the album photo after it
    picker->done();
    tester->pumpUntilIdle();

    ASSERT_EQ(answers, 1);
    ASSERT_EQ(picked.size(), 2u);
    // Items come back in the order they were chosen: the taken photo first, as the very image
    // object the camera was given and with no asset, then the album photo with its asset.
    EXPECT_EQ(picked[0].image, shot);
    EXPECT_FALSE(picked[0].asset);
    ASSERT_TRUE(picked[1].asset);

    const auto records = vq::HomeworkHandIn::transfomToImage(picked, mine);
    ASSERT_TRUE(records);
    ASSERT_EQ(records->size(), 2u);
    const auto& taken = (*records)[0];
    EXPECT_TRUE(taken.photo);
    // With no asset there is no album file name or location to copy, so the taken photo gets a
    // name of its own and no coordinates.
    EXPECT_NE(taken.name, picked[1].asset->fileName);
    EXPECT_FALSE(taken.gpsLatitude);
    EXPECT_FALSE(taken.gpsLongitude);
    EXPECT_EQ((*records)[1].name, picked[1].asset->fileName);
    // The album photo was saved at latitude 31.234 and arrives as text with two decimals.
    EXPECT_EQ((*records)[1].gpsLatitude, "31.23");
}

TEST_F(HomeworkCameraTest, WithoutACameraTheCameraItemDoesNothing)
{
    addAlbumPhoto(0.3);
    // This camera has no fixture picture, unlike the one from installCamera, so tapping the item
    // presents nothing.
    vq::HomeworkHandIn::setCameraFactory([] { return platform::CameraController::make(); });
    auto picker = openPicker();
    ASSERT_TRUE(picker);
    tapGridItem(*picker, 0);
    EXPECT_EQ(tester->topController(), picker);
    EXPECT_FALSE(picker->presentedViewController());
    picker->done();
    tester->pumpUntilIdle();
    // Confirming with nothing chosen still calls back once, with an empty list.
    EXPECT_EQ(answers, 1);
    EXPECT_TRUE(picked.empty());
}

TEST_F(HomeworkCameraTest, TheNinePhotoCapCountsTheTakenPhoto)
{
    for (int i = 0; i < 9; ++i)
        addAlbumPhoto(0.1 * i);
    auto camera = installCamera(photo(0.95));
    auto picker = openPicker();
    ASSERT_TRUE(picker);
    // Starts at 0, so the later check also fails if the picker never reports the limit.
    int refused = 0;
    picker->onMaximumReached = [&](int maximum) { refused = maximum; };

    tapGridItem(*picker, 0);
    ASSERT_TRUE(camera->takePicture());
    tester->pumpUntilIdle();
    // The taken photo holds one of the nine places, so items 1 to 8 fill the rest and item 9 is
    // turned away.
    for (int item = 1; item <= 9; ++item)
        tapGridItem(*picker, item);
    EXPECT_EQ(refused, vq::HomeworkHandIn::kMaximumPhotos) << "the ninth album photo is one too many";
    picker->done();
    tester->pumpUntilIdle();
    ASSERT_EQ(picked.size(), 9u);
    EXPECT_FALSE(picked[0].asset);
    EXPECT_TRUE(picked[8].asset);
}

TEST_F(HomeworkCameraTest, TheDetailScreenHandsInATakenPhoto)
{
    installCamera(photo(0.9));
    vq::FamilyActiveModel entry;
    for (const auto& candidate : listPage(cursors(std::nullopt, std::nullopt)))
        if (candidate._id == "fa-1012")
            entry = candidate;
    // Without this entry in the list, the loop leaves `entry` without an id and the test stops
    // here.
    ASSERT_EQ(entry._id, "fa-1012");
    // The model is set in the prepare step, before the screen is pushed and can load.
    auto detail = openByName<vq::FamilyActiveDetailTableViewController>(vq::kScreenFamilyActiveDetail,
        [&](vq::FamilyActiveDetailTableViewController& screen) { screen.setModel(entry); });
    ASSERT_TRUE(settleUntil([&] { return requests(kCameraDetailPath) == 1; }));
    // The row is scrolled into view first so that the table has a cell to return for it.
    tester->scrollToRow(detail->tableView(), IndexPath::forRow(1, 0));
    auto finishing = std::dynamic_pointer_cast<vq::FinishingTableViewCell>(
        detail->tableView()->cellForRowAtIndexPath(IndexPath::forRow(1, 0)));
    ASSERT_TRUE(finishing);
    ASSERT_TRUE(tester->tap(finishing->finishBtn()));

    auto picker = std::dynamic_pointer_cast<platform::PhotoPickerController>(tester->topController());
    ASSERT_TRUE(picker);
    // Nothing was saved to the album, so the photo handed in can come only from the camera.
    EXPECT_TRUE(picker->assets().empty());
    tapGridItem(*picker, 0);
    auto camera = std::dynamic_pointer_cast<platform::CameraController>(tester->topController());
    ASSERT_TRUE(camera);
    ASSERT_TRUE(camera->takePicture());
    tester->pumpUntilIdle();
    picker->done();
    tester->pumpUntilIdle();
    ASSERT_TRUE(settleUntil([&] { return requests(kCameraHomeworkPath) == 1; }));
    // One photo means one upload, already logged by the time the homework request is seen.
    EXPECT_EQ(requests("/upload"), 1u);
}

TEST_F(HomeworkCameraTest, TheFirstRowStartsRightBelowTheNavigationBar)
{
    addAlbumPhoto(0.3);
    auto picker = openPicker();
    ASSERT_TRUE(picker);
    const auto& grid = picker->collectionView();
    // Cells have no final frames until the grid is laid out.
    grid->layoutIfNeeded();
    for (int item : {0, 1}) {
        auto cell = grid->cellForItemAtIndexPath(IndexPath::forItem(item, 0));
        ASSERT_TRUE(cell) << item;
        const auto& bar = picker->navigationController()->navigationBar();
        // Both rectangles are converted with a null view so that they are compared in one
        // coordinate space; items 0 and 1 must both start exactly at the bar's lower edge.
        EXPECT_EQ(cell->convertRect(cell->bounds(), nullptr).minY(), bar->convertRect(bar->bounds(), nullptr).maxY()) << item;
    }
}
