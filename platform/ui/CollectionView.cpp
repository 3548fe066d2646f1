/*
 * Shows a data source's items in reusable cells placed by a layout. A new data source, delegate or
 * layout marks the view stale; ensureLoaded() then rereads the counts, lets the layout prepare,
 * sets the content size and ends in updateVisibleCells(), which recycles cells that left the
 * visible area and fetches the missing ones. Queries load first, so their answers fit the current
 * data. Two flags, m_needsReload and m_updating, keep these steps from running inside one another
 * when callbacks arrive midway.
 */
#include "platform/ui/CollectionView.h"

#include <algorithm>
#include <set>

namespace platform::ui {

CollectionView::CollectionView(const Rect& frame, std::shared_ptr<CollectionViewLayout> layout)
    : ScrollView(frame)
{
    setBackgroundColor(Color::black());
    setCollectionViewLayout(std::move(layout));
}

CollectionView::~CollectionView()
{
    // The layout is shared and may by now serve another collection, so its raw back pointer is
    // cleared only if it still points here.
    if (m_layout && m_layout->m_collectionView == this)
        m_layout->m_collectionView = nullptr;
}

std::shared_ptr<CollectionView> CollectionView::make(const Rect& frame, std::shared_ptr<CollectionViewLayout> layout)
{
    return std::make_shared<CollectionView>(frame, std::move(layout));
}

void CollectionView::setCollectionViewLayout(std::shared_ptr<CollectionViewLayout> layout)
{
    if (m_layout && m_layout->m_collectionView == this)
        m_layout->m_collectionView = nullptr;
    m_layout = std::move(layout);
    if (m_layout)
        m_layout->m_collectionView = this;
    invalidate();
}

void CollectionView::setDataSource(std::weak_ptr<CollectionViewDataSource> dataSource)
{
    m_dataSource = std::move(dataSource);
    invalidate();
}

void CollectionView::setDelegate(std::weak_ptr<CollectionViewDelegate> delegate)
{
    m_delegate = delegate;
    // A delegate that has already expired locks to null, which hands the scroll view an empty
    // pointer.
    ScrollView::setDelegate(std::weak_ptr<ScrollViewDelegate>(delegate.lock()));
    invalidate();
}

void CollectionView::registerCell(const std::string& identifier, CellFactory factory)
{
    m_factories[identifier] = std::move(factory);
}

std::shared_ptr<CollectionViewCell> CollectionView::dequeueReusableCell(const std::string& identifier, IndexPath)
{
    if (auto cell = m_cells.dequeue(identifier))
        return cell;
    auto factory = m_factories.find(identifier);
    if (factory == m_factories.end() || !factory->second)
        return nullptr;
    auto cell = factory->second();
    // Factories need not know the identifier; a cell made outside this method keeps an empty one.
    if (cell)
        cell->m_reuseIdentifier = identifier;
    return cell;
}

void CollectionView::invalidate()
{
    m_needsReload = true;
    setNeedsLayout();
}

void CollectionView::reloadData()
{
    invalidate();
    ensureLoaded();
}

void CollectionView::ensureLoaded()
{
    if (!m_needsReload)
        return;
    // Cleared before the work starts: prepareLayout() may ask for the counts, whose getters call
    // ensureLoaded() again, and with the flag still set that would recurse without end.
    m_needsReload = false;
    m_cells.recycleAll();
    m_counts.clear();
    auto ds = dataSource();
    const int sections = ds ? std::max(0, ds->numberOfSectionsInCollectionView(*this)) : 0;
    for (int s = 0; s < sections; ++s)
        m_counts.push_back(std::max(0, ds->numberOfItemsInSection(*this, s)));
    // The selection survives a reload if its path still exists: with 4 items left in the section,
    // row 3 stays selected and row 4 is dropped. The section is tested first so that m_counts is
    // not indexed past its end.
    if (m_selected && (m_selected->section >= sections || m_selected->row >= m_counts[std::size_t(m_selected->section)]))
        m_selected.reset();
    m_preparedBounds = bounds();
    if (m_layout) {
        m_layout->prepareLayout();
        // A new content size can move the offset and so call contentOffsetDidChange(); the flag
        // holds back that cell update until the size is in place.
        m_updating = true;
        setContentSize(m_layout->collectionViewContentSize());
        m_updating = false;
    }
    updateVisibleCells();
}

int CollectionView::numberOfSections()
{
    ensureLoaded();
    return static_cast<int>(m_counts.size());
}

int CollectionView::numberOfItemsInSection(int section)
{
    ensureLoaded();
    return section >= 0 && section < static_cast<int>(m_counts.size()) ? m_counts[std::size_t(section)] : 0;
}

void CollectionView::contentOffsetDidChange()
{
    if (!m_needsReload)
        updateVisibleCells();
}

void CollectionView::layoutSubviews()
{
    ScrollView::layoutSubviews();
    // Compares with the bounds the layout was last prepared for. Under the default rule, going
    // from 320 to 480 wide reloads, while a change of height just updates the cells.
    if (!m_needsReload && m_layout && m_layout->shouldInvalidateLayoutForBoundsChange(m_preparedBounds, bounds()))
        m_needsReload = true;
    if (m_needsReload)
        ensureLoaded();
    else
        updateVisibleCells();
}

void CollectionView::updateVisibleCells()
{
    if (m_updating || m_needsReload || !m_layout)
        return;
    m_updating = true;
    // In content coordinates: an offset of (0, 200) with a size of 320 by 480 covers y from 200 to
    // 680.
    const Rect visible{contentOffset(), bounds().size};
    std::vector<IndexPath> wanted;
    // A layout may override itemsInRect(), so paths outside the loaded counts are dropped before
    // the data source is asked for them.
    for (const IndexPath& path : m_layout->itemsInRect(visible))
        if (path.section >= 0 && path.section < int(m_counts.size()) && path.row >= 0 && path.row < m_counts[std::size_t(path.section)])
            wanted.push_back(path);
    const std::set<IndexPath> wantedSet(wanted.begin(), wanted.end());
    // Recycling comes before fetching, so a cell that just scrolled out can serve an item
    // scrolling in during the same pass.
    m_cells.recycleIf([&](IndexPath path) { return !wantedSet.count(path); });
    auto ds = dataSource();
    for (const IndexPath& path : wanted) {
        std::shared_ptr<CollectionViewCell> cell = m_cells.at(path);
        if (!cell) {
            cell = ds ? ds->cellForItemAtIndexPath(*this, path) : nullptr;
            // A plain cell fills the gap and is recorded like the others, so the data source is
            // not asked for this item again on the next pass.
            if (!cell)
                cell = CollectionViewCell::make();
            insertSubview(cell, 0);
            m_cells.visible()[path] = cell;
        }
        cell->setFrame(m_layout->frameForItem(path).value_or(Rect{}));
        // Set on each pass, as a reused cell may come from another item. An empty m_selected
        // equals no path.
        cell->setSelected(m_selected == path);
        cell->layoutIfNeeded();
    }
    m_updating = false;
}

std::shared_ptr<CollectionViewCell> CollectionView::cellForItemAtIndexPath(IndexPath path)
{
    layoutIfNeeded();
    ensureLoaded();
    return m_cells.at(path);
}

std::vector<std::shared_ptr<CollectionViewCell>> CollectionView::visibleCells()
{
    layoutIfNeeded();
    ensureLoaded();
    return m_cells.cells();
}

std::vector<IndexPath> CollectionView::indexPathsForVisibleItems()
{
    layoutIfNeeded();
    ensureLoaded();
    return m_cells.paths();
}

std::optional<IndexPath> CollectionView::indexPathForItemAtPoint(Point point)
{
    ensureLoaded();
    if (!m_layout)
        return std::nullopt;
    // The one-point probe can meet two neighbours: at x 49.5 it touches items spanning 0 to 50 and
    // 50 to 100. The contains() test then picks the first.
    for (const IndexPath& path : m_layout->itemsInRect({point.x, point.y, 1, 1}))
        if (auto frame = m_layout->frameForItem(path); frame && frame->contains(point))
            return path;
    return std::nullopt;
}

// Does not call the delegate; touchesEnded() does that. An item without a cell gets its selected
// look when updateVisibleCells() creates one.
void CollectionView::selectItem(std::optional<IndexPath> path)
{
    ensureLoaded();
    if (auto cell = m_selected ? m_cells.at(*m_selected) : nullptr)
        cell->setSelected(false);
    m_selected = path;
    if (auto cell = path ? m_cells.at(*path) : nullptr)
        cell->setSelected(true);
}

void CollectionView::deselectItem(IndexPath path)
{
    if (m_selected == path)
        selectItem(std::nullopt);
}

void CollectionView::scrollToItem(IndexPath path, bool animated)
{
    ensureLoaded();
    if (auto frame = m_layout ? m_layout->frameForItem(path) : std::nullopt)
        scrollRectToVisible(*frame, animated);
}

void CollectionView::touchesEnded(const Touch& touch)
{
    auto path = indexPathForItemAtPoint(touch.locationIn(this));
    if (!path || !m_allowsSelection) {
        ScrollView::touchesEnded(touch);
        return;
    }
    auto d = collectionDelegate();
    if (m_selected && *m_selected != *path) {
        // Copied because deselectItem() clears m_selected before the delegate is told. Tapping the
        // selected item again skips this block but still reports a selection.
        const IndexPath previous = *m_selected;
        deselectItem(previous);
        if (d)
            d->didDeselectItemAtIndexPath(*this, previous);
    }
    selectItem(path);
    if (d)
        d->didSelectItemAtIndexPath(*this, *path);
}

}
