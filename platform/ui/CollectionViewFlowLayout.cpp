/*
 * Computes a frame for each item in one pass over the sections, breaking items into lines, and
 * answers frameForItem() from that table. Positions are tracked along and across the lines, so one
 * loop serves both scroll directions. With no collection the table is left empty and lookups
 * return nothing.
 */
#include "platform/ui/CollectionViewFlowLayout.h"

#include "platform/ui/CollectionView.h"

#include <algorithm>

namespace platform::ui {

void CollectionViewFlowLayout::prepareLayout()
{
    m_frames.clear();
    m_contentSize = {};
    CollectionView* view = collectionView();
    if (!view)
        return;
    const bool vertical = m_direction == ScrollDirection::Vertical;
    const Size bounds = view->bounds().size;
    auto d = view->collectionDelegate();
    // Along a line (x for vertical scrolling) and across lines (y).
    double across = 0;
    for (int s = 0, sections = view->numberOfSections(); s < sections; ++s) {
        const EdgeInsets in = m_sectionInset;
        const double lineStart = vertical ? in.left : in.top;
        const double lineEnd = vertical ? bounds.width - in.right : bounds.height - in.bottom;
        across += vertical ? in.top : in.left;
        double along = lineStart;
        double lineThickness = 0;
        std::vector<Rect> frames;
        for (int i = 0, count = view->numberOfItemsInSection(s); i < count; ++i) {
            const Size size = (d ? d->sizeForItemAtIndexPath(*view, {s, i}) : std::nullopt).value_or(m_itemSize);
            const double length = vertical ? size.width : size.height;
            const double thickness = vertical ? size.height : size.width;
            if (along > lineStart && along + length > lineEnd) {
                across += lineThickness + m_lineSpacing;
                along = lineStart;
                lineThickness = 0;
            }
            frames.push_back(vertical ? Rect{along, across, size.width, size.height} : Rect{across, along, size.width, size.height});
            along += length + m_interitemSpacing;
            lineThickness = std::max(lineThickness, thickness);
        }
        // Closes the last line, so the next section starts on a fresh one. An empty section has a
        // thickness of 0 and adds its insets alone.
        across += lineThickness + (vertical ? in.bottom : in.right);
        m_frames.push_back(std::move(frames));
    }
    m_contentSize = vertical ? Size{bounds.width, across} : Size{across, bounds.height};
}

std::optional<Rect> CollectionViewFlowLayout::frameForItem(IndexPath path) const
{
    if (path.section < 0 || path.section >= int(m_frames.size()))
        return std::nullopt;
    const auto& frames = m_frames[std::size_t(path.section)];
    if (path.row < 0 || path.row >= int(frames.size()))
        return std::nullopt;
    return frames[std::size_t(path.row)];
}

}
