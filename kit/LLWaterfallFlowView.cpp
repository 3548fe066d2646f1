/*
 * Spreads cells of varying height over columns and keeps only those on screen attached as
 * subviews. reloadData asks the data source and delegate for counts, margins and heights and
 * stores one frame per cell. A layout pass then compares these frames with the scroll position,
 * fetches cells that come into view and pools those that leave. Scrolling merely requests another
 * such pass. While answering cellAtIndex, the data source can take a pooled cell through
 * dequeueReusableCellWithIdentifier.
 */
#include "kit/LLWaterfallFlowView.h"

#include <algorithm>

namespace vq {

using platform::Rect;

std::shared_ptr<LLWaterfallFlowView> LLWaterfallFlowView::make(const Rect& frame)
{
    return std::make_shared<LLWaterfallFlowView>(frame);
}

void LLWaterfallFlowView::setDelegate(std::weak_ptr<LLWaterfallFlowViewDelegate> delegate)
{
    m_delegate = delegate;
    ScrollView::setDelegate(std::weak_ptr<platform::ui::ScrollViewDelegate>(delegate));
}

unsigned LLWaterfallFlowView::numberOfColumns()
{
    auto source = dataSource();
    if (!source)
        return kDefaultColumns;
    const auto columns = source->numberOfColumnsInWaterfallFlowView(*this);
    if (!columns)
        return kDefaultColumns;
    // No answer gives 3 columns, but an answer of 0 becomes 1, which keeps cellWithWith from
    // dividing by zero.
    return std::max(1u, *columns);
}

double LLWaterfallFlowView::marginForType(int type)
{
    auto flowDelegate = delegate();
    return (flowDelegate ? flowDelegate->marginForType(*this, type) : std::nullopt).value_or(kDefaultMargin);
}

double LLWaterfallFlowView::heightAtIndex(unsigned index)
{
    auto flowDelegate = delegate();
    return (flowDelegate ? flowDelegate->heightAtIndex(*this, index) : std::nullopt).value_or(kDefaultHeight);
}

double LLWaterfallFlowView::cellWithWith()
{
    const unsigned columns = numberOfColumns();
    const double left = marginForType(LLWaterfallFlowViewDelegate::Left);
    const double right = marginForType(LLWaterfallFlowViewDelegate::Right);
    const double gap = marginForType(LLWaterfallFlowViewDelegate::Column);
    // With a width of 320, 3 columns and all margins 8, this is (320 - 8 - 8 - 2 * 8) / 3 = 96.
    return (bounds().width() - left - right - (columns - 1) * gap) / columns;
}

bool LLWaterfallFlowView::isCellInScreen(const Rect& frame) const
{
    const double top = contentOffset().y;
    // The comparisons are strict, so a cell that only touches the top or bottom edge counts as off
    // screen.
    return frame.maxY() > top && frame.minY() < top + bounds().height();
}

void LLWaterfallFlowView::reloadData()
{
    for (const auto& [index, cell] : m_displayCells)
        cell->removeFromSuperview();
    m_cellFrames.clear();
    m_reusableCells.clear();
    m_displayCells.clear();

    auto source = dataSource();
    const unsigned count = source ? source->numberOfCellsInWaterfallFlowView(*this) : 0;
    if (count == 0)
        return;

    const unsigned columns = numberOfColumns();
    const double top = marginForType(LLWaterfallFlowViewDelegate::Top);
    const double left = marginForType(LLWaterfallFlowViewDelegate::Left);
    const double bottom = marginForType(LLWaterfallFlowViewDelegate::Bottom);
    const double columnGap = marginForType(LLWaterfallFlowViewDelegate::Column);
    const double rowGap = marginForType(LLWaterfallFlowViewDelegate::Row);
    const double width = cellWithWith();
    std::vector<double> bottoms(columns, 0);

    for (unsigned i = 0; i < count; ++i) {
        // The leftmost of equally short columns wins.
        const auto column = static_cast<std::size_t>(std::min_element(bottoms.begin(), bottoms.end()) - bottoms.begin());
        const double height = heightAtIndex(i);
        const double x = left + column * (width + columnGap);
        // A bottom of 0 marks a column without cells, which starts at the top margin. With columns
        // 96 wide, margins of 8 and heights 70, 50, 60 and 40, the first three end at 78, 58 and
        // 68, so the fourth goes to the second column at x = 8 + 104 = 112 and y = 58 + 8 = 66.
        const double y = bottoms[column] == 0 ? top : bottoms[column] + rowGap;
        m_cellFrames.push_back({x, y, width, height});
        bottoms[column] = y + height;
    }
    setContentSize({0, *std::max_element(bottoms.begin(), bottoms.end()) + bottom});
    setNeedsLayout();
}

void LLWaterfallFlowView::layoutSubviews()
{
    ScrollView::layoutSubviews();
    showVisibleCells();
}

void LLWaterfallFlowView::contentOffsetDidChange()
{
    setNeedsLayout();
}

void LLWaterfallFlowView::showVisibleCells()
{
    // Indexes rise, so on scrolling down the cells leaving at the top are pooled before the ones
    // entering below are requested, and one pass can reuse them.
    for (unsigned i = 0; i < m_cellFrames.size(); ++i) {
        const Rect& frame = m_cellFrames[i];
        auto shown = m_displayCells.find(i);
        if (isCellInScreen(frame)) {
            if (shown != m_displayCells.end())
                continue;
            auto source = dataSource();
            auto cell = source ? source->cellAtIndex(*this, i) : nullptr;
            // Nothing is recorded for a missing cell, so the next pass asks for it again.
            if (!cell)
                continue;
            cell->setFrame(frame);
            addSubview(cell);
            m_displayCells[i] = cell;
        } else if (shown != m_displayCells.end()) {
            auto cell = shown->second;
            cell->removeFromSuperview();
            m_displayCells.erase(shown);
            m_reusableCells.push_back(cell);
        }
    }
}

std::shared_ptr<LLWaterfallFlowViewCell> LLWaterfallFlowView::dequeueReusableCellWithIdentifier(const std::string& identifier)
{
    auto found = std::find_if(m_reusableCells.begin(), m_reusableCells.end(),
                              [&](const auto& cell) { return cell->indentifier() == identifier; });
    if (found == m_reusableCells.end())
        return nullptr;
    auto cell = *found;
    // Taken out of the pool so that one cell can't serve two indexes.
    m_reusableCells.erase(found);
    return cell;
}

void LLWaterfallFlowView::touchesEnded(const platform::ui::Touch& touch)
{
    auto flowDelegate = delegate();
    if (!flowDelegate)
        return;
    const platform::Point point = touch.locationIn(this);
    for (const auto& [index, cell] : m_displayCells) {
        if (cell->frame().contains(point)) {
            flowDelegate->didSelectedAtIndex(*this, index);
            // Returning at once matters: the delegate may call reloadData, which clears the map
            // being walked here.
            return;
        }
    }
}

void LLWaterfallFlowView::didMoveToSuperview()
{
    ScrollView::didMoveToSuperview();
    reloadData();
}

}
