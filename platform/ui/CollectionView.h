#pragma once

#include "platform/ui/CollectionViewCell.h"
#include "platform/ui/CollectionViewDataSource.h"
#include "platform/ui/CollectionViewLayout.h"
#include "platform/ui/ReusableCells.h"
#include "platform/ui/ScrollView.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform::ui {

// A scrolling set of items placed by a layout. As in a table, only the items in the visible
// area have cells, and cells that scroll out wait in their identifier's reuse queue.
class CollectionView : public ScrollView {
public:
    using CellFactory = std::function<std::shared_ptr<CollectionViewCell>()>;

    CollectionView(const Rect& frame, std::shared_ptr<CollectionViewLayout> layout);
    static std::shared_ptr<CollectionView> make(const Rect& frame, std::shared_ptr<CollectionViewLayout> layout);
    ~CollectionView() override;
    std::string className() const override { return "CollectionView"; }

    const std::shared_ptr<CollectionViewLayout>& collectionViewLayout() const { return m_layout; }
    void setCollectionViewLayout(std::shared_ptr<CollectionViewLayout>);
    // Both held weakly; the delegate is also the scroll view's delegate.
    std::shared_ptr<CollectionViewDataSource> dataSource() const { return m_dataSource.lock(); }
    void setDataSource(std::weak_ptr<CollectionViewDataSource>);
    std::shared_ptr<CollectionViewDelegate> collectionDelegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<CollectionViewDelegate>);

    void registerCell(const std::string& identifier, CellFactory factory);
    // A waiting cell of the identifier, else a new one from its factory; nothing for an
    // identifier never registered.
    std::shared_ptr<CollectionViewCell> dequeueReusableCell(const std::string& identifier, IndexPath);

    void reloadData();
    void insertItems(const std::vector<IndexPath>&) { reloadData(); }
    void deleteItems(const std::vector<IndexPath>&) { reloadData(); }
    void reloadItems(const std::vector<IndexPath>&) { reloadData(); }

    int numberOfSections();
    int numberOfItemsInSection(int section);
    std::shared_ptr<CollectionViewCell> cellForItemAtIndexPath(IndexPath);
    std::vector<std::shared_ptr<CollectionViewCell>> visibleCells();
    std::vector<IndexPath> indexPathsForVisibleItems();
    std::optional<IndexPath> indexPathForItemAtPoint(Point);

    bool allowsSelection() const { return m_allowsSelection; }
    void setAllowsSelection(bool allows) { m_allowsSelection = allows; }
    std::optional<IndexPath> indexPathForSelectedItem() const { return m_selected; }
    void selectItem(std::optional<IndexPath>);
    void deselectItem(IndexPath);
    void scrollToItem(IndexPath, bool animated);

    void layoutSubviews() override;
    void touchesEnded(const Touch&) override;

protected:
    void contentOffsetDidChange() override;

private:
    friend class CollectionViewLayout;
    void invalidate();
    void ensureLoaded();
    void updateVisibleCells();

    std::shared_ptr<CollectionViewLayout> m_layout;
    std::weak_ptr<CollectionViewDataSource> m_dataSource;
    std::weak_ptr<CollectionViewDelegate> m_delegate;
    std::map<std::string, CellFactory> m_factories;
    ReusableCells<CollectionViewCell> m_cells;
    std::vector<int> m_counts;
    std::optional<IndexPath> m_selected;
    Rect m_preparedBounds;
    bool m_needsReload = true;
    bool m_updating = false;
    bool m_allowsSelection = true;
};

}
