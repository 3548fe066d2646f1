/*
 * Checks the row arithmetic of a table without any views. rebuild takes the table header's height,
 * each section's header, footer and row heights, and the table footer's height. The tests then ask
 * for positions and for the rows at a point or in a window.
 */
#include "platform/ui/TableViewLayout.h"

#include <gtest/gtest.h>

using platform::ui::IndexPath;
using platform::ui::TableViewLayout;

namespace {

// Header view 50; section 0: header 20, rows 44 x 3, footer 10; section 1: no header, rows 100 and 0, footer 0;
// footer view 30.
TableViewLayout sample()
{
    TableViewLayout layout;
    layout.rebuild(50, {{20, 10, {44, 44, 44}}, {0, 0, {100, 0}}}, 30);
    return layout;
}

}

TEST(TableViewLayout, StacksHeaderSectionsAndFooter)
{
    const TableViewLayout layout = sample();
    EXPECT_EQ(layout.headerY(0), 50);
    // Positions add up from the top: 50 + 20 = 70, two rows of 44 more give 158, and the footer
    // starts at 202.
    EXPECT_EQ(layout.rowY({0, 0}), 70);
    EXPECT_EQ(layout.rowY({0, 2}), 158);
    EXPECT_EQ(layout.footerY(0), 202);
    EXPECT_EQ(layout.rowY({1, 0}), 212);
    EXPECT_EQ(layout.tableFooterY(), 312);
    EXPECT_EQ(layout.contentHeight(), 342);
    EXPECT_EQ(layout.numberOfRows(1), 2);
    EXPECT_EQ(layout.numberOfRows(7), 0);
    EXPECT_FALSE(layout.contains({1, 2}));
    // A path that does not exist gives 0, so a caller that must tell it from a real top needs
    // contains.
    EXPECT_EQ(layout.rowY({5, 5}), 0);
}

TEST(TableViewLayout, FindsRowsInAWindowAndAtAPoint)
{
    const TableViewLayout layout = sample();
    // The window's end is exclusive: row 0 starts exactly at 70 and is left out.
    EXPECT_EQ(layout.rowsBetween(0, 70), std::vector<IndexPath>{});
    EXPECT_EQ(layout.rowsBetween(100, 160), (std::vector<IndexPath>{{0, 0}, {0, 1}, {0, 2}}));
    // The zero-height row is never visible.
    EXPECT_EQ(layout.rowsBetween(200, 400), (std::vector<IndexPath>{{0, 2}, {1, 0}}));
    // 114 is 70 + 44, the border of rows 0 and 1; it belongs to the lower one.
    EXPECT_EQ(layout.rowAt(114), (IndexPath{0, 1}));
    EXPECT_EQ(layout.rowAt(60), std::nullopt);   // on the section header
    EXPECT_EQ(layout.rowAt(205), std::nullopt);  // on the section footer
    EXPECT_EQ(layout.sectionsBetween(205, 206), std::vector<int>{0});
}

TEST(TableViewLayout, NegativeHeightsCountAsZero)
{
    TableViewLayout layout;
    layout.rebuild(-5, {{-1, -1, {-10, 20}}}, 0);
    EXPECT_EQ(layout.contentHeight(), 20);
    EXPECT_EQ(layout.rowY({0, 1}), 0);
}
