/*
 * Turns row, header and footer heights into running top edges, then finds the rows or sections at
 * a position. rebuild replaces the whole geometry, and the other methods only read it. Their
 * binary searches need tops that never decrease, which rebuild ensures by clamping negative
 * heights to zero.
 */
#include "platform/ui/TableViewLayout.h"

#include <algorithm>

namespace platform::ui {

// With a table header of 50 and one section with header 20, two rows of 44 and footer 10, the
// section's top is 50, its rows start at 70 and 114, footerTop is 158 and the content ends at 168
// before any table footer.
void TableViewLayout::rebuild(double tableHeaderHeight, std::vector<Section> sections, double tableFooterHeight)
{
    m_tableHeaderHeight = std::max(0.0, tableHeaderHeight);
    m_tableFooterHeight = std::max(0.0, tableFooterHeight);
    m_sections.clear();
    m_sections.reserve(sections.size());
    double y = m_tableHeaderHeight;
    for (Section& s : sections) {
        Placed placed;
        s.headerHeight = std::max(0.0, s.headerHeight);
        s.footerHeight = std::max(0.0, s.footerHeight);
        placed.top = y;
        y += s.headerHeight;
        placed.rowTops.reserve(s.rowHeights.size());
        for (double& h : s.rowHeights) {
            h = std::max(0.0, h);
            placed.rowTops.push_back(y);
            y += h;
        }
        placed.footerTop = y;
        y += s.footerHeight;
        // Has to come last, since the move empties s.
        placed.sizes = std::move(s);
        m_sections.push_back(std::move(placed));
    }
    m_contentHeight = y + m_tableFooterHeight;
}

int TableViewLayout::numberOfRows(int section) const
{
    if (section < 0 || section >= numberOfSections())
        return 0;
    return static_cast<int>(m_sections[static_cast<std::size_t>(section)].rowTops.size());
}

bool TableViewLayout::contains(IndexPath path) const
{
    return path.row >= 0 && path.row < numberOfRows(path.section);
}

// An unknown path gives 0, which can also be a real top; contains tells the two apart.
double TableViewLayout::rowY(IndexPath path) const
{
    if (!contains(path))
        return 0;
    return m_sections[static_cast<std::size_t>(path.section)].rowTops[static_cast<std::size_t>(path.row)];
}

double TableViewLayout::rowHeight(IndexPath path) const
{
    if (!contains(path))
        return 0;
    return m_sections[static_cast<std::size_t>(path.section)].sizes.rowHeights[static_cast<std::size_t>(path.row)];
}

double TableViewLayout::headerY(int section) const
{
    if (section < 0 || section >= numberOfSections())
        return 0;
    return m_sections[static_cast<std::size_t>(section)].top;
}

double TableViewLayout::headerHeight(int section) const
{
    if (section < 0 || section >= numberOfSections())
        return 0;
    return m_sections[static_cast<std::size_t>(section)].sizes.headerHeight;
}

double TableViewLayout::footerY(int section) const
{
    if (section < 0 || section >= numberOfSections())
        return 0;
    return m_sections[static_cast<std::size_t>(section)].footerTop;
}

double TableViewLayout::footerHeight(int section) const
{
    if (section < 0 || section >= numberOfSections())
        return 0;
    return m_sections[static_cast<std::size_t>(section)].sizes.footerHeight;
}

std::vector<int> TableViewLayout::sectionsBetween(double minY, double maxY) const
{
    std::vector<int> result;
    // First section whose bottom lies below minY.
    auto it = std::partition_point(m_sections.begin(), m_sections.end(),
        [minY](const Placed& p) { return p.bottom() <= minY; });
    for (; it != m_sections.end() && it->top < maxY; ++it)
        result.push_back(static_cast<int>(it - m_sections.begin()));
    return result;
}

std::vector<IndexPath> TableViewLayout::rowsBetween(double minY, double maxY) const
{
    std::vector<IndexPath> result;
    for (int section : sectionsBetween(minY, maxY)) {
        const Placed& p = m_sections[static_cast<std::size_t>(section)];
        // The last row that starts at or above minY may reach into the range, hence the step back.
        // With tops 70 and 114 and minY 100, the search finds 114 and returns to 70, whose row
        // ends at 114.
        auto first = std::upper_bound(p.rowTops.begin(), p.rowTops.end(), minY);
        if (first != p.rowTops.begin())
            --first;
        for (auto it = first; it != p.rowTops.end() && *it < maxY; ++it) {
            const auto row = static_cast<std::size_t>(it - p.rowTops.begin());
            const double h = p.sizes.rowHeights[row];
            // Drops rows of zero height, and the stepped-back row when it ends before the range,
            // as with minY in the footer.
            if (h > 0 && *it + h > minY)
                result.push_back({section, static_cast<int>(row)});
        }
    }
    return result;
}

std::optional<IndexPath> TableViewLayout::rowAt(double y) const
{
    // An empty range would miss a row whose top is exactly y, so a thin slice is used. It may
    // touch the next row as well, hence the exact check below. Over a header or footer there is no
    // row.
    auto rows = rowsBetween(y, y + 1e-9);
    for (const IndexPath& path : rows) {
        if (y >= rowY(path) && y < rowY(path) + rowHeight(path))
            return path;
    }
    return std::nullopt;
}

}
