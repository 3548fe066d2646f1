#pragma once

#include "platform/ui/IndexPath.h"

#include <optional>
#include <vector>

namespace platform::ui {

// The vertical geometry of a table: where each section's header, rows and footer lie, below
// the table header view and above the table footer view. Lookups by position are binary searches.
class TableViewLayout {
public:
    struct Section {
        double headerHeight = 0;
        double footerHeight = 0;
        std::vector<double> rowHeights;
    };

    void rebuild(double tableHeaderHeight, std::vector<Section> sections, double tableFooterHeight);

    int numberOfSections() const { return static_cast<int>(m_sections.size()); }
    int numberOfRows(int section) const;
    bool contains(IndexPath) const;

    double contentHeight() const { return m_contentHeight; }
    double tableHeaderHeight() const { return m_tableHeaderHeight; }
    double tableFooterY() const { return m_contentHeight - m_tableFooterHeight; }

    // Top edge and height of a row, header or footer.
    double rowY(IndexPath) const;
    double rowHeight(IndexPath) const;
    double headerY(int section) const;
    double headerHeight(int section) const;
    double footerY(int section) const;
    double footerHeight(int section) const;
    double sectionY(int section) const { return headerY(section); }

    // Rows that overlap [minY, maxY), in order.
    std::vector<IndexPath> rowsBetween(double minY, double maxY) const;
    // Sections whose span (header to footer) overlaps [minY, maxY).
    std::vector<int> sectionsBetween(double minY, double maxY) const;
    std::optional<IndexPath> rowAt(double y) const;

private:
    struct Placed {
        Section sizes;
        double top = 0;                   // header's top edge
        std::vector<double> rowTops;
        double footerTop = 0;
        double bottom() const { return footerTop + sizes.footerHeight; }
    };

    std::vector<Placed> m_sections;
    double m_tableHeaderHeight = 0;
    double m_tableFooterHeight = 0;
    double m_contentHeight = 0;
};

}
