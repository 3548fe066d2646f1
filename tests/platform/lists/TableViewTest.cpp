/*
 * Checks the table view from data source to cells: reuse, reloads, row updates, selection, swipe
 * to delete, sections and scrolling to a row. Rows is both data source and delegate; it holds the
 * texts, counts the cells it makes and logs selections. Tests change its data first and then tell
 * the table, because an update is checked against the new counts. The fixture's table is 440 high,
 * ten rows of 44, and taps and drags enter through the root view.
 */
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TouchDriver.h"
#include "tests/support/MainLoopFixture.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using namespace platform;
using namespace platform::ui;

namespace {

// A list of sections of texts; counts the cells it had to make.
class Rows : public TableViewDataSource, public TableViewDelegate {
public:
    int numberOfSectionsInTableView(TableView&) override { return static_cast<int>(sections.size()); }
    int numberOfRowsInSection(TableView&, int s) override { return static_cast<int>(sections[static_cast<std::size_t>(s)].size()); }
    // A null from the queue means that no cell is free, so a new one is made under the same "row"
    // identifier, which lets it be dequeued later. The text is set on both paths, since a reused
    // cell would otherwise still show its former row.
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& table, IndexPath path) override
    {
        auto cell = table.dequeueReusableCell("row");
        if (!cell) {
            cell = TableViewCell::make(TableViewCell::Style::Default, "row");
            ++made;
        }
        cell->textLabel()->setText(sections[static_cast<std::size_t>(path.section)][static_cast<std::size_t>(path.row)]);
        return cell;
    }
    std::optional<std::string> titleForHeaderInSection(TableView&, int s) override
    {
        return titled ? std::optional<std::string>("Section " + std::to_string(s)) : std::nullopt;
    }
    bool canEditRowAtIndexPath(TableView&, IndexPath) override { return true; }
    // The text is erased before the table hears of it, so that the row count it reads back matches
    // the deletion. In the other order the counts would disagree.
    void commitEditingStyle(TableView& table, TableViewCellEditingStyle, IndexPath path) override
    {
        auto& rows = sections[static_cast<std::size_t>(path.section)];
        rows.erase(rows.begin() + path.row);
        table.deleteRows({path});
    }
    double heightForRowAtIndexPath(TableView& table, IndexPath path) override
    {
        // Rows listed in tall are 100 high, the others take the table's own height.
        return tall.count(path) ? 100 : table.rowHeight();
    }
    void didSelectRowAtIndexPath(TableView&, IndexPath path) override { events.push_back("select " + std::to_string(path.row)); }
    void didDeselectRowAtIndexPath(TableView&, IndexPath path) override { events.push_back("deselect " + std::to_string(path.row)); }
    std::string titleForDeleteConfirmationButtonForRowAtIndexPath(TableView&, IndexPath) override { return deleteTitle; }

    static std::vector<std::string> numbered(int n)
    {
        std::vector<std::string> rows;
        for (int i = 0; i < n; ++i)
            rows.push_back("row " + std::to_string(i));
        return rows;
    }

    // One section of 100 rows unless a test replaces it. After a replacement the table needs
    // reloadData or a matching row update.
    std::vector<std::vector<std::string>> sections{numbered(100)};
    std::set<IndexPath> tall;
    bool titled = false;
    // Grows when the queue had no free cell, so a count that stands still proves reuse.
    int made = 0;
    std::vector<std::string> events;
    std::string deleteTitle = "删除";
};

class TableViewTest : public vqtest::MainLoopTest {
protected:
    void SetUp() override
    {
        MainLoopTest::SetUp();
        root = View::make({0, 0, 375, 667});
        table = TableView::make({0, 0, 375, 440});
        root->addSubview(table);
        table->setDataSource(rows);
        table->setDelegate(rows);
        root->layoutIfNeeded();
    }

    // Reads the texts from the cells themselves and not from the data, so stale cells show up. It
    // relies on every visible row having a cell, since the pointer is used unchecked.
    std::vector<std::string> visibleTexts()
    {
        std::vector<std::string> texts;
        for (const IndexPath& path : table->indexPathsForVisibleRows())
            texts.push_back(table->cellForRowAtIndexPath(path)->textLabel()->text());
        return texts;
    }

