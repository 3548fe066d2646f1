/*
 * Supplies defaults for layouts: a search that tests the frame of each item, a new layout when the
 * width changes, and invalidation passed on to the collection. With no collection attached, the
 * search finds nothing and invalidation does nothing.
 */
#include "platform/ui/CollectionViewLayout.h"

#include "platform/ui/CollectionView.h"

namespace platform::ui {

std::vector<IndexPath> CollectionViewLayout::itemsInRect(const Rect& rect) const
{
    std::vector<IndexPath> items;
    if (!m_collectionView)
        return items;
    const int sections = m_collectionView->numberOfSections();
    for (int s = 0; s < sections; ++s) {
        const int count = m_collectionView->numberOfItemsInSection(s);
        // An item with an empty frame also counts if its origin lies in the rectangle.
        for (int i = 0; i < count; ++i)
            if (auto frame = frameForItem({s, i}); frame && (frame->intersects(rect) || (frame->isEmpty() && rect.contains(frame->origin))))
                items.push_back({s, i});
    }
    return items;
}

bool CollectionViewLayout::shouldInvalidateLayoutForBoundsChange(const Rect& oldBounds, const Rect& newBounds) const
{
    return oldBounds.size.width != newBounds.size.width;
}

void CollectionViewLayout::invalidateLayout()
{
    if (m_collectionView)
        m_collectionView->invalidate();
}

}
