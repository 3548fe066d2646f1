#pragma once

#include "kit/LLWaterfallFlowViewCell.h"
#include "kit/LLWaterfallFlowViewDataSource.h"
#include "kit/LLWaterfallFlowViewDelegate.h"

#include "platform/ui/ScrollView.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vq {

// A scrolling grid of cells of different heights: each cell, in order, goes under the shortest
// column. Only cells whose frames meet the visible area are in the view; the others wait for
// reuse.
class LLWaterfallFlowView : public platform::ui::ScrollView {
public:
    static constexpr unsigned kDefaultColumns = 3;
    static constexpr double kDefaultMargin = 8;
    static constexpr double kDefaultHeight = 70;

    using ScrollView::ScrollView;
    static std::shared_ptr<LLWaterfallFlowView> make(const platform::Rect& frame = {});
    std::string className() const override { return "LLWaterfallFlowView"; }

    // Both held weakly; the delegate is also the scroll view's delegate.
    std::shared_ptr<LLWaterfallFlowViewDataSource> dataSource() const { return m_dataSource.lock(); }
    void setDataSource(std::weak_ptr<LLWaterfallFlowViewDataSource> dataSource) { m_dataSource = std::move(dataSource); }
    std::shared_ptr<LLWaterfallFlowViewDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<LLWaterfallFlowViewDelegate> delegate);

    // Recomputes every cell's frame and the content height.
    void reloadData();

    // A data source that asks for no columns gets one.
    unsigned numberOfColumns();
    double marginForType(int type);
    double heightAtIndex(unsigned index);
    double cellWithWith();
    bool isCellInScreen(const platform::Rect& frame) const;

    std::shared_ptr<LLWaterfallFlowViewCell> dequeueReusableCellWithIdentifier(const std::string& identifier);
    std::shared_ptr<platform::ui::View> dequeueReusableHeaderFooterViewWithIdentifier(const std::string&) { return nullptr; }

    const std::vector<platform::Rect>& cellFrames() const { return m_cellFrames; }
    const std::map<unsigned, std::shared_ptr<LLWaterfallFlowViewCell>>& displayCells() const { return m_displayCells; }
    const std::vector<std::shared_ptr<LLWaterfallFlowViewCell>>& reusableCells() const { return m_reusableCells; }

    void layoutSubviews() override;
    void touchesEnded(const platform::ui::Touch&) override;

protected:
    void didMoveToSuperview() override;
    void contentOffsetDidChange() override;

private:
    void showVisibleCells();

    std::weak_ptr<LLWaterfallFlowViewDataSource> m_dataSource;
    std::weak_ptr<LLWaterfallFlowViewDelegate> m_delegate;
    std::vector<platform::Rect> m_cellFrames;
    std::map<unsigned, std::shared_ptr<LLWaterfallFlowViewCell>> m_displayCells;
    std::vector<std::shared_ptr<LLWaterfallFlowViewCell>> m_reusableCells;
};

}