    std::shared_ptr<View> root;
    std::shared_ptr<TableView> table;
    std::shared_ptr<Rows> rows = std::make_shared<Rows>();
};

}

TEST_F(TableViewTest, OnlyVisibleRowsHaveCellsAndScrollingReusesThem)
{
    EXPECT_EQ(table->visibleCells().size(), 10u);
    EXPECT_EQ(rows->made, 10);
    EXPECT_EQ(table->contentSize().height, 4400);
    const auto first = table->cellForRowAtIndexPath({0, 0});
    table->setContentOffset({0, 2000});
    // 2000 / 44 is 45.45, so row 45, from 1980 to 2024, is cut by the top edge; row 55, from 2420,
    // is cut by the bottom one at 2440.
    EXPECT_EQ(table->indexPathsForVisibleRows().front(), (IndexPath{0, 45}));
    EXPECT_EQ(table->visibleCells().size(), 11u);  // 45 and 55 both show a part
    EXPECT_LE(rows->made, 11);
    EXPECT_EQ(visibleTexts().front(), "row 45");
    // A row out of sight has no cell, so callers must expect null here.
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 0}), nullptr);
    // Scrolling all the way through makes nothing new.
    for (double y = 0; y <= 3960; y += 37)
        table->setContentOffset({0, y});
    // 3960 is the furthest offset, 4400 - 440, and steps of 37 are shorter than a row, so no row
    // is skipped. Eleven is the most rows that a 440-point window can touch.
    EXPECT_LE(rows->made, 11);
    table->setContentOffset({0, 0});
    EXPECT_EQ(visibleTexts().front(), "row 0");
    (void)first;
}

TEST_F(TableViewTest, ReloadShowsNewDataInTheSameCells)
{
    const auto before = table->visibleCells();
    rows->sections = {{"甲", "乙"}};
    table->reloadData();
    EXPECT_EQ(visibleTexts(), (std::vector<std::string>{"甲", "乙"}));
    // Still 10: the two rows of the new data are shown in cells made for the old.
    EXPECT_EQ(rows->made, 10);
    rows->sections[0][1] = "丙";
    // The text changed above reaches the cell through this call, with no full reload.
    table->reloadRows({{0, 1}});
    EXPECT_EQ(visibleTexts(), (std::vector<std::string>{"甲", "丙"}));
    EXPECT_EQ(rows->made, 10);
    EXPECT_EQ(table->contentSize().height, 88);
}

TEST_F(TableViewTest, AReloadGivesEachRowStillInSightTheCellItHad)
{
    table->setContentOffset({0, 2000});
    // Keeps the cells themselves, so that the comparison after the reload is by identity. A reload
    // that dealt the same cells out in another order would fail.
    std::map<IndexPath, std::shared_ptr<TableViewCell>> before;
    for (const IndexPath& path : table->indexPathsForVisibleRows())
        before[path] = table->cellForRowAtIndexPath(path);
    ASSERT_EQ(before.size(), 11u);
    rows->sections[0][50] = "行 50";
    table->reloadData();
    for (const auto& [path, cell] : before)
        EXPECT_EQ(table->cellForRowAtIndexPath(path), cell) << "row " << path.row;
    // Keeping its cell must not keep its old text: the data source has filled it again.
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 50})->textLabel()->text(), "行 50");
}

TEST_F(TableViewTest, InsertAndDeleteShiftTheRowsBelow)
{
    rows->sections = {{"a", "b", "c"}};
    table->reloadData();
    table->selectRow(IndexPath{0, 2}, false, TableView::ScrollPosition::None);
    // The data gains the row first; insertRows then finds four rows, the three it knew plus one.
    rows->sections[0].insert(rows->sections[0].begin() + 1, "new");
    table->insertRows({{0, 1}});
    EXPECT_EQ(visibleTexts(), (std::vector<std::string>{"a", "new", "b", "c"}));
    // The selection follows its row "c" from 2 to 3, as the insertion lies above it.
    EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{0, 3}));
    EXPECT_TRUE(table->cellForRowAtIndexPath({0, 3})->isSelected());

    rows->sections[0].erase(rows->sections[0].begin(), rows->sections[0].begin() + 2);
    // Both paths count rows as they stood before the deletion: 0 and 1 are "a" and "new". Were
    // they applied one after the other, the second would hit "c". The selection moves from 3 to 1.
    table->deleteRows({{0, 0}, {0, 1}});
    EXPECT_EQ(visibleTexts(), (std::vector<std::string>{"b", "c"}));
    EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{0, 1}));
    EXPECT_EQ(table->contentSize().height, 88);
}

