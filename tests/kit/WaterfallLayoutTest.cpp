/*
 * Checks two waterfall layouts, a scroll view that manages its own cells and a layout object for a
 * collection view. Both put each new cell under the column whose bottom is highest, taking the
 * leftmost on a tie, and end the content one margin below the longest column. Frames are computed
 * on reload; the scroll view creates and recycles its cells later, in the layout pass. Small
 * classes that act as data source and delegate at once supply the heights and record what was
 * asked or selected.
 */
#include "kit/CustomWaterflowLayout.h"
#include "kit/LLWaterfallFlowView.h"

#include "platform/ui/CollectionView.h"
#include "platform/ui/Touch.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

using platform::Rect;
using platform::ui::IndexPath;

namespace {

// Feeds the view from plain fields that a test sets before the reload. An empty height or column
// count leaves the choice to the view's defaults.
class Cells : public vq::LLWaterfallFlowViewDataSource, public vq::LLWaterfallFlowViewDelegate {
public:
    unsigned numberOfCellsInWaterfallFlowView(vq::LLWaterfallFlowView&) override { return static_cast<unsigned>(heights.size()); }
    std::shared_ptr<vq::LLWaterfallFlowViewCell> cellAtIndex(vq::LLWaterfallFlowView& view, unsigned) override
    {
        ++asked;
        // A recycled cell is tried first and a new one made only if none is waiting, which the
        // reuse test relies on.
        auto cell = view.dequeueReusableCellWithIdentifier("cell");
        return cell ? cell : vq::LLWaterfallFlowViewCell::make("cell");
    }
    std::optional<unsigned> numberOfColumnsInWaterfallFlowView(vq::LLWaterfallFlowView&) override { return columns; }
    std::optional<double> heightAtIndex(vq::LLWaterfallFlowView&, unsigned index) override { return heights[index]; }
    void didSelectedAtIndex(vq::LLWaterfallFlowView&, unsigned index) override { selected = index; }

