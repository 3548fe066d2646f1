/*
 * Drives the photo browser through its life on a simulated screen: opening, paging, zooming,
 * failed loads and closing. Gestures and scroll offsets go in through the tester and the scroll
 * view, time moves when the test advances it, and the results are read from page views, toolbar,
 * request log and view hierarchy. Whether a photo was put in the cache beforehand decides if its
 * page loads from memory or asks the server. Frames are worked out for a screen of 375 by 667
 * points.
 */
#include "tests/kit/PhotoBrowserFixture.h"

#include "platform/graphics/Screen.h"
#include "kit/PhotoBrowsingMode.h"
#include "kit/QXPhotoLoadingView.h"

#include <gtest/gtest.h>

using vqtest::PhotoBrowserTest;

TEST_F(PhotoBrowserTest, StartIndexThreeOfNinePlacesThatPageAndFetchesItsNeighbours)
{
    // Photo 3 alone is in memory, so the log can tell fetched neighbours from the page's own
    // photo.
    auto browser = open(makePhotos(9, {3}), 3);
    settle();
    EXPECT_TRUE(isAttached(*browser));
    EXPECT_EQ(visibleTags(*browser), std::vector<long>{1003});
    EXPECT_EQ(browser->toolbar()->indexLabel()->text(), "4 / 9");
    EXPECT_EQ(browser->currentPhotoIndex(), 3u);
    EXPECT_EQ(pageAt(*browser, 3)->photo(), browser->photos()[3]);
    EXPECT_TRUE(platform::ui::Application::sharedApplication().isStatusBarHidden());

    // Fetching runs on the loop after the page is placed, so the test waits for both neighbours
    // before it checks which photos were not requested.
    ASSERT_TRUE(loop().runUntil([&] {
        return !stub().requestLog().entriesFor(photoPath(2)).empty() && !stub().requestLog().entriesFor(photoPath(4)).empty();
    })) << "the neighbours are fetched into the cache";
    EXPECT_TRUE(stub().requestLog().entriesFor(photoPath(3)).empty()) << "the page's own photo came from memory";
    EXPECT_TRUE(stub().requestLog().entriesFor(photoPath(5)).empty());
}

TEST_F(PhotoBrowserTest, PagesFollowTheOffsetAndAreReused)
{
    std::set<int> all;
    for (int i = 0; i < 9; ++i)
        all.insert(i);
    auto browser = open(makePhotos(9, all), 0);
    settle();
    auto scroll = browser->photoScrollView();
    const double width = scroll->bounds().width();
    // A page slot is 20 points wider than the screen, which leaves a gap of 10 on either side of
    // the photo. With a 375-point screen the slot is 395: page 2 begins at 790 and its view at
    // 800.
    EXPECT_EQ(width, platform::Screen::main().size().width + 20);
    EXPECT_EQ(visibleTags(*browser), std::vector<long>{1000});

    // Half way between two pages both are on screen.
    scroll->setContentOffset({width * 1.5, 0});
    // The offset is 592.5, so the window covers 592.5 to 987.5 and the border between the pages,
    // at 790, lies inside it.
    EXPECT_EQ(visibleTags(*browser), (std::vector<long>{1001, 1002}));

    std::set<const vq::QXPhotoView*> made;
    for (int page = 0; page < 9; ++page) {
        scroll->setContentOffset({width * page, 0});
        // Jumping by whole slots leaves exactly one page on screen, whose tag, photo, frame and
        // label must all move to the new position together.
        ASSERT_EQ(visibleTags(*browser), std::vector<long>{1000 + page});
        const auto shown = pageAt(*browser, page);
        EXPECT_EQ(shown->photo(), browser->photos()[std::size_t(page)]);
        EXPECT_EQ(shown->frame().x(), width * page + 10);
        EXPECT_EQ(shown->frame().width(), width - 20);
        EXPECT_EQ(browser->toolbar()->indexLabel()->text(), std::to_string(page + 1) + " / 9");
        EXPECT_LE(browser->reusablePhotoViews().size(), 2u);
        // Counting distinct view addresses over nine photos shows reuse: a browser that made a
        // view for each photo would end with nine.
        made.insert(shown.get());
    }
    EXPECT_LE(made.size(), 3u) << "pages leave for the pool and come back for other photos";

    // A finger pages back; a bounce past the end names no photo beyond the list.
    ASSERT_TRUE(tester->swipe(scroll, platform::testing::ScreenTester::Direction::Right, 300));
    tester->pumpUntilIdle();
    EXPECT_EQ(browser->currentPhotoIndex(), 7u);
    EXPECT_EQ(browser->toolbar()->indexLabel()->text(), "8 / 9");
    // The index is held inside the list: an offset of 9.2 slots still means photo 8, and a
    // negative one photo 0.
    scroll->setContentOffset({width * 9.2, 0});
    EXPECT_EQ(browser->currentPhotoIndex(), 8u);
    scroll->setContentOffset({-width * 0.3, 0});
    EXPECT_EQ(browser->currentPhotoIndex(), 0u);
}

