#pragma once

#include "platform/ui/CollectionViewLayout.h"

#include <vector>

namespace platform::ui {

// Items in lines: left to right, a new line when the next item does not fit (top to bottom,
// then a new column, when scrolling horizontally). Sizes come from the delegate's
// sizeForItemAtIndexPath or from itemSize.
class CollectionViewFlowLayout : public CollectionViewLayout {
public:
    enum class ScrollDirection { Vertical, Horizontal };

    Size itemSize() const { return m_itemSize; }
    void setItemSize(Size size) { m_itemSize = size; invalidateLayout(); }
    double minimumLineSpacing() const { return m_lineSpacing; }
    void setMinimumLineSpacing(double spacing) { m_lineSpacing = spacing; invalidateLayout(); }
    double minimumInteritemSpacing() const { return m_interitemSpacing; }
    void setMinimumInteritemSpacing(double spacing) { m_interitemSpacing = spacing; invalidateLayout(); }
    EdgeInsets sectionInset() const { return m_sectionInset; }
    void setSectionInset(EdgeInsets inset) { m_sectionInset = inset; invalidateLayout(); }
    ScrollDirection scrollDirection() const { return m_direction; }
    void setScrollDirection(ScrollDirection direction) { m_direction = direction; invalidateLayout(); }

    void prepareLayout() override;
    Size collectionViewContentSize() const override { return m_contentSize; }
    std::optional<Rect> frameForItem(IndexPath) const override;

private:
    Size m_itemSize{50, 50};
    double m_lineSpacing = 10;
    double m_interitemSpacing = 10;
    EdgeInsets m_sectionInset;
    ScrollDirection m_direction = ScrollDirection::Vertical;
    std::vector<std::vector<Rect>> m_frames;
    Size m_contentSize;
};

}