    std::vector<std::optional<double>> heights;
    std::optional<unsigned> columns;
    std::optional<unsigned> selected;
    int asked = 0;
};

// The source and the delegate are in place before the reload, since the reload computes the frames
// from their answers.
std::shared_ptr<vq::LLWaterfallFlowView> flowView(const std::shared_ptr<Cells>& cells, double width, bool withDelegate)
{
    auto view = vq::LLWaterfallFlowView::make({0, 0, width, 400});
    view->setDataSource(cells);
    if (withDelegate)
        view->setDelegate(cells);
    view->reloadData();
    return view;
}

TEST(LLWaterfallFlowView, FramesGoUnderTheShortestColumn)
{
    // Column width is what the margins leave: (320 - 4 * 8) / 3 = 96, or (200 - 3 * 8) / 2 = 88.
    // With heights 100 and 50 the bottoms are 108 and 58, so the third cell goes to the second
    // column at 58 + 8 = 66 and the fourth below it at 104. That one ends at 144, which gives a
    // content height of 152.
    const struct {
        const char* name;
        std::vector<std::optional<double>> heights;
        std::optional<unsigned> columns;
        bool withDelegate;
        double width;
        std::vector<Rect> frames;
        double contentHeight;
    } cases[] = {
        {"defaults: 3 columns, margins 8, height 70", {{}, {}, {}, {}, {}}, std::nullopt, false, 320,
         {{8, 8, 96, 70}, {112, 8, 96, 70}, {216, 8, 96, 70}, {8, 86, 96, 70}, {112, 86, 96, 70}}, 164},
        {"two columns of mixed heights", {100, 50, 30, 40}, 2u, true, 200,
         {{8, 8, 88, 100}, {104, 8, 88, 50}, {104, 66, 88, 30}, {104, 104, 88, 40}}, 152},
        {"equal bottoms: the leftmost wins", {20, 20, 10}, 2u, true, 200,
         {{8, 8, 88, 20}, {104, 8, 88, 20}, {8, 36, 88, 10}}, 54},
        {"no columns asked for: one column", {10, 20}, 0u, true, 320, {{8, 8, 304, 10}, {8, 26, 304, 20}}, 54},
    };
    for (const auto& c : cases) {
        auto cells = std::make_shared<Cells>();
        cells->heights = c.heights;
        cells->columns = c.columns;
        auto view = flowView(cells, c.width, c.withDelegate);
        EXPECT_EQ(view->cellFrames(), c.frames) << c.name;
        EXPECT_EQ(view->contentSize().height, c.contentHeight) << c.name;
    }
}

TEST(LLWaterfallFlowView, NoCellsKeepsTheContentSize)
{
    auto cells = std::make_shared<Cells>();
    auto view = vq::LLWaterfallFlowView::make({0, 0, 320, 400});
    // An unusual height set in advance shows that a reload without cells leaves the content size
    // alone instead of resetting it.
    view->setContentSize({0, 999});
    view->setDataSource(cells);
    view->reloadData();
    EXPECT_TRUE(view->cellFrames().empty());
    EXPECT_EQ(view->contentSize().height, 999);
}

TEST(LLWaterfallFlowView, OnlyVisibleCellsAreShownAndScrolledOutOnesAreReused)
{
    auto cells = std::make_shared<Cells>();
    cells->heights.assign(12, 300.0);
    cells->columns = 1;
    auto view = flowView(cells, 320, true);
    view->layoutIfNeeded();
    ASSERT_EQ(view->displayCells().size(), 2u) << "rows at 8 and 316 meet a 400-point window";
    const auto first = view->displayCells().at(0);

    // Cells start every 308 points: 8, 316, 624, 932. The window from 700 to 1100 meets the third,
    // which ends at 924, and the fourth; the second ended at 616 and is gone.
    view->setContentOffset({0, 700});
    view->layoutIfNeeded();
    EXPECT_EQ(view->displayCells().count(0), 0u);
    EXPECT_EQ(view->displayCells().count(1), 0u);
    ASSERT_TRUE(view->displayCells().count(2));
    ASSERT_TRUE(view->displayCells().count(3));
    EXPECT_EQ(view->displayCells().at(2), first) << "the cell that left came back for the row that came in";
    EXPECT_EQ(view->displayCells().at(2)->frame(), (Rect{8, 624, 304, 300}));
    EXPECT_TRUE(view->reusableCells().empty());
    // Two requests for the first window and two for the second; cells already on screen are not
    // asked for again.
    EXPECT_EQ(cells->asked, 4);

    // A copy is needed because the reload empties the view's own map, and the old cells are still
    // to be checked afterwards.
    auto shown = view->displayCells();
    view->reloadData();
    for (const auto& [index, cell] : shown)
        EXPECT_NE(cell->superview().get(), view.get()) << "a reload leaves none of the old cells";
    EXPECT_TRUE(view->displayCells().empty());
    EXPECT_TRUE(view->reusableCells().empty());
    // The reload itself shows nothing; the next layout pass fills the window again.
    view->layoutIfNeeded();
    EXPECT_EQ(view->displayCells().size(), 2u);
}

TEST(LLWaterfallFlowView, TapReportsTheCellUnderTheFinger)
{
    auto cells = std::make_shared<Cells>();
    cells->heights = {50, 80, 20};
    cells->columns = 2;
    auto view = flowView(cells, 200, true);
    view->layoutIfNeeded();
    platform::ui::Touch touch;
    touch.phase = platform::ui::Touch::Phase::Ended;
    // The view starts at the window's origin and is not scrolled, so window and content points
    // agree. The first cell ends at 58, so the third lies from 66 to 86 in the same column and
    // contains this point.
    touch.locationInWindow = {20, 70};
    view->touchesEnded(touch);
    EXPECT_EQ(cells->selected, 2u) << "the third cell sits under the first at y 66";
    // Cleared so that the earlier selection can't be mistaken for an answer to the second touch,
    // which hits no cell.
    cells->selected.reset();
    touch.locationInWindow = {100, 200};
    view->touchesEnded(touch);
    EXPECT_FALSE(cells->selected);
}

class Items : public platform::ui::CollectionViewDataSource, public vq::CustomWaterflowLayoutDelegate {
public:
    int numberOfItemsInSection(platform::ui::CollectionView&, int) override { return static_cast<int>(heights.size()); }
    std::shared_ptr<platform::ui::CollectionViewCell> cellForItemAtIndexPath(platform::ui::CollectionView&, IndexPath) override
    {
        return platform::ui::CollectionViewCell::make();
    }
    double heightForWidth(vq::CustomWaterflowLayout&, double width, IndexPath path) override
    {
        widths.push_back(width);
        // The section is ignored, as the data source gives the same items for any section.
        return heights[static_cast<std::size_t>(path.item())];
    }

