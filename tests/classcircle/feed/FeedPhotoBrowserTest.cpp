/*
 * Checks how a tap on a moment's photo becomes an open photo browser: at which index it opens,
 * which photos it holds and which view each one grows out of. A table covers the index calculation
 * alone; the other tests open the browser through the feed, which acts as the cell's delegate, and
 * look for it among the children of the window's root controller. In the photo area, subview 0
 * shows a single photo, and several photos use the subviews after it, so photo i of a group
 * belongs to subview i + 1.
 */
#include "classcircle/ClassNewsTableViewCell.h"
#include "classcircle/MomentLayout.h"
#include "platform/display/ScreenDescription.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Window.h"
#include "tests/classcircle/feed/FeedScreenFixture.h"
#include "kit/QXPhotoBrowser.h"

namespace {

// One case of the table; shown stays empty where no photo can be opened.
struct IndexRow {
    long tapped;
    std::size_t loaded;
    std::optional<std::size_t> shown;
};

class PhotoBrowserIndexTable : public ::testing::TestWithParam<IndexRow> {};

TEST_P(PhotoBrowserIndexTable, TheIndexNeverPassesThePhotosLoaded)
{
    EXPECT_EQ(vq::FirstViewController::photoBrowserIndex(GetParam().tapped, GetParam().loaded), GetParam().shown);
}

// An index past the end falls back to the last photo: 5 of 3 loaded gives 2, and 3 of 1 gives 0.
// With nothing loaded, or a negative index, there is no index at all.
INSTANTIATE_TEST_SUITE_P(Taps, PhotoBrowserIndexTable,
    ::testing::Values(IndexRow{0, 1, 0}, IndexRow{3, 1, 0}, IndexRow{2, 3, 2}, IndexRow{5, 3, 2}, IndexRow{0, 0, std::nullopt},
        IndexRow{-1, 3, std::nullopt}));

class FeedPhotoBrowserTest : public vqtest::FeedScreenTest {
protected:
    std::shared_ptr<vq::ClassNewsTableViewCell> cellWithPhotos(std::size_t count)
    {
        auto record = moment("photos-" + std::to_string(count), "", "1");
        for (std::size_t i = 0; i < count; ++i)
            record->images.push_back("img-" + std::to_string(i));
        vq::prepareMomentLayout(record, {});
        auto cell = vq::ClassNewsTableViewCell::initWithNibname(vq::ClassNewsTableViewCell::kReuseIdentifier);
        cell->setClassNenwsModel(record);
        // The cell is never put into the table, so this delegate is its only tie to the feed and
        // the way its taps reach the browser.
        cell->setDelegate(feed);
        return cell;
    }

    // Taps photo `index` of the cell as a parent would: through the recognizer on its image view.
    void tapPhoto(vq::ClassNewsTableViewCell& cell, std::size_t subview)
    {
        // The number counts subviews, not photos: 0 is the single photo's view, and the first
        // photo of a group is 1.
        const auto& views = cell.nineImageView->subviews();
        ASSERT_LT(subview, views.size());
        ASSERT_FALSE(views[subview]->gestureRecognizers().empty());
        auto* tap = dynamic_cast<vq::YMTapGestureRecongnizer*>(views[subview]->gestureRecognizers().front().get());
        ASSERT_TRUE(tap);
        // Calls the cell's handler directly with the recognizer found on the view, so the cell
        // need not be on screen to be tapped.
        cell.tapImageView(*tap);
        tester->pumpUntilIdle();
    }

