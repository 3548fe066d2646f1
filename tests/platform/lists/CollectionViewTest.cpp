/*
 * Checks the collection view with its flow layout and with a small custom one. The fixture puts a
 * 375 x 400 view of 100 items into a root view, and Items serves as both data source and delegate.
 * Layout asks Items for cells, which it dequeues from the view; the registered factory counts the
 * cells it has to make. Changes to the item count are followed by reloadData before anything is
 * checked.
 */
#include "platform/ui/CollectionView.h"
#include "platform/ui/CollectionViewFlowLayout.h"
#include "platform/ui/TouchDriver.h"
#include "tests/support/MainLoopFixture.h"

#include <gtest/gtest.h>

using namespace platform;
using namespace platform::ui;

namespace {

class Items : public CollectionViewDataSource, public CollectionViewDelegate {
public:
    int numberOfItemsInSection(CollectionView&, int) override { return count; }
    // Takes a cell from the view without making one itself, so the fixture's factory is where new
    // cells are counted.
    std::shared_ptr<CollectionViewCell> cellForItemAtIndexPath(CollectionView& view, IndexPath path) override
    {
        return view.dequeueReusableCell("item", path);
    }
    void didSelectItemAtIndexPath(CollectionView&, IndexPath path) override { selected.push_back(path.item()); }

    int count = 100;
    std::vector<int> selected;
};

// Every item one above the other, 100 high: a layout that only gives frames.
class Column : public CollectionViewLayout {
public:
    // Three items give a height of 300, the bottom edge of the last frame.
    Size collectionViewContentSize() const override { return {100, 100.0 * collectionView()->numberOfItemsInSection(0)}; }
    std::optional<Rect> frameForItem(IndexPath path) const override { return Rect{0, 100.0 * path.item(), 100, 100}; }
};

class CollectionViewTest : public vqtest::MainLoopTest {
protected:
    void SetUp() override
    {
        MainLoopTest::SetUp();
        flow->setItemSize({80, 80});
        flow->setMinimumInteritemSpacing(10);
        flow->setMinimumLineSpacing(5);
        flow->setSectionInset({10, 10, 10, 10});
        root = View::make({0, 0, 375, 667});
        view = CollectionView::make({0, 0, 375, 400}, flow);
        root->addSubview(view);
        // Registered before the data source is set, so that "item" is known by the time a cell is
        // asked for.
        view->registerCell("item", [this] { ++made; return CollectionViewCell::make(); });
        view->setDataSource(items);
        view->setDelegate(items);
        root->layoutIfNeeded();
    }

    std::shared_ptr<CollectionViewFlowLayout> flow = std::make_shared<CollectionViewFlowLayout>();
    std::shared_ptr<View> root;
    std::shared_ptr<CollectionView> view;
    std::shared_ptr<Items> items = std::make_shared<Items>();
    int made = 0;
};

}

TEST_F(CollectionViewTest, FlowLayoutFillsLinesAndWraps)
{
    // 10 + 4 x 80 + 3 x 10 = 360 fits 375 less the right inset; a fifth does not.
    EXPECT_EQ(flow->frameForItem({0, 3}), (Rect{280, 10, 80, 80}));
    // The second line starts at 10 + 80 + 5 = 95.
    EXPECT_EQ(flow->frameForItem({0, 4}), (Rect{10, 95, 80, 80}));
    // 100 items in lines of four make 25 lines with 24 gaps between them: 10 + 2000 + 120 + 10 =
    // 2140.
    EXPECT_EQ(view->contentSize(), (Size{375, 10 + 25 * 80 + 24 * 5 + 10}));
    // Index 100 is one past the last item and has no frame.
    EXPECT_EQ(flow->frameForItem({0, 100}), std::nullopt);
}

TEST_F(CollectionViewTest, HorizontalFlowFillsColumns)
{
    flow->setScrollDirection(CollectionViewFlowLayout::ScrollDirection::Horizontal);
    items->count = 9;
    view->reloadData();
    // Columns of four (10 + 4 x 80 + 3 x 10 = 360 <= 390); nine items take three columns.
    EXPECT_EQ(flow->frameForItem({0, 4}), (Rect{95, 10, 80, 80}));
    // The line spacing of 5 now lies between columns: 10 + 240 + 10 + 10 = 270.
    EXPECT_EQ(view->contentSize().width, 10 + 3 * 80 + 2 * 5 + 10);
}

TEST_F(CollectionViewTest, OnlyVisibleItemsHaveCellsAndTheyAreReused)
{
    const std::size_t visible = view->visibleCells().size();
    // The lines start at 10, 95, 180, 265 and 350; the next would start at 435.
    EXPECT_EQ(visible, 20u);  // five lines of four reach into 400 points
    for (double y = 0; y <= 2000; y += 45)
        view->setContentOffset({0, y});
    // A 400-point window can touch six lines at once, as at offset 80, and six lines of four are
    // 24 cells. More would mean that cells were not reused.
    EXPECT_LE(made, 24);
    // The last line spans 2050 to 2130, within sight of the final offset of 1980.
    EXPECT_TRUE(view->cellForItemAtIndexPath({0, 99}));
}

TEST_F(CollectionViewTest, CustomLayoutFramesAndTapSelection)
{
    view->setCollectionViewLayout(std::make_shared<Column>());
    items->count = 3;
    view->reloadData();
    EXPECT_EQ(view->contentSize(), (Size{100, 300}));
    EXPECT_EQ(view->cellForItemAtIndexPath({0, 2})->frame(), (Rect{0, 200, 100, 100}));
    TouchDriver touches(root);
    // Item 1 spans y 100 to 200. The view sits at the root's origin, so root and view points
    // agree.
    touches.tap(Point{50, 150});
    touches.tap(Point{300, 150});  // beside the column: no item
    EXPECT_EQ(items->selected, std::vector<int>{1});
    EXPECT_TRUE(view->cellForItemAtIndexPath({0, 1})->isSelected());
}
