#pragma once

#include "platform/ui/ReusableCells.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/TableViewLayout.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform::ui {

// A vertical list of rows in sections. Only the rows in the visible area have cells: a row that
// scrolls out gives its cell back to the reuse queue of its identifier, and the data source takes
// it from there (dequeueReusableCell) for the row that scrolls in.
class TableView : public ScrollView {
public:
    enum class Style { Plain, Grouped };
    enum class SeparatorStyle { None, SingleLine };
    enum class ScrollPosition { None, Top, Middle, Bottom };
    enum class RowAnimation { Fade, Right, Left, Top, Bottom, None, Middle, Automatic };
    using CellFactory = std::function<std::shared_ptr<TableViewCell>(const std::string& identifier)>;

    // Section header and footer heights that follow the style and the titles.
    static constexpr double kAutomaticDimension = -1;

    explicit TableView(const Rect& frame = {}, Style style = Style::Plain);
    static std::shared_ptr<TableView> make(const Rect& frame = {}, Style style = Style::Plain);
    std::string className() const override { return "TableView"; }

    Style style() const { return m_style; }
    // Both held weakly. The delegate is also the scroll view's delegate.
    std::shared_ptr<TableViewDataSource> dataSource() const { return m_dataSource.lock(); }
    void setDataSource(std::weak_ptr<TableViewDataSource> dataSource);
    std::shared_ptr<TableViewDelegate> tableDelegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<TableViewDelegate> delegate);

    double rowHeight() const { return m_rowHeight; }
    void setRowHeight(double height) { m_rowHeight = height; setNeedsReload(); }
    double sectionHeaderHeight() const { return m_sectionHeaderHeight; }
    void setSectionHeaderHeight(double height) { m_sectionHeaderHeight = height; setNeedsReload(); }
    double sectionFooterHeight() const { return m_sectionFooterHeight; }
    void setSectionFooterHeight(double height) { m_sectionFooterHeight = height; setNeedsReload(); }
    // The heights the defaults come to for a section (titles and style considered).
    double defaultHeaderHeight(int section);
    double defaultFooterHeight(int section);

    SeparatorStyle separatorStyle() const { return m_separatorStyle; }
    void setSeparatorStyle(SeparatorStyle style);
    Color separatorColor() const { return m_separatorColor; }
    void setSeparatorColor(Color color);
    EdgeInsets separatorInset() const { return m_separatorInset; }
    void setSeparatorInset(EdgeInsets inset);

    const std::shared_ptr<View>& tableHeaderView() const { return m_tableHeaderView; }
    void setTableHeaderView(std::shared_ptr<View>);
    const std::shared_ptr<View>& tableFooterView() const { return m_tableFooterView; }
    void setTableFooterView(std::shared_ptr<View>);

    // Cell reuse.
    void registerCell(const std::string& identifier, CellFactory factory);
    // A cell from the reuse queue (prepared for reuse), else a new one from the registered
    // factory, else nothing.
    std::shared_ptr<TableViewCell> dequeueReusableCell(const std::string& identifier);

    // Data.
    void reloadData();
    // Reloads everything, keeping the first row in sight where it is on the screen: a row above
    // it (or it itself) that grows or shrinks moves nothing the parent is looking at.
    void reloadDataKeepingPlace();
    void reloadRows(const std::vector<IndexPath>&, RowAnimation = RowAnimation::None);
    void reloadSections(const std::vector<int>&, RowAnimation = RowAnimation::None);
    // The data source must already count the new rows (or no longer count the deleted ones);
    // when its counts disagree the table reloads everything instead.
    void insertRows(const std::vector<IndexPath>&, RowAnimation = RowAnimation::None);
    void deleteRows(const std::vector<IndexPath>&, RowAnimation = RowAnimation::None);
    void insertSections(const std::vector<int>&, RowAnimation = RowAnimation::None) { reloadData(); }
    void deleteSections(const std::vector<int>&, RowAnimation = RowAnimation::None) { reloadData(); }
    void beginUpdates() {}
    void endUpdates() { refreshLayout(); }

    int numberOfSections();
    int numberOfRowsInSection(int section);

    // Geometry, in the table's content coordinates.
    Rect rectForRow(IndexPath);
    Rect rectForHeaderInSection(int section);
    Rect rectForFooterInSection(int section);
    std::optional<IndexPath> indexPathForRowAtPoint(Point);
    std::optional<IndexPath> indexPathForCell(const TableViewCell&) const;

    // Visible rows and their cells.
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(IndexPath);
    std::vector<std::shared_ptr<TableViewCell>> visibleCells();
    std::vector<IndexPath> indexPathsForVisibleRows();
    std::shared_ptr<View> headerViewForSection(int section);
    std::shared_ptr<View> footerViewForSection(int section);

    void scrollToRow(IndexPath, ScrollPosition, bool animated);

    // Selection: the delegate hears of taps, not of selection made in code.
    bool allowsSelection() const { return m_allowsSelection; }
    void setAllowsSelection(bool allows) { m_allowsSelection = allows; }
    std::optional<IndexPath> indexPathForSelectedRow() const { return m_selected; }
    void selectRow(std::optional<IndexPath>, bool animated, ScrollPosition);
    void deselectRow(IndexPath, bool animated);
    // A tap on a row, as a finger gives it: selects and tells the delegate.
    void tapRow(IndexPath);

    // Swipe to delete.
    bool showDeleteConfirmation(IndexPath);
    void hideDeleteConfirmation();
    std::optional<IndexPath> indexPathShowingDeleteConfirmation() const { return m_deleteRow; }

    void layoutSubviews() override;
    void touchesBegan(const Touch&) override;
    void touchesEnded(const Touch&) override;
    void touchesCancelled(const Touch&) override;

