/*
 * Keeps a scrolling list of rows in step with its data source while holding cells for the rows in
 * sight. Setting the data source, the delegate or a height just marks the table as stale; the next
 * layout pass or query runs ensureLoaded, which drops the old views, asks for counts and heights
 * and fills the visible area through updateVisibleViews. Scrolling repeats that last step alone.
 * Cells, selection and the open delete button are all keyed by index path, so inserting and
 * deleting rows must shift those keys together before the new counts are read.
 */
#include "platform/ui/TableView.h"

#include "platform/foundation/Log.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Label.h"

#include <algorithm>
#include <set>

namespace platform::ui {

namespace {

// Heights for sections left at the automatic height. A plain section without a title takes no
// room, while a grouped one still gets 18 above and 8 below as spacing.
constexpr double kTitledSectionHeight = 28;
constexpr double kGroupedTitledSectionHeight = 38;
constexpr double kGroupedHeaderHeight = 18;
constexpr double kGroupedFooterHeight = 8;

}

TableView::TableView(const Rect& frame, Style style)
    : ScrollView(frame)
    , m_style(style)
{
    setBackgroundColor(style == Style::Grouped ? Color::rgb(0.937, 0.937, 0.957) : Color::white());
    setAlwaysBounceVertical(true);
}

std::shared_ptr<TableView> TableView::make(const Rect& frame, Style style)
{
    return std::make_shared<TableView>(frame, style);
}

void TableView::didMoveToSuperview()
{
    ScrollView::didMoveToSuperview();
    // The recognizer is made on the first move only. Without this check a later move to another
    // parent would add a second one, and a swipe would be handled twice.
    if (m_swipe)
        return;
    m_swipe = SwipeGestureRecognizer::make(SwipeGestureRecognizer::Left, [this](GestureRecognizer& swipe) {
        if (auto row = indexPathForRowAtPoint(swipe.locationIn(this)))
            showDeleteConfirmation(*row);
    });
    addGestureRecognizer(m_swipe);
}

void TableView::setDataSource(std::weak_ptr<TableViewDataSource> dataSource)
{
    m_dataSource = std::move(dataSource);
    setNeedsReload();
}

void TableView::setDelegate(std::weak_ptr<TableViewDelegate> delegate)
{
    m_delegate = delegate;
    // The scroll view keeps its own weak pointer to the same object. An empty or expired delegate
    // locks to null, so an empty pointer is passed on.
    ScrollView::setDelegate(std::weak_ptr<ScrollViewDelegate>(delegate.lock()));
    setNeedsReload();
}

double TableView::defaultHeaderHeight(int section)
{
    return defaultSectionHeight(section, true);
}

double TableView::defaultFooterHeight(int section)
{
    return defaultSectionHeight(section, false);
}

double TableView::defaultSectionHeight(int section, bool header)
{
    const double set = header ? m_sectionHeaderHeight : m_sectionFooterHeight;
    // Zero is a real choice and hides the header or footer; a negative value such as
    // kAutomaticDimension falls through to the title and style.
    if (set >= 0)
        return set;
    auto ds = dataSource();
    // What counts is whether the optional holds a value, so an empty title still gets the titled
    // height.
    const bool titled = ds && (header ? ds->titleForHeaderInSection(*this, section) : ds->titleForFooterInSection(*this, section));
    if (m_style == Style::Plain)
        return titled ? kTitledSectionHeight : 0;
    return titled ? kGroupedTitledSectionHeight : header ? kGroupedHeaderHeight : kGroupedFooterHeight;
}

void TableView::setSeparatorStyle(SeparatorStyle style)
{
    m_separatorStyle = style;
    updateVisibleViews();
}

void TableView::setSeparatorColor(Color color)
{
    m_separatorColor = color;
    updateVisibleViews();
}

void TableView::setSeparatorInset(EdgeInsets inset)
{
    m_separatorInset = inset;
    updateVisibleViews();
}

void TableView::setTableHeaderView(std::shared_ptr<View> view)
{
    replaceTableView(m_tableHeaderView, std::move(view));
}

void TableView::setTableFooterView(std::shared_ptr<View> view)
{
    replaceTableView(m_tableFooterView, std::move(view));
}

void TableView::replaceTableView(std::shared_ptr<View>& slot, std::shared_ptr<View> view)
{
    // The old view goes before the new one comes, so setting the same view again ends with it
    // attached.
    if (slot)
        slot->removeFromSuperview();
    slot = std::move(view);
    if (slot)
        addSubview(slot);
    // With a reload pending, the layout is rebuilt then anyway; refreshing here would ask the data
    // source earlier than needed.
    if (!m_needsReload)
        refreshLayout();
}

void TableView::registerCell(const std::string& identifier, CellFactory factory)
{
    m_factories[identifier] = std::move(factory);
}

std::shared_ptr<TableViewCell> TableView::dequeueReusableCell(const std::string& identifier)
{
    if (auto cell = m_cells.dequeue(identifier))
        return cell;
    auto factory = m_factories.find(identifier);
    if (factory != m_factories.end() && factory->second)
        return factory->second(identifier);
    return nullptr;
}

// Several changes in a row cost one reload, because the work waits for the next layout pass or
// query.
void TableView::setNeedsReload()
{
    m_needsReload = true;
    setNeedsLayout();
}

void TableView::ensureLoaded()
{
    if (!m_needsReload)
        return;
    // Cleared before the work starts: updateVisibleViews does nothing while the flag is set, and a
    // data source that queries the table during the load would start it over.
    m_needsReload = false;
    // The delete button is closed while its cell can still be found under its row. The selection
    // is kept, and placeCell applies it to whichever row now has that path.
    hideDeleteConfirmation();
    m_cells.recycleAll();
    for (auto* views : {&m_headers, &m_footers}) {
        for (auto& [section, view] : *views)
            if (view)
                view->removeFromSuperview();
        views->clear();
    }
    rebuildLayout();
    updateVisibleViews();
}

// Loads at once instead of at the next layout pass, so callers can use the new row positions right
// after it.
void TableView::reloadData()
{
    m_needsReload = true;
    ensureLoaded();
}

void TableView::reloadDataKeepingPlace()
{
    // A stale table is loaded first, so that the anchor is measured in a layout that matches the
    // current data.
    ensureLoaded();
    const Point offset = contentOffset();
    // A table without a height still asks for a strip one point high.
    const auto inSight = m_layout.rowsBetween(offset.y, offset.y + std::max(1.0, bounds().height()));
    const double anchorY = inSight.empty() ? 0 : m_layout.rowY(inSight.front());
    reloadData();
    if (inSight.empty() || !m_layout.contains(inSight.front()))
        return;
    // With the offset at 450 and the first row in sight at 440, a row above that grows by 20 puts
    // the anchor at 460. The offset becomes 470, and the row still starts 10 above the top edge.
    const double moved = m_layout.rowY(inSight.front()) - anchorY;
    if (moved != 0)
        setContentOffset(clampedOffset({offset.x, offset.y + moved}));
}

// Reads counts and heights and asks for no cells, so its cost grows with the number of rows, not
// with what is in sight. With a delegate, the heights come from it; the table's own row height and
// section defaults are used here only without one.
void TableView::rebuildLayout()
{
    auto ds = dataSource();
    auto d = tableDelegate();
    std::vector<TableViewLayout::Section> sections;
    const int sectionCount = ds ? std::max(0, ds->numberOfSectionsInTableView(*this)) : 0;
    for (int s = 0; s < sectionCount; ++s) {
        TableViewLayout::Section section;
        section.headerHeight = d ? d->heightForHeaderInSection(*this, s) : defaultHeaderHeight(s);
        section.footerHeight = d ? d->heightForFooterInSection(*this, s) : defaultFooterHeight(s);
        // A negative count is taken as zero; the cast below would turn it into a huge size to
        // reserve.
        const int rows = std::max(0, ds->numberOfRowsInSection(*this, s));
        section.rowHeights.reserve(static_cast<std::size_t>(rows));
        for (int r = 0; r < rows; ++r)
            section.rowHeights.push_back(d ? d->heightForRowAtIndexPath(*this, {s, r}) : m_rowHeight);
        sections.push_back(std::move(section));
    }
    const double headerHeight = m_tableHeaderView ? m_tableHeaderView->frame().height() : 0;
    const double footerHeight = m_tableFooterView ? m_tableFooterView->frame().height() : 0;
    m_layout.rebuild(headerHeight, std::move(sections), footerHeight);
    // Should the new content size move the offset, updateVisibleViews must not run yet, since
    // cells may still stand under rows the new layout lacks. The former value is put back, not
    // false, so a rebuild inside a running update doesn't lift that update's guard.
    const bool updating = m_updating;
    m_updating = true;
    setContentSize({contentWidth(), m_layout.contentHeight()});
    m_updating = updating;
}

// Reads counts and heights again but keeps the cells in sight, which are merely placed anew. A row
// whose content changed needs its cell given back first, as reloadRows does.
void TableView::refreshLayout()
{
    ensureLoaded();
    rebuildLayout();
    // Rows past the new end lose their cells.
    m_cells.recycleIf([&](IndexPath path) { return !m_layout.contains(path); });
    updateVisibleViews();
}

void TableView::contentOffsetDidChange()
{
    if (!m_needsReload)
        updateVisibleViews();
}

void TableView::layoutSubviews()
{
    ScrollView::layoutSubviews();
    if (m_needsReload)
        ensureLoaded();
    else {
        // After a change of width the content size and the visible views follow it here; row
        // heights are not asked for again.
        setContentSize({contentWidth(), m_layout.contentHeight()});
        updateVisibleViews();
    }
}

void TableView::updateVisibleViews()
{
    // Data source and delegate calls below can lead back here, for instance by scrolling. Such a
    // nested call returns at once, so the cell map isn't changed halfway through the loop.
    if (m_updating || m_needsReload)
        return;
    m_updating = true;
    const double top = contentOffset().y;
    const double bottom = top + bounds().height();
    const std::vector<IndexPath> rows = m_layout.rowsBetween(top, bottom);
    const std::set<IndexPath> wanted(rows.begin(), rows.end());

    // Rows out of sight give up their cells before new ones are asked for, so that
    // dequeueReusableCell can hand those same cells to the rows scrolling in.
    m_cells.recycleIf([&](IndexPath path) {
        if (wanted.count(path))
            return false;
        // A delete button that scrolls out of sight is forgotten; otherwise the next tap would be
        // spent on closing it instead of selecting a row.
        if (m_deleteRow == path)
            m_deleteRow.reset();
        return true;
    });
    auto ds = dataSource();
    auto d = tableDelegate();
    for (const IndexPath& path : rows) {
        if (auto shown = m_cells.at(path)) {
            placeCell(*shown, path);
            continue;
        }
        std::shared_ptr<TableViewCell> cell = ds ? ds->cellForRowAtIndexPath(*this, path) : nullptr;
        if (!cell) {
            // A data source that gives no cell gets an empty row rather than a crash.
            Log::write("TableView: no cell for row " + std::to_string(path.row) + " of section " + std::to_string(path.section));
            cell = TableViewCell::make();
        }
        // Cells go behind the other subviews, so section headers and footers stay in front of
        // them.
        insertSubview(cell, 0);
        // Entered before the delegate hears of it, so that indexPathForCell already finds the cell
        // inside willDisplayCell.
        m_cells.visible()[path] = cell;
        placeCell(*cell, path);
        if (d)
            d->willDisplayCell(*this, *cell, path);
    }

    const std::vector<int> sections = m_layout.sectionsBetween(top, bottom);
    updateSectionViews(m_headers, sections, true);
    updateSectionViews(m_footers, sections, false);
    // The header gets the height read at the last rebuildLayout, while the footer keeps the height
    // it has now.
    if (m_tableHeaderView)
        m_tableHeaderView->setFrame({0, 0, contentWidth(), m_layout.tableHeaderHeight()});
    if (m_tableFooterView)
        m_tableFooterView->setFrame({0, m_layout.tableFooterY(), contentWidth(), m_tableFooterView->frame().height()});
    m_updating = false;
}

void TableView::placeCell(TableViewCell& cell, IndexPath path)
{
    cell.setFrame({0, m_layout.rowY(path), contentWidth(), m_layout.rowHeight(path)});
    cell.applyTableSeparator(m_separatorStyle == SeparatorStyle::SingleLine, m_separatorColor, m_separatorInset);
    // This also corrects a reused cell that comes back with another row's state. The setter is
    // skipped when nothing differs, since this runs for the visible cells at every scroll step.
    // With no selection the comparison is false for every path.
    if (cell.isSelected() != (m_selected == path))
        cell.setSelected(m_selected == path);
    cell.layoutIfNeeded();
}

std::shared_ptr<View> TableView::makeSectionView(int section, bool header)
{
    auto d = tableDelegate();
    // A view from the delegate wins over a title from the data source; with neither, the section
    // has no view here, though it may still take up height.
    if (auto custom = d ? (header ? d->viewForHeaderInSection(*this, section) : d->viewForFooterInSection(*this, section)) : nullptr)
        return custom;
    auto ds = dataSource();
    const auto title = ds ? (header ? ds->titleForHeaderInSection(*this, section) : ds->titleForFooterInSection(*this, section)) : std::nullopt;
    if (!title)
        return nullptr;
    auto view = View::make();
    view->setBackgroundColor(m_style == Style::Plain ? Color::rgb(0.97, 0.97, 0.97) : Color::clear());
    auto label = Label::make(*title, Font::systemFont(14));
    label->setTextColor(Color::gray(0.43));
    // updateSectionViews finds the label by this tag when it fits it to the width.
    label->setTag(1);
    view->addSubview(label);
    return view;
}

void TableView::updateSectionViews(std::map<int, std::shared_ptr<View>>& views, const std::vector<int>& sections, bool header)
{
    const std::set<int> wanted(sections.begin(), sections.end());
    for (auto it = views.begin(); it != views.end();) {
        if (!wanted.count(it->first)) {
            if (it->second)
                it->second->removeFromSuperview();
            it = views.erase(it);
        } else {
            ++it;
        }
    }
    for (int section : sections) {
        const double height = header ? m_layout.headerHeight(section) : m_layout.footerHeight(section);
        if (height <= 0)
            continue;
        auto found = views.find(section);
        if (found == views.end()) {
            auto view = makeSectionView(section, header);
            if (view)
                addSubview(view);
            // A missing view is stored as null too, so the delegate and data source aren't asked
            // again at each scroll step. The entry goes when the section leaves the visible area
            // or is reloaded.
            found = views.emplace(section, view).first;
        }
        if (!found->second)
            continue;
        const double y = header ? m_layout.headerY(section) : m_layout.footerY(section);
        found->second->setFrame({0, y, contentWidth(), height});
        // Views from the delegate pass through here as well, so a subview of theirs tagged 1 is
        // framed the same way. At a width of 320 the label is 290 wide; below 30 it is zero, not
        // negative. The second check keeps a view that bears the tag itself from being moved as
        // its own label.
        if (auto label = found->second->viewWithTag(1); label && label.get() != found->second.get())
            label->setFrame({15, 0, std::max(0.0, contentWidth() - 30), height});
    }
}

void TableView::reloadRows(const std::vector<IndexPath>& paths, RowAnimation)
{
    ensureLoaded();
    for (const IndexPath& path : paths) {
        // A row without a cell needs nothing now, as it gets a fresh one when it scrolls in. The
        // cells given back here are asked for again by refreshLayout, which reads the heights anew
        // as well.
        if (!m_cells.at(path))
            continue;
        if (m_deleteRow == path)
            hideDeleteConfirmation();
        m_cells.recycleAt(path);
    }
    refreshLayout();
}

void TableView::reloadSections(const std::vector<int>& sections, RowAnimation)
{
    ensureLoaded();
    const std::set<int> chosen(sections.begin(), sections.end());
    std::vector<IndexPath> rows;
    for (const IndexPath& path : m_cells.paths())
        if (chosen.count(path.section))
            rows.push_back(path);
    // Dropping the entries makes updateSectionViews build the headers and footers again with their
    // current titles. That happens in the refreshLayout at the end of reloadRows, even when the
    // list of rows is empty.
    for (int section : chosen) {
        for (auto* views : {&m_headers, &m_footers}) {
            auto found = views->find(section);
            if (found == views->end())
                continue;
            if (found->second)
                found->second->removeFromSuperview();
            views->erase(found);
        }
    }
    reloadRows(rows);
}

// Moves the cells, the selection and the open delete button from fromRow on by delta. With fromRow
// 3 and delta +1, rows 2, 3 and 4 become 2, 4 and 5. For a delta of -1 the row just before fromRow
// must have been vacated: emplace keeps the first cell under a path and would leave the second out
// of the map.
void TableView::shiftRows(int section, int fromRow, int delta)
{
    auto moved = [&](IndexPath p) {
        return p.section == section && p.row >= fromRow ? IndexPath{p.section, p.row + delta} : p;
    };
    std::map<IndexPath, std::shared_ptr<TableViewCell>> shifted;
    for (auto& [path, cell] : m_cells.visible())
        shifted.emplace(moved(path), std::move(cell));
    m_cells.visible() = std::move(shifted);
    if (m_selected)
        m_selected = moved(*m_selected);
    if (m_deleteRow)
        m_deleteRow = moved(*m_deleteRow);
}

void TableView::insertRows(const std::vector<IndexPath>& paths, RowAnimation)
{
    ensureLoaded();
    std::map<int, int> expected = rowCounts();
    std::vector<IndexPath> sorted = paths;
    std::sort(sorted.begin(), sorted.end());
    // The paths name rows as they stand after the insertion, so the lowest goes first. Inserting 1
    // and 3 among rows 0, 1, 2 first gives 0, 2, 3 and then 0, 2, 4, which leaves exactly 1 and 3
    // free.
    for (const IndexPath& path : sorted) {
        shiftRows(path.section, path.row, +1);
        ++expected[path.section];
    }
    rebuildLayout();
    if (!reloadIfCountsDiffer(expected, "inserted"))
        refreshLayout();
}

void TableView::deleteRows(const std::vector<IndexPath>& paths, RowAnimation)
{
    ensureLoaded();
    std::map<int, int> expected = rowCounts();
    std::vector<IndexPath> sorted = paths;
    std::sort(sorted.begin(), sorted.end());
    // A path given twice would shift the rows below it twice and be counted twice.
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    // The doomed rows let go of their button, selection and cell while the old paths still hold;
    // this also vacates the places the shifts below move into.
    for (const IndexPath& path : sorted) {
        if (m_deleteRow == path)
            hideDeleteConfirmation();
        if (m_selected == path)
            m_selected.reset();
        m_cells.recycleAt(path);
    }
    // The paths name rows as they stood before the deletion, so the highest goes first. Deleting 1
    // and 3 of rows 0 to 4 moves 4 to 3, then 2 and 3 to 1 and 2. Going upwards, the old row 4
    // would stop at 3 and leave a gap.
    for (auto it = sorted.rbegin(); it != sorted.rend(); ++it) {
        shiftRows(it->section, it->row + 1, -1);
        --expected[it->section];
    }
    rebuildLayout();
    if (!reloadIfCountsDiffer(expected, "deleted"))
        refreshLayout();
}

// Counts come from the layout, not the data source, so this has to be called before rebuildLayout
// replaces the old numbers.
std::map<int, int> TableView::rowCounts() const
{
    std::map<int, int> counts;
    for (int s = 0; s < m_layout.numberOfSections(); ++s)
        counts[s] = m_layout.numberOfRows(s);
    return counts;
}

// Compares the old counts plus the change with what rebuildLayout has just read. If one row was
// added to 5 but the data source still says 5, then 6 differs from 5 and the table reloads. True
// tells the caller that no refresh is needed any more.
bool TableView::reloadIfCountsDiffer(const std::map<int, int>& expected, const char* change)
{
    for (const auto& [section, rows] : expected) {
        if (m_layout.numberOfRows(section) != rows) {
            Log::write(std::string("TableView: rows ") + change + " but the data source counts " +
                std::to_string(m_layout.numberOfRows(section)) + " in section " + std::to_string(section) + ", not " +
                std::to_string(rows) + "; reloading");
            reloadData();
            return true;
        }
    }
    return false;
}

int TableView::numberOfSections()
{
    ensureLoaded();
    return m_layout.numberOfSections();
}

int TableView::numberOfRowsInSection(int section)
{
    ensureLoaded();
    return m_layout.numberOfRows(section);
}

Rect TableView::rectForRow(IndexPath path)
{
    ensureLoaded();
    if (!m_layout.contains(path))
        return {};
    return {0, m_layout.rowY(path), contentWidth(), m_layout.rowHeight(path)};
}

Rect TableView::rectForHeaderInSection(int section)
{
    ensureLoaded();
    return {0, m_layout.headerY(section), contentWidth(), m_layout.headerHeight(section)};
}

Rect TableView::rectForFooterInSection(int section)
{
    ensureLoaded();
    return {0, m_layout.footerY(section), contentWidth(), m_layout.footerHeight(section)};
}

std::optional<IndexPath> TableView::indexPathForRowAtPoint(Point point)
{
    ensureLoaded();
    // The right edge itself already counts as outside: at a width of 320, x may run from 0 to just
    // below 320.
    if (point.x < 0 || point.x >= contentWidth())
        return std::nullopt;
    return m_layout.rowAt(point.y);
}

// Looks for the very same cell object among those in sight, without loading. Inserted and deleted
// rows change the answer for a cell, so ask when the path is needed instead of storing it.
std::optional<IndexPath> TableView::indexPathForCell(const TableViewCell& cell) const
{
    for (const auto& [path, visible] : m_cells.visible())
        if (visible.get() == &cell)
            return path;
    return std::nullopt;
}

std::shared_ptr<TableViewCell> TableView::cellForRowAtIndexPath(IndexPath path)
{
    // The layout pass comes first so that the cells match the current offset and size, and
    // ensureLoaded picks up a reload still pending. Unlike the data source method of the same
    // name, this makes no cell for a row out of sight; it returns null.
    layoutIfNeeded();
    ensureLoaded();
    return m_cells.at(path);
}

std::vector<std::shared_ptr<TableViewCell>> TableView::visibleCells()
{
    layoutIfNeeded();
    ensureLoaded();
    return m_cells.cells();
}

std::vector<IndexPath> TableView::indexPathsForVisibleRows()
{
    layoutIfNeeded();
    ensureLoaded();
    return m_cells.paths();
}

std::shared_ptr<View> TableView::headerViewForSection(int section)
{
    return sectionView(m_headers, section);
}

std::shared_ptr<View> TableView::footerViewForSection(int section)
{
    return sectionView(m_footers, section);
}

// The map is passed by reference, so views created by the two calls below are seen by the search.
// Null can mean a section out of sight or one without such a view.
std::shared_ptr<View> TableView::sectionView(const std::map<int, std::shared_ptr<View>>& views, int section)
{
    layoutIfNeeded();
    ensureLoaded();
    auto found = views.find(section);
    return found == views.end() ? nullptr : found->second;
}

void TableView::scrollToRow(IndexPath path, ScrollPosition position, bool animated)
{
    ensureLoaded();
    if (!m_layout.contains(path))
        return;
    const Rect row = rectForRow(path);
    const double height = bounds().height();
    Point offset = contentOffset();
    // For a row from 440 to 484 in a table 400 high, Top gives 440, Middle 262 and Bottom 84. The
    // result is clamped afterwards, so a row near either end may not reach the place asked for.
    switch (position) {
    case ScrollPosition::Top:
        offset.y = row.minY();
        break;
    case ScrollPosition::Middle:
        offset.y = row.midY() - height / 2;
        break;
    case ScrollPosition::Bottom:
        offset.y = row.maxY() - height;
        break;
    case ScrollPosition::None:
        scrollRectToVisible(row, animated);
        return;
    }
    setContentOffset(clampedOffset(offset), animated);
}

void TableView::selectRow(std::optional<IndexPath> path, bool animated, ScrollPosition position)
{
    ensureLoaded();
    if (auto cell = m_selected ? m_cells.at(*m_selected) : nullptr)
        cell->setSelected(false, animated);
    // Cleared before the new path is checked, so no path, or one the table lacks, leaves nothing
    // selected.
    m_selected.reset();
    if (!path || !m_layout.contains(*path))
        return;
    m_selected = path;
    // A row out of sight has no cell to mark; placeCell selects it when it scrolls in.
    if (auto cell = m_cells.at(*path))
        cell->setSelected(true, animated);
    if (position != ScrollPosition::None)
        scrollToRow(*path, position, animated);
}

void TableView::deselectRow(IndexPath path, bool animated)
{
    if (m_selected != path)
        return;
    m_selected.reset();
    if (auto cell = m_cells.at(path))
        cell->setSelected(false, animated);
}

void TableView::tapRow(IndexPath path)
{
    ensureLoaded();
    if (m_deleteRow) {
        // The first tap only closes the uncovered delete button.
        hideDeleteConfirmation();
        return;
    }
    if (!m_allowsSelection || !m_layout.contains(path))
        return;
    auto d = tableDelegate();
    // Tapping the selected row again skips the deselect message but still reports a selection.
    if (m_selected && *m_selected != path) {
        // Copied because deselectRow empties m_selected before the delegate is told.
        const IndexPath previous = *m_selected;
        deselectRow(previous, false);
        if (d)
            d->didDeselectRowAtIndexPath(*this, previous);
    }
    selectRow(path, false, ScrollPosition::None);
    if (d)
        d->didSelectRowAtIndexPath(*this, path);
}

bool TableView::showDeleteConfirmation(IndexPath path)
{
    ensureLoaded();
    auto ds = dataSource();
    if (!ds || !m_layout.contains(path) || !ds->canEditRowAtIndexPath(*this, path))
        return false;
    auto d = tableDelegate();
    if (d && d->editingStyleForRowAtIndexPath(*this, path) != TableViewCellEditingStyle::Delete)
        return false;
    // The button lives in the cell, so a row out of sight cannot show one and the call returns
    // false.
    auto cell = m_cells.at(path);
    if (!cell)
        return false;
    // At most one row shows the button, and the earlier one is closed before m_deleteRow names the
    // new row.
    hideDeleteConfirmation();
    const std::string title = d ? d->titleForDeleteConfirmationButtonForRowAtIndexPath(*this, path) : "删除";
    m_deleteRow = path;
    // The table holds its cells, so a strong pointer in the cell's handler could keep the table
    // alive through its own cell.
    std::weak_ptr<View> weak = weak_from_this();
    cell->showDeleteConfirmation(title, [weak] {
        auto self = std::static_pointer_cast<TableView>(weak.lock());
        if (!self || !self->m_deleteRow)
            return;
        // Read at the press instead of captured, as shiftRows may have moved the row since: shown
        // on row 4, with a row then inserted at 0, it commits row 5. The copy is needed because
        // hiding the button empties m_deleteRow.
        const IndexPath row = *self->m_deleteRow;
        self->hideDeleteConfirmation();
        if (auto source = self->dataSource())
            source->commitEditingStyle(*self, TableViewCellEditingStyle::Delete, row);
    });
    return true;
}

void TableView::hideDeleteConfirmation()
{
    if (!m_deleteRow)
        return;
    if (auto cell = m_cells.at(*m_deleteRow))
        cell->hideDeleteConfirmation();
    m_deleteRow.reset();
}

void TableView::touchesBegan(const Touch& touch)
{
    // Remembered even when nothing is highlighted, because touchesEnded needs the starting row in
    // order to close an open delete button through tapRow.
    m_highlighted = indexPathForRowAtPoint(touch.locationIn(this));
    if (m_highlighted && m_allowsSelection && !m_deleteRow)
        if (auto cell = m_cells.at(*m_highlighted))
            cell->setHighlighted(true);
}

void TableView::touchesEnded(const Touch& touch)
{
    // Copied first, since touchesCancelled, used here to remove the highlight, empties
    // m_highlighted.
    const auto began = m_highlighted;
    touchesCancelled(touch);
    // A tap counts when the finger lifts over the row it went down on. A touch that ends elsewhere
    // selects nothing and just closes an open delete button.
    if (began && indexPathForRowAtPoint(touch.locationIn(this)) == began)
        tapRow(*began);
    else
        hideDeleteConfirmation();
}

void TableView::touchesCancelled(const Touch&)
{
    if (auto cell = m_highlighted ? m_cells.at(*m_highlighted) : nullptr)
        cell->setHighlighted(false);
    m_highlighted.reset();
}

}