    std::vector<double> heights;
    std::vector<double> widths;
};

TEST(CustomWaterflowLayout, FramesGoUnderTheShortestColumn)
{
    // With gaps of 10, three columns in 340 are (340 - 4 * 10) / 3 = 100 wide, and the first row
    // starts at 20. In the mixed case the bottoms are 70 and 50, so the third item goes right at
    // 60 and ends at 100; the fourth goes left at 80. The content ends 10 below the longest
    // column, at 110. Without items 20 points remain, and a column count of 0 is treated as 1.
    const struct {
        const char* name;
        std::vector<double> heights;
        unsigned columns;
        double width;
        std::vector<Rect> frames;
        double contentHeight;
    } cases[] = {
        {"defaults, three of 100", {100, 100, 100}, 3, 340, {{10, 20, 100, 100}, {120, 20, 100, 100}, {230, 20, 100, 100}}, 130},
        {"two columns of mixed heights", {50, 30, 40, 10}, 2, 230,
         {{10, 20, 100, 50}, {120, 20, 100, 30}, {120, 60, 100, 40}, {10, 80, 100, 10}}, 110},
        {"no items", {}, 3, 340, {}, 20},
        {"zero columns lay out one", {5, 5}, 0, 120, {{10, 20, 100, 5}, {10, 35, 100, 5}}, 50},
    };
    for (const auto& c : cases) {
        auto items = std::make_shared<Items>();
        items->heights = c.heights;
        auto layout = vq::CustomWaterflowLayout::make();
        layout->setColumnsCount(c.columns);
        layout->setDelegate(items);
        auto collection = platform::ui::CollectionView::make({0, 0, c.width, 500}, layout);
        collection->setDataSource(items);
        collection->reloadData();
        EXPECT_EQ(layout->attrsArray(), c.frames) << c.name;
        EXPECT_EQ(collection->contentSize().height, c.contentHeight) << c.name;
        for (std::size_t i = 0; i < c.frames.size(); ++i)
            EXPECT_EQ(layout->frameForItem(IndexPath::forItem(static_cast<int>(i), 0)), c.frames[i]) << c.name;
        // The layout knows only section 0, so another section has no frame, even for an item
        // number that exists.
        EXPECT_EQ(layout->frameForItem(IndexPath::forItem(0, 1)), std::nullopt);
        EXPECT_EQ(layout->itemsInRect({0, 10000, 1, 1}).size(), c.frames.size()) << "every item, whatever the rectangle";
    }
}

TEST(CustomWaterflowLayout, FewerColumnsForgetTheColumnsThatWent)
{
    auto items = std::make_shared<Items>();
    items->heights = {40, 40, 40, 40};
    auto layout = vq::CustomWaterflowLayout::make();
    layout->setDelegate(items);
    auto collection = platform::ui::CollectionView::make({0, 0, 340, 500}, layout);
    collection->setDataSource(items);
    collection->reloadData();
    // The first reload filled three column bottoms. If the third survived the change, it could be
    // taken as the shortest and place an item outside the two columns.
    layout->setColumnsCount(2);
    collection->reloadData();
    ASSERT_EQ(layout->maxY().size(), 2u);
    for (const Rect& frame : layout->attrsArray())
        EXPECT_LE(frame.maxX(), 330) << "no item in a third column";
    // Two columns are (340 - 30) / 2 = 155 wide. The first row ends at 60, so the third item
    // starts at 70, and the content ends at 110 + 10 = 120.
    EXPECT_EQ(layout->attrsArray()[2], (Rect{10, 70, 155, 40}));
    EXPECT_EQ(collection->contentSize().height, 120);
}

}