TEST_F(PhotoBrowserTest, APhotoFitsTheWidthAndDoubleTapsZoomInAndOut)
{
    auto browser = open(makePhotos(1, {0}), 0);
    settle();
    auto page = pageAt(*browser, 0);
    ASSERT_TRUE(page);
    // 1000 x 800 on a 375-point screen: the smallest scale shows it at the screen's width.
    EXPECT_DOUBLE_EQ(page->minimumZoomScale(), 0.75);
    EXPECT_DOUBLE_EQ(page->maximumZoomScale(), 2);
    EXPECT_DOUBLE_EQ(page->zoomScale(), 0.75);
    // The width of 375 at scale 0.75 means 500 by 400 points at scale 1, so the fitted height is
    // 300. Centred on 667 points, the top would be 183.5, and it is rounded down to 183.
    EXPECT_EQ(page->imageView()->frame(), (platform::Rect{0, 183, 375, 300}));
    EXPECT_FALSE(browser->photos()[0]->firstShow());
    EXPECT_EQ(browser->toolbar()->indexLabel(), nullptr) << "one photo has no page label";
    EXPECT_TRUE(browser->toolbar()->saveImageBtn()->superview());

    const platform::Point middle{187, 333};
    tester->tapAt(middle);
    // The second tap must come soon enough to count as a double tap, while the full second after
    // it lets the zoom finish and would also reveal a late single tap closing the browser.
    tester->advance(0.1);
    tester->tapAt(middle);
    tester->advance(1);
    EXPECT_DOUBLE_EQ(page->zoomScale(), 2);
    EXPECT_TRUE(isAttached(*browser)) << "the first tap of a double tap does not close";
    EXPECT_GT(page->contentSize().width, 375);

    tester->tapAt(middle);
    tester->advance(0.1);
    tester->tapAt(middle);
    tester->advance(1);
    EXPECT_DOUBLE_EQ(page->zoomScale(), 0.75);
    EXPECT_TRUE(isAttached(*browser));
}

// Two fingers zoom the page to any scale between fitting the width and the largest, about their
// centre; a pinch is no tap, so the browser stays.
TEST_F(PhotoBrowserTest, APinchZoomsThePhotoAboutTheFingersInsideTheLimits)
{
    auto browser = open(makePhotos(1, {0}), 0);
    settle();
    auto page = pageAt(*browser, 0);
    ASSERT_TRUE(page);
    const platform::Point fingers{100, 333};
    ASSERT_TRUE(tester->pinchAt(fingers, 1.5));
    tester->advance(1);
    // A pinch multiplies the current scale: 0.75 times 1.5 is 1.125, which makes the photo 562.5
    // by 450 points.
    EXPECT_DOUBLE_EQ(page->zoomScale(), 0.75 * 1.5);
    EXPECT_NEAR(page->imageView()->frame().width(), 562.5, 1e-6);
    EXPECT_NEAR(page->imageView()->frame().height(), 450, 1e-6);
    // The point 100 from the left edge lies at 150 after zooming, so the content has to scroll by
    // 50 to keep it under the fingers.
    EXPECT_NEAR(page->contentOffset().x, fingers.x * 1.5 - fingers.x, 1e-6) << "the photo under the fingers stays there";
    EXPECT_TRUE(isAttached(*browser));

    ASSERT_TRUE(tester->pinchAt(fingers, 4));
    tester->advance(1);
    // 1.125 times 4 would be 4.5 and is held at 2; the next pinch would give 0.2 and is held at
    // 0.75.
    EXPECT_DOUBLE_EQ(page->zoomScale(), 2);
    ASSERT_TRUE(tester->pinchAt(fingers, 0.1));
    tester->advance(1);
    EXPECT_DOUBLE_EQ(page->zoomScale(), 0.75);
    EXPECT_NEAR(page->imageView()->frame().width(), 375, 1e-6);
    EXPECT_NEAR(page->contentOffset().x, 0, 1e-6);
    EXPECT_TRUE(isAttached(*browser));
}

TEST_F(PhotoBrowserTest, ASingleTapShrinksThePhotoIntoItsThumbnailAndCloses)
{
    auto photos = makePhotos(3, {0, 1, 2});
    const auto thumbnail = photos[1]->srcImageView();
    // Kept before opening, because the thumbnail's own image is taken away during the closing
    // animation and must be this one again afterwards.
    const auto placeholder = photos[1]->placeholder();
    ASSERT_TRUE(photos[1]->capture());
    auto browser = open(photos, 1);
    settle();
    auto page = pageAt(*browser, 1);
    std::weak_ptr<vq::QXPhotoBrowser> weak = browser;
    // With the test's reference dropped, the weak pointer can show whether closing leaves anything
    // that still holds the browser.
    browser.reset();

    tester->tapAt({187, 333});
    // A single tap can act only once a second tap is ruled out. After 0.2 seconds the shrinking is
    // under way, 0.15 later the photo shows its captured image, and after another 0.2 the browser
    // is gone.
    tester->advance(0.2);
    EXPECT_EQ(thumbnail->image(), nullptr) << "the thumbnail is blank while the photo shrinks";
    // Converting to a null view gives window coordinates, the space in which the photo must meet
    // its thumbnail.
    EXPECT_EQ(page->imageView()->frame(), thumbnail->convertRect(thumbnail->bounds(), nullptr));
    EXPECT_EQ(weak.lock()->toolbar()->superview(), nullptr);
    EXPECT_EQ(weak.lock()->view()->backgroundColor(), platform::Color::clear());
    tester->advance(0.15);
    EXPECT_EQ(page->imageView()->image(), photos[1]->capture());
    tester->advance(0.2);
    EXPECT_EQ(thumbnail->image(), placeholder);
    EXPECT_FALSE(platform::ui::Application::sharedApplication().isStatusBarHidden());
    EXPECT_TRUE(host->children().empty());
    EXPECT_TRUE(weak.expired()) << "the browser detaches itself and is released";
}

