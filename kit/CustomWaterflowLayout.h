#pragma once

#include "kit/CustomWaterflowLayoutDelegate.h"

#include "platform/ui/CollectionViewLayout.h"

#include <memory>
#include <vector>

namespace vq {

// A collection layout in columns of equal width: each item of section 0, in order, goes under
// the shortest column. Items of other sections are not placed.
class CustomWaterflowLayout : public platform::ui::CollectionViewLayout {
public:
    static std::shared_ptr<CustomWaterflowLayout> make() { return std::make_shared<CustomWaterflowLayout>(); }

    // A count below one lays out one column.
    unsigned columnsCount() const { return m_columnsCount; }
    void setColumnsCount(unsigned count) { m_columnsCount = count; }
    double columnMargin() const { return m_columnMargin; }
    void setColumnMargin(double margin) { m_columnMargin = margin; }
    // The gap above every item, the first of a column included.
    double rowMargin() const { return m_rowMargin; }
    void setRowMargin(double margin) { m_rowMargin = margin; }
    platform::EdgeInsets sectionInset() const { return m_sectionInset; }
    void setSectionInset(platform::EdgeInsets inset) { m_sectionInset = inset; }
    // Held weakly; without one every item is 0 high.
    std::shared_ptr<CustomWaterflowLayoutDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<CustomWaterflowLayoutDelegate> delegate) { m_delegate = std::move(delegate); }

    // The bottom of every column, after the last prepareLayout.
    const std::vector<double>& maxY() const { return m_maxY; }
    // The frames of all items of section 0, by item.
    const std::vector<platform::Rect>& attrsArray() const { return m_attrs; }

    void prepareLayout() override;
    platform::Size collectionViewContentSize() const override;
    std::optional<platform::Rect> frameForItem(platform::ui::IndexPath) const override;
    // Every item, whatever the rectangle.
    std::vector<platform::ui::IndexPath> itemsInRect(const platform::Rect&) const override;
    bool shouldInvalidateLayoutForBoundsChange(const platform::Rect&, const platform::Rect&) const override { return true; }

private:
    platform::Rect placeItem(platform::ui::IndexPath);

    unsigned m_columnsCount = 3;
    double m_columnMargin = 10;
    double m_rowMargin = 10;
    platform::EdgeInsets m_sectionInset{10, 10, 10, 10};
    std::weak_ptr<CustomWaterflowLayoutDelegate> m_delegate;
    std::vector<double> m_maxY;
    std::vector<platform::Rect> m_attrs;
};

}
