#pragma once

#include "platform/graphics/Geometry.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/ScrollViewDelegate.h"

#include <memory>
#include <optional>

namespace platform::ui {

class CollectionView;
class CollectionViewCell;

// Where a collection's items come from. Sections default to one.
class CollectionViewDataSource {
public:
    virtual ~CollectionViewDataSource() = default;
    virtual int numberOfSectionsInCollectionView(CollectionView&) { return 1; }
    virtual int numberOfItemsInSection(CollectionView&, int section) = 0;
    // Usually dequeueReusableCell(identifier, path) of a registered identifier.
    virtual std::shared_ptr<CollectionViewCell> cellForItemAtIndexPath(CollectionView&, IndexPath) = 0;
};

// Selection and, for flow layouts, item sizes. All optional.
class CollectionViewDelegate : public ScrollViewDelegate {
public:
    virtual void didSelectItemAtIndexPath(CollectionView&, IndexPath) {}
    virtual void didDeselectItemAtIndexPath(CollectionView&, IndexPath) {}
    virtual std::optional<Size> sizeForItemAtIndexPath(CollectionView&, IndexPath) { return std::nullopt; }
};

}
