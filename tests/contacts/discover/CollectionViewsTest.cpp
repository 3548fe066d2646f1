/*
 * Checks the measurements, visibility and callbacks of the link view, the richer collection row
 * and the two-button bar. Some tests build a view on its own and read its frames right after a
 * model is set. The others add the view to the fixture's home screen, because touches and the
 * screen description go through the window; there the loop is pumped before positions are
 * converted to window coordinates.
 */
#include "contacts/discover/CollectionTableViewCell.h"
#include "contacts/discover/CollectionUrlView.h"
#include "contacts/discover/DiscoverBtnView.h"
#include "platform/display/ScreenDescription.h"
#include "platform/graphics/Screen.h"
#include "tests/contacts/discover/DiscoverFixture.h"
#include "kit/StringExtension.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

class CollectionViewsTest : public vqtest::DiscoverTest {};

TEST_F(CollectionViewsTest, TheLinkViewIsAsTallAsItsCoverOrItsTitlePlusRoom)
{
    auto view = vq::CollectionUrlView::make({0, 0, 280, 0});
    view->setCollectionModel(collection("1", "1765000000000"));
    // The height is the larger of the 65-point cover and the title, plus 30. This short title is
    // lower than the cover, so 65 + 30 = 95.
    EXPECT_EQ(view->getUrlViewHight(), 65 + 30);
    EXPECT_EQ(view->contentLabel()->text(), "收藏 1");
    EXPECT_EQ(view->contentLabel()->frame().x(), 75);

    auto model = collection("2", "1765000000000");
    model.title = std::string(120, 'W');
    view->setCollectionModel(model);
    // Measured with the font and the 200-point width the view is expected to use; a change to
    // either in the view must be made here too.
    const double measured = vq::textSizeWithFont(*model.title, platform::Font::systemFont(14), {200, 1e6}).height;
    // Guards the case itself: were the title no taller than the cover, the next check would only
    // repeat the 95 above.
    ASSERT_GT(measured, 65);
    EXPECT_DOUBLE_EQ(view->getUrlViewHight(), measured + 30);

    // The same view is used again, so an unset title has to clear the long text left by the
    // previous model.
    model.title = std::nullopt;
    view->setCollectionModel(model);
    EXPECT_EQ(view->contentLabel()->text(), "");
}

TEST_F(CollectionViewsTest, TheRicherRowShowsTheLinkOnlyForWebPages)
{
    auto cell = std::make_shared<vq::CollectionTableViewCell>();
    EXPECT_TRUE(cell->collectionUrlView()->isHidden());
    // Before any model is set, the link view is hidden but already spans from the picture's right
    // edge to 20 points short of the screen's edge.
    EXPECT_EQ(cell->collectionUrlView()->frame().width(), platform::Screen::main().size().width - cell->My_imageView()->frame().maxX() - 20);

    cell->setCollectionModel(collection("1", "1765000000000"));
    EXPECT_EQ(cell->nameLabel()->text(), "青禾远帆");
    EXPECT_FALSE(cell->collectionUrlView()->isHidden());
    // collection() makes models of type "4", which show the link: its 95 points and 50 for the
    // rest of the row.
    EXPECT_EQ(cell->cellHight(), 95 + 50);

    auto note = collection("2", "1765000000000");
    // Same cell, other type: the link set a moment ago must disappear and its 95 points with it,
    // leaving 50.
    note.type = "1";
    cell->setCollectionModel(note);
    EXPECT_TRUE(cell->collectionUrlView()->isHidden());
    EXPECT_EQ(cell->cellHight(), 50);
    EXPECT_EQ(cell->bigView()->frame().height(), 0);
}

TEST_F(CollectionViewsTest, TheTwoButtonBarCallsItsBlocks)
{
    auto bar = vq::DiscoverBtnView::make({0, 0, platform::Screen::main().size().width, vq::DiscoverBtnView::kHeight});
    const double half = platform::Screen::main().size().width / 2;
    EXPECT_EQ(bar->teachingHomeBtn()->frame().x(), half + 1);
    // The divider fills the gap between the halves: on a screen 320 wide it runs from 159 to 161,
    // where the right button starts.
    EXPECT_EQ(bar->divider()->frame(), (platform::Rect{half - 1, 10, 2, 30}));
    int collect = 0;
    int teaching = 0;
    // Pressed while no block is set: nothing may happen, and the final count of 1 shows that this
    // press is not made up for later.
    bar->collectionBtn()->sendActions(platform::ui::Control::TouchUpInside);
    bar->collectionBtnClick = [&] { ++collect; };
    bar->teachingHomeBtnClick = [&] { ++teaching; };
    bar->collectionBtn()->sendActions(platform::ui::Control::TouchUpInside);
    bar->teachingHomeBtn()->sendActions(platform::ui::Control::TouchUpInside);
    EXPECT_EQ(collect, 1);
    EXPECT_EQ(teaching, 1);
}

// Under a page, a finger on either half of the bar reaches that half's button.
TEST_F(CollectionViewsTest, AFingerOnTheBarUnderAPageReachesItsButtons)
{
    const double width = platform::Screen::main().size().width;
    const double foot = home->view()->bounds().height() - vq::DiscoverBtnView::kHeight;
    auto bar = vq::DiscoverBtnView::make({0, foot, width, vq::DiscoverBtnView::kHeight});
    home->view()->addSubview(bar);
    tester->pumpUntilIdle();
    int collect = 0;
    int teaching = 0;
    bar->collectionBtnClick = [&] { ++collect; };
    bar->teachingHomeBtnClick = [&] { ++teaching; };
    // tapAt() takes window coordinates, while the bar's frame is relative to the home view.
    const auto onScreen = bar->convertRect(bar->bounds(), nullptr);
    // A quarter and three quarters of the width are the middles of the two halves, well clear of
    // the divider: 80 and 240 on a bar 320 wide.
    ASSERT_TRUE(tester->tapAt({onScreen.minX() + width / 4, onScreen.midY()}));
    tester->pumpUntilIdle();
    ASSERT_TRUE(tester->tapAt({onScreen.minX() + width * 3 / 4, onScreen.midY()}));
    tester->pumpUntilIdle();
    EXPECT_EQ(collect, 1);
    EXPECT_EQ(teaching, 1);
}

// What the window tells a script it shows: the link's title lies inside the link view.
TEST_F(CollectionViewsTest, TheLinksTitleIsDescribedWhereItShows)
{
    auto view = vq::CollectionUrlView::make({20, 300, 280, 0});
    home->view()->addSubview(view);
    view->setCollectionModel(collection("1", "1765000000000"));
    view->getUrlViewHight();
    tester->pumpUntilIdle();
    // The view was made with height 0, so it must have its real height by now for a title to lie
    // inside it.
    const auto shown = view->convertRect(view->bounds(), nullptr);
    const std::string description = platform::display::describeScreen(home->view()->window(), 1);
    // The tab in the search text ends the title, so "收藏 10" would not match.
    const auto at = description.find("text 收藏 1\t");
    ASSERT_NE(at, std::string::npos) << description;
    // Four numbers follow that tab: left, top, width and height, in the same window coordinates as
    // `shown`.
    std::istringstream place(description.substr(description.find('\t', at) + 1));
    double x = 0, y = 0, w = 0, h = 0;
    place >> x >> y >> w >> h;
    EXPECT_TRUE(x >= shown.minX() && y >= shown.minY() && x + w <= shown.maxX() && y + h <= shown.maxY())
        << x << ' ' << y << ", the link view at " << shown.x() << ' ' << shown.y();
}

}
