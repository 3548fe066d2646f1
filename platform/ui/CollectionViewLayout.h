#pragma once

#include "platform/graphics/Geometry.h"
#include "platform/ui/IndexPath.h"

#include <optional>
#include <vector>

namespace platform::ui {

class CollectionView;

// Places a collection's items. prepareLayout() runs before the collection asks for frames (after
// each reload and when the bounds change size); subclasses read the collection's counts there.
class CollectionViewLayout {
public:
    virtual ~CollectionViewLayout() = default;

    CollectionView* collectionView() const { return m_collectionView; }

    virtual void prepareLayout() {}
    virtual Size collectionViewContentSize() const = 0;
    virtual std::optional<Rect> frameForItem(IndexPath) const = 0;
    // Items whose frames meet the rectangle; the default tests every item.
    virtual std::vector<IndexPath> itemsInRect(const Rect&) const;
    // Whether a change of the collection's bounds needs a new layout; by default a new width does.
    virtual bool shouldInvalidateLayoutForBoundsChange(const Rect& oldBounds, const Rect& newBounds) const;
    // Asks the collection to lay out again.
    void invalidateLayout();

private:
    friend class CollectionView;
    CollectionView* m_collectionView = nullptr;
};

}
