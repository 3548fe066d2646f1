/*
 * Computes the item frames of a column layout in one pass and answers queries from the result.
 * prepareLayout resets the column bottoms and then places the items in order, each placement
 * moving the bottom that the next one compares. Content size and frames come from these two
 * vectors, so they describe the last prepareLayout and not settings changed since.
 */
#include "kit/CustomWaterflowLayout.h"

#include "platform/ui/CollectionView.h"

#include <algorithm>

namespace vq {

using platform::Rect;
using platform::ui::IndexPath;

void CustomWaterflowLayout::prepareLayout()
{
    CollectionViewLayout::prepareLayout();
    // Exactly the current columns: bottoms left from a larger count would draw items into
    // columns that no longer exist.
    m_maxY.assign(std::max(1u, m_columnsCount), m_sectionInset.top);
    m_attrs.clear();
    auto* collection = collectionView();
    const int count = collection && collection->numberOfSections() > 0 ? collection->numberOfItemsInSection(0) : 0;
    for (int item = 0; item < count; ++item)
        m_attrs.push_back(placeItem(IndexPath::forItem(item, 0)));
}

// Advances m_maxY as a side effect, so it must run once per item and in item order.
Rect CustomWaterflowLayout::placeItem(IndexPath path)
{
    // min_element returns the first of equal values, so a tie goes to the leftmost column.
    const auto column = static_cast<std::size_t>(std::min_element(m_maxY.begin(), m_maxY.end()) - m_maxY.begin());
    const double columns = static_cast<double>(m_maxY.size());
    const double collectionWidth = collectionView() ? collectionView()->bounds().width() : 0;
    // With the default margins, three columns and a collection 320 wide: (320 - 10 - 10 - 20) / 3
    // = 93.33, and the second column starts at 10 + 103.33 = 113.33.
    const double width = (collectionWidth - m_sectionInset.left - m_sectionInset.right - (columns - 1) * m_columnMargin) / columns;
    auto heights = delegate();
    const double height = heights ? heights->heightForWidth(*this, width, path) : 0;
    const double x = m_sectionInset.left + (width + m_columnMargin) * static_cast<double>(column);
    // Column bottoms are kept at single precision, as the layout has always placed them.
    const double y = static_cast<double>(static_cast<float>(m_maxY[column])) + m_rowMargin;
    // With the defaults, a first item 50 high starts at 10 + 10 = 20 and leaves its column's
    // bottom at 70.
    m_maxY[column] = y + height;
    return {x, y, width, height};
}

platform::Size CustomWaterflowLayout::collectionViewContentSize() const
{
    // Before the first prepareLayout there are no columns, and max_element on an empty vector
    // gives nothing to dereference.
    const double tallest = m_maxY.empty() ? m_sectionInset.top : *std::max_element(m_maxY.begin(), m_maxY.end());
    return {0, tallest + m_sectionInset.bottom};
}

std::optional<Rect> CustomWaterflowLayout::frameForItem(IndexPath path) const
{
    // Other sections, and items beyond those placed in the last pass, have no frame.
    if (path.section != 0 || path.item() < 0 || static_cast<std::size_t>(path.item()) >= m_attrs.size())
        return std::nullopt;
    return m_attrs[static_cast<std::size_t>(path.item())];
}

std::vector<IndexPath> CustomWaterflowLayout::itemsInRect(const Rect&) const
{
    std::vector<IndexPath> paths;
    for (std::size_t item = 0; item < m_attrs.size(); ++item)
        paths.push_back(IndexPath::forItem(static_cast<int>(item), 0));
    return paths;
}

}