TEST_F(PhotoBrowserTest, AFailedLoadShowsItsMessageAndPagingBackTriesAgain)
{
    // Neither photo is in memory, so the first page has to ask the server, and that load fails.
    auto browser = open(makePhotos(2, {}), 0);
    settle();
    auto page = pageAt(*browser, 0);
    ASSERT_TRUE(loop().runUntil([&] { return tester->shows(vq::QXPhotoLoadingView::kFailureText); }));
    EXPECT_EQ(browser->photos()[0]->image(), nullptr);
    EXPECT_EQ(page->imageView()->image(), browser->photos()[0]->placeholder()) << "the thumbnail's image stays";
    tester->advance(2.5);
    EXPECT_FALSE(tester->shows(vq::QXPhotoLoadingView::kFailureText));

    // Taken before the photo is put in memory, so the count covers the failed attempt and not the
    // retry.
    const auto before = stub().requestLog().entriesFor(photoPath(0)).size();
    putInCache(0);
    // The failed page is reused for a photo already loaded: nothing of the failure stays on it.
    ASSERT_EQ(page->loadingView()->superview(), page);
    browser->photos()[1]->setImage(platform::Image::solid(platform::Color::white(), {600, 400}));
    auto scroll = browser->photoScrollView();
    scroll->setContentOffset({scroll->bounds().width(), 0});
    // The very view that failed now serves photo 1, so its loading view has to be detached and its
    // image replaced on reuse.
    ASSERT_EQ(pageAt(*browser, 1), page);
    EXPECT_EQ(page->loadingView()->superview(), nullptr);
    EXPECT_EQ(page->imageView()->image(), browser->photos()[1]->image());
    scroll->setContentOffset({0, 0});
    // No waiting is needed here, since paging back starts a new load that is answered from memory.
    EXPECT_TRUE(browser->photos()[0]->image()) << "the new attempt finds the photo";
    EXPECT_GE(before, 1u);
}

TEST_F(PhotoBrowserTest, APhotoWithoutAddressShowsItsThumbnailWithoutAnError)
{
    auto photo = vq::QXPhoto::make();
    photo->setSrcImageView(thumbnail(0));
    auto browser = open({photo}, 0);
    settle();
    auto page = pageAt(*browser, 0);
    EXPECT_EQ(page->imageView()->image(), photo->placeholder());
    EXPECT_EQ(page->loadingView()->superview(), nullptr) << "no pie stays";
    tester->pumpUntilIdle();
    EXPECT_FALSE(tester->shows(vq::QXPhotoLoadingView::kFailureText));
    EXPECT_TRUE(browser->toolbar()->saveImageBtn()->isEnabled()) << "the thumbnail's image can be saved";
}

TEST_F(PhotoBrowserTest, AttendanceBrowsingSitsLowerHasNoSaveButtonAndIgnoresSingleTaps)
{
    // The mode is a stored preference rather than a property of the browser, so it is written
    // before the browser is made.
    vq::saveUserDefault(platform::Value(vq::kPhotoBrowsingAttendance), vq::kUserDefaultPhotoBrowsing);
    auto browser = vq::QXPhotoBrowser::make();
    browser->setPhotos(makePhotos(2, {0, 1}));
    browser->showOnView(host);
    settle();
    // The view starts 64 points down and gives up that height: 667 less 64 leaves 603.
    EXPECT_EQ(browser->view()->frame(), (platform::Rect{0, 64, 375, 603}));
    EXPECT_EQ(browser->photoScrollView()->frame().height(), 603);
    EXPECT_EQ(browser->toolbar()->saveImageBtn()->superview(), nullptr);
    EXPECT_EQ(browser->toolbar()->indexLabel()->text(), "1 / 2");

    tester->tapAt({187, 333});
    tester->advance(1);
    EXPECT_TRUE(browser->parent()) << "single taps do nothing in attendance browsing";

    // The host went to the background: the key is empty now and a single tap closes.
    vq::saveUserDefault(platform::Value(""), vq::kUserDefaultPhotoBrowsing);
    // The same tap on the same browser now closes it, so the preference is looked up when the tap
    // arrives and not kept from opening.
    tester->tapAt({187, 333});
    tester->advance(1);
    EXPECT_FALSE(browser->parent());
    EXPECT_EQ(browser->toolbar()->saveImageBtn()->superview(), nullptr) << "a later mode change adds no button";
}
