#pragma once

#include "platform/ui/RefreshComponent.h"

#include <memory>

namespace platform::ui {

// The pull-to-refresh header: above the content of its scroll view. Pulled past its own height
// it turns to Pulling; let go there, it refreshes, holding itself open (the top inset grows by
// its height) until endRefreshing. A short list can still be pulled.
class RefreshHeader : public RefreshComponent {
public:
    static constexpr double kHeight = 54;

    static std::shared_ptr<RefreshHeader> make(Refreshing block = {});
    RefreshHeader();
    std::string className() const override { return "RefreshHeader"; }

    // How far the content is pulled past its top, in header heights.
    double pullingPercent() const { return m_pullingPercent; }

    void scrollViewContentOffsetDidChange(ScrollView&) override;
    void scrollViewContentSizeDidChange(ScrollView&) override;
    void scrollViewDidEndDragging(ScrollView&) override;

protected:
    void place(ScrollView&) override;
    void didAttach(ScrollView&) override;
    void stateDidChange(State previous) override;

private:
    // The scroll view's top inset without the header's room.
    double m_originalTop = 0;
    double m_pullingPercent = 0;
};

}