TEST_F(TableViewTest, CountsThatDisagreeWithAnUpdateReloadInstead)
{
    rows->sections = {{"a", "b"}};
    table->reloadData();
    rows->sections[0] = {"x"};
    table->insertRows({{0, 2}});  // claims three rows, the data has one
    EXPECT_EQ(visibleTexts(), std::vector<std::string>{"x"});
    // Row 7 does not exist, and the data still has one row, so the table must simply go on showing
    // it.
    table->deleteRows({{0, 7}});
    EXPECT_EQ(visibleTexts(), std::vector<std::string>{"x"});
}

TEST_F(TableViewTest, TapSelectsTheRowUnderTheFingerButNotThroughAButton)
{
    TouchDriver touches(root);
    // 44 * 3 + 20 = 152 lies inside row 3, which spans 132 to 176.
    touches.tap(Point{100, 44 * 3 + 20});
    touches.tap(Point{100, 44 * 5 + 20});
    // One row is selected at a time, and the old row's deselection is reported before the new
    // selection.
    EXPECT_EQ(rows->events, (std::vector<std::string>{"select 3", "deselect 3", "select 5"}));
    EXPECT_TRUE(table->cellForRowAtIndexPath({0, 5})->isSelected());
    EXPECT_FALSE(table->cellForRowAtIndexPath({0, 3})->isSelected());

    auto cell = table->cellForRowAtIndexPath({0, 1});
    auto button = Button::make({300, 5, 60, 34});
    int taps = 0;
    button->addTarget(Control::TouchUpInside, [&](Control&) { ++taps; });
    cell->contentView()->addSubview(button);
    // Row 1 starts at 44, so the tap lands 20 points down in the cell, inside the button's 5 to
    // 39.
    touches.tap(Point{320, 44 + 20});
    EXPECT_EQ(taps, 1);
    // Still the three events from before: the button has used up the tap.
    EXPECT_EQ(rows->events.size(), 3u);

    // A drag is a scroll, not a tap.
    touches.drag({100, 300}, {100, 100});
    EXPECT_EQ(rows->events.size(), 3u);
    // The finger moved up 200 points, and so did the content.
    EXPECT_EQ(table->contentOffset().y, 200);
}