    // Gives null when no browser is a child of the root controller, which the tests use to tell
    // that it has closed or never opened.
    std::shared_ptr<vq::QXPhotoBrowser> shownBrowser() const
    {
        std::shared_ptr<vq::QXPhotoBrowser> shown;
        for (const auto& child : tester->window().rootViewController()->children())
            if (auto browser = std::dynamic_pointer_cast<vq::QXPhotoBrowser>(child))
                shown = browser;
        return shown;
    }
};

TEST_F(FeedPhotoBrowserTest, TheOnePhotoOpensOutOfThePhotoAreasFirstView)
{
    open();
    auto cell = cellWithPhotos(1);
    tapPhoto(*cell, 0);
    auto browser = shownBrowser();
    ASSERT_TRUE(browser);
    EXPECT_EQ(browser->currentPhotoIndex(), 0u);
    ASSERT_EQ(browser->photos().size(), 1u);
    const auto& photo = *browser->photos().front();
    EXPECT_EQ(photo.srcImageView(), cell->nineImageView->subviews()[0]);
    ASSERT_TRUE(photo.url());
    EXPECT_NE(photo.url()->find("/img-0?p=0"), std::string::npos);
    // The bare picture name is kept beside the full address that was built from it.
    EXPECT_EQ(photo.imageMd5(), "img-0");
    EXPECT_EQ(photo.label(), "1");
}

// What a script reads of the window (--describe) names the photo browser while it shows, and the
// feed again once a tap has closed it.
TEST_F(FeedPhotoBrowserTest, TheWindowsDescriptionNamesThePhotoBrowserWhileItShows)
{
    open();
    // A lambda, so that each check describes the window as it is at that moment.
    const auto described = [&] {
        return platform::display::describeScreen(
            std::static_pointer_cast<platform::ui::Window>(tester->window().shared_from_this()), 1);
    };
    EXPECT_NE(described().find("screen FirstViewController\n"), std::string::npos) << described();
    auto cell = cellWithPhotos(2);
    tapPhoto(*cell, 1);
    auto browser = shownBrowser();
    ASSERT_TRUE(browser);
    tester->advance(1);
    EXPECT_NE(described().find("screen QXPhotoBrowser\n"), std::string::npos) << described();
    EXPECT_EQ(tester->topScreenName(), "QXPhotoBrowser");

    ASSERT_FALSE(browser->visiblePhotoViews().empty());
    ASSERT_TRUE(tester->tap(std::static_pointer_cast<platform::ui::View>(browser->visiblePhotoViews().front())));
    // The browser counts as shown for as long as it is a child controller, so time has to pass for
    // the closing to finish.
    tester->advance(2);
    ASSERT_FALSE(shownBrowser()) << "a tap closes the browser";
    EXPECT_NE(described().find("screen FirstViewController\n"), std::string::npos) << described();
}

TEST_F(FeedPhotoBrowserTest, TheThirdOfThreePhotosOpensAtIndexTwoOutOfSubviewThree)
{
    open();
    auto cell = cellWithPhotos(3);
    // Subview 3 is the third photo, hence index 2 below.
    tapPhoto(*cell, 3);
    auto browser = shownBrowser();
    ASSERT_TRUE(browser);
    EXPECT_EQ(browser->currentPhotoIndex(), 2u);
    ASSERT_EQ(browser->photos().size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(browser->photos()[i]->srcImageView(), cell->nineImageView->subviews()[i + 1]);
        EXPECT_EQ(browser->photos()[i]->imageMd5(), "img-" + std::to_string(i));
    }
}

TEST_F(FeedPhotoBrowserTest, AnIndexPastThePhotosOpensTheLastAndNoPhotoOpensNothing)
{
    open();
    auto cell = cellWithPhotos(3);
    std::vector<vq::MomentPicture> pictures{std::string("a"), std::string("b"), std::string("c")};
    // Index 7 with three pictures falls back to the last one, index 2.
    feed->showImageViewWithImageViews(pictures, 7, "1", cell->nineImageView, {std::string("a"), std::string("b"), std::string("c")});
    tester->pumpUntilIdle();
    auto browser = shownBrowser();
    ASSERT_TRUE(browser);
    EXPECT_EQ(browser->currentPhotoIndex(), 2u);
    browser->view()->removeFromSuperview();
    // The first browser is taken away by hand; left among the children, it would be found by the
    // check after the second call, which must open nothing.
    browser->removeFromParent();

    feed->showImageViewWithImageViews({}, 0, "1", cell->nineImageView, {});
    tester->pumpUntilIdle();
    EXPECT_FALSE(shownBrowser());
}

TEST_F(FeedPhotoBrowserTest, AnUnsentPostWithAMissingFileOpensThePictureTappedAmongThoseLoaded)
{
    open();
    auto first = platform::Image::solid(platform::Color::rgb(1, 0, 0), {60, 40});
    auto third = platform::Image::solid(platform::Color::rgb(0, 0, 1), {60, 40});
    auto area = platform::ui::View::make();
    // Fills the place of the single photo's view, so the three tiles become subviews 1 to 3 as in
    // a real cell.
    area->addSubview(platform::ui::ImageView::make(platform::Rect{0, 0, 0, 0}));
    // The middle tile has no image, standing for the picture whose file is missing.
    for (const auto& image : {first, std::shared_ptr<const platform::Image>{}, third}) {
        auto view = platform::ui::ImageView::make(platform::Rect{0, 0, 74, 74});
        view->setImage(image);
        area->addSubview(view);
    }
    vq::SendCLassNewsImageModel entry;
    // Two pictures are loaded but three entries are passed, and the tap is on the third tile,
    // index 2. Among the loaded ones that picture is at index 1.
    feed->showImageViewWithImageViews({first, third}, 2, "1", area, {entry, entry, entry});
    tester->pumpUntilIdle();
    auto browser = shownBrowser();
    ASSERT_TRUE(browser);
    EXPECT_EQ(browser->currentPhotoIndex(), 1u);
    ASSERT_EQ(browser->photos().size(), 2u);
    EXPECT_FALSE(browser->photos()[1]->url());
    // Subview 3, not 2: adding one to the loaded index would point at the empty tile, so tiles
    // without an image have to be skipped when photos are paired with their views.
    EXPECT_EQ(browser->photos()[1]->srcImageView(), area->subviews()[3]);
    // A local picture has no address to load from; the image itself is handed over as the
    // placeholder.
    EXPECT_EQ(browser->photos()[1]->placeholder(), third);
}

}
