#include "contacts/discover/CollectionTableViewCell.h"
#include "contacts/discover/CollectionUrlView.h"
#include "contacts/discover/DiscoverBtnView.h"
#include "platform/foundation/Screen.h"
#include "tests/contacts/discover/DiscoverFixture.h"
#include "ui/StringExtension.h"

#include <gtest/gtest.h>

namespace {

class CollectionViewsTest : public vqtest::DiscoverTest {};

TEST_F(CollectionViewsTest, TheLinkViewIsAsTallAsItsCoverOrItsTitlePlusRoom)
{
    auto view = vq::CollectionUrlView::make({0, 0, 280, 0});
    view->setCollectionModel(collection("1", "1765000000000"));
    EXPECT_EQ(view->getUrlViewHight(), 65 + 30);
    EXPECT_EQ(view->contentLabel()->text(), "收藏 1");
    EXPECT_EQ(view->contentLabel()->frame().x(), 75);

    auto model = collection("2", "1765000000000");
    model.title = std::string(120, 'W');
    view->setCollectionModel(model);
    const double measured = vq::textSizeWithFont(*model.title, platform::Font::systemFont(14), {200, 1e6}).height;
    ASSERT_GT(measured, 65);
    EXPECT_DOUBLE_EQ(view->getUrlViewHight(), measured + 30);

    model.title = std::nullopt;
    view->setCollectionModel(model);
    EXPECT_EQ(view->contentLabel()->text(), "");
}

TEST_F(CollectionViewsTest, TheRicherRowShowsTheLinkOnlyForWebPages)
{
    auto cell = std::make_shared<vq::CollectionTableViewCell>();
    EXPECT_TRUE(cell->collectionUrlView()->isHidden());
    EXPECT_EQ(cell->collectionUrlView()->frame().width(), platform::Screen::main().size().width - cell->My_imageView()->frame().maxX() - 20);

    cell->setCollectionModel(collection("1", "1765000000000"));
    EXPECT_EQ(cell->nameLabel()->text(), "青禾远帆");
    EXPECT_FALSE(cell->collectionUrlView()->isHidden());
    EXPECT_EQ(cell->cellHight(), 95 + 50);

    auto note = collection("2", "1765000000000");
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
    EXPECT_EQ(bar->divider()->frame(), (platform::Rect{half - 1, 10, 2, 30}));
    int collect = 0;
    int teaching = 0;
    bar->collectionBtn()->sendActions(platform::ui::Control::TouchUpInside);
    bar->collectionBtnClick = [&] { ++collect; };
    bar->teachingHomeBtnClick = [&] { ++teaching; };
    bar->collectionBtn()->sendActions(platform::ui::Control::TouchUpInside);
    bar->teachingHomeBtn()->sendActions(platform::ui::Control::TouchUpInside);
    EXPECT_EQ(collect, 1);
    EXPECT_EQ(teaching, 1);
}

}