protected:
    void didMoveToSuperview() override;
    void contentOffsetDidChange() override;

private:
    void setNeedsReload();
    void ensureLoaded();
    void rebuildLayout();
    void refreshLayout();
    void updateVisibleViews();
    void placeCell(TableViewCell&, IndexPath);
    std::shared_ptr<View> makeSectionView(int section, bool header);
    void updateSectionViews(std::map<int, std::shared_ptr<View>>& views, const std::vector<int>& sections, bool header);
    void shiftRows(int section, int fromRow, int delta);
    double defaultSectionHeight(int section, bool header);
    void replaceTableView(std::shared_ptr<View>& slot, std::shared_ptr<View> view);
    std::map<int, int> rowCounts() const;
    bool reloadIfCountsDiffer(const std::map<int, int>& expected, const char* change);
    std::shared_ptr<View> sectionView(const std::map<int, std::shared_ptr<View>>& views, int section);
    double contentWidth() const { return bounds().width(); }

    Style m_style;
    std::weak_ptr<TableViewDataSource> m_dataSource;
    std::weak_ptr<TableViewDelegate> m_delegate;
    double m_rowHeight = 44;
    double m_sectionHeaderHeight = kAutomaticDimension;
    double m_sectionFooterHeight = kAutomaticDimension;
    SeparatorStyle m_separatorStyle = SeparatorStyle::SingleLine;
    Color m_separatorColor = Color::rgb(0.78, 0.78, 0.8);
    EdgeInsets m_separatorInset{0, 15, 0, 0};
    std::shared_ptr<View> m_tableHeaderView;
    std::shared_ptr<View> m_tableFooterView;
    bool m_allowsSelection = true;

    TableViewLayout m_layout;
    bool m_needsReload = true;
    bool m_updating = false;
    ReusableCells<TableViewCell> m_cells;
    std::map<int, std::shared_ptr<View>> m_headers;
    std::map<int, std::shared_ptr<View>> m_footers;
    std::map<std::string, CellFactory> m_factories;
    std::optional<IndexPath> m_selected;
    std::optional<IndexPath> m_highlighted;
    std::optional<IndexPath> m_deleteRow;
    std::shared_ptr<GestureRecognizer> m_swipe;
};

}