TEST_F(TableViewTest, SwipeUncoversTheDeleteButtonWhichCommits)
{
    rows->sections = {{"a", "b", "c"}};
    // Different from the default title, so the check below proves that the delegate was asked.
    rows->deleteTitle = "取消收藏";
    table->reloadData();
    TouchDriver touches(root);
    // A leftward swipe of 200 points along row 1, with no vertical movement that could count as
    // scrolling.
    touches.drag({300, 44 + 20}, {100, 44 + 20});
    ASSERT_EQ(table->indexPathShowingDeleteConfirmation(), (IndexPath{0, 1}));
    auto button = table->cellForRowAtIndexPath({0, 1})->deleteConfirmationButton();
    ASSERT_TRUE(button);
    EXPECT_EQ(button->currentTitle(), "取消收藏");
    // The tap leads to commitEditingStyle in Rows, which erases "b" and calls deleteRows; the
    // remaining texts show that the whole round trip ran.
    touches.tap(*button);
    EXPECT_EQ(visibleTexts(), (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(table->indexPathShowingDeleteConfirmation(), std::nullopt);
    // Neither the swipe nor the tap on the button may count as selecting the row.
    EXPECT_TRUE(rows->events.empty());
}

TEST_F(TableViewTest, ATapElsewhereClosesTheDeleteButtonWithoutSelecting)
{
    table->showDeleteConfirmation({0, 0});
    TouchDriver touches(root);
    // The tap falls on row 4, which would be selected if no delete button were open. Here it is
    // spent on closing the button.
    touches.tap(Point{100, 44 * 4 + 10});
    EXPECT_EQ(table->indexPathShowingDeleteConfirmation(), std::nullopt);
    EXPECT_TRUE(rows->events.empty());
}

TEST_F(TableViewTest, SectionsHeadersFootersAndTableHeaderView)
{
    auto grouped = TableView::make({0, 0, 375, 600}, TableView::Style::Grouped);
    root->addSubview(grouped);
    rows->sections = {{"a", "b"}, {"c"}};
    // Titles and tall rows are set before the table gets its data source and delegate, so its
    // first layout already counts them.
    rows->titled = true;
    rows->tall = {{1, 0}};
    auto header = View::make({0, 0, 375, 50});
    grouped->setTableHeaderView(header);
    grouped->setDataSource(rows);
    grouped->setDelegate(rows);
    grouped->layoutIfNeeded();
    // 50 header view; section 0: 38 title, 2 x 44, 8 footer; section 1: 38 title, 100, 8.
    EXPECT_EQ(grouped->rectForRow({0, 0}).y(), 88);
    // 50 + 38 + 2 * 44 = 176.
    EXPECT_EQ(grouped->rectForFooterInSection(0), (Rect{0, 176, 375, 8}));
    // 176 + 8 for the footer + 38 for the next title = 222.
    EXPECT_EQ(grouped->rectForRow({1, 0}), (Rect{0, 222, 375, 100}));
    // The last row ends at 322, and its section's footer adds 8.
    EXPECT_EQ(grouped->contentSize().height, 330);
    auto sectionHeader = grouped->headerViewForSection(1);
    ASSERT_TRUE(sectionHeader);
    // The title label is found by its tag, 1, inside the section header view. The cast gives null
    // if that view is no Label, which the assertion below catches.
    auto title = std::dynamic_pointer_cast<Label>(sectionHeader->viewWithTag(1));
    ASSERT_TRUE(title);
    EXPECT_EQ(title->text(), "Section 1");
    EXPECT_EQ(header->frame(), (Rect{0, 0, 375, 50}));
}

TEST_F(TableViewTest, ScrollToRowPlacesItAndStaysInsideTheContent)
{
    struct Case {
        int row;
        TableView::ScrollPosition position;
        double offset;
    };
    // Top puts the row's upper edge at the offset. Bottom gives 1804, so that the row ends at the
    // table's lower edge. Middle sets the row's centre, 2222, at half of 440. Row 99 at the top
    // would need 4356 but stops at 3960, and row 0 at the bottom would need -396 but stops at 0.
    const Case cases[] = {
        {50, TableView::ScrollPosition::Top, 2200},
        {50, TableView::ScrollPosition::Bottom, 2200 + 44 - 440},
        {50, TableView::ScrollPosition::Middle, 2222 - 220},
        {99, TableView::ScrollPosition::Top, 4400 - 440},
        {0, TableView::ScrollPosition::Bottom, 0},
    };
    for (const Case& c : cases) {
        table->scrollToRow({0, c.row}, c.position, false);
        EXPECT_EQ(table->contentOffset().y, c.offset) << c.row;
        // The row must have its cell straight after the call, without a separate layout pass.
        EXPECT_TRUE(table->cellForRowAtIndexPath({0, c.row}));
    }
    table->scrollToRow({0, 500}, TableView::ScrollPosition::Top, false);  // no such row
    // The last case left the offset at 0, and a missing row must not move it.
    EXPECT_EQ(table->contentOffset().y, 0);
}

TEST_F(TableViewTest, SeparatorsFollowStyleAndInset)
{
    // The second value is the left inset, which becomes the separator's x.
    table->setSeparatorInset({0, 60, 0, 0});
    auto cell = table->cellForRowAtIndexPath({0, 0});
    EXPECT_FALSE(cell->separatorView()->isHidden());
    EXPECT_EQ(cell->separatorView()->frame().x(), 60);
    table->setSeparatorStyle(TableView::SeparatorStyle::None);
    // The cell fetched before the style change must follow it, with no reload in between.
    EXPECT_TRUE(cell->separatorView()->isHidden());
}
