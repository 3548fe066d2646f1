#pragma once

#include "platform/ui/ScrollView.h"
#include "platform/ui/ScrollViewObserver.h"
#include "platform/ui/View.h"

#include <memory>

namespace platform::ui {

// Makes room for a scroll view's content while it scrolls: as the content moves up, the top view
// (a navigation bar) slides up until its bottom edge stands its minimised height below the top of
// its container, and the bottom view (a tab bar) slides down out of sight, both by the distance
// scrolled; scrolling back brings them back
// by as much, and reaching the top shows them whole. The views move by a translation, so the
// layout of their containers keeps its say over their frames. Main thread.
class BarHidingScrollCoordinator : public ScrollViewObserver, public std::enable_shared_from_this<BarHidingScrollCoordinator> {
public:
    static std::shared_ptr<BarHidingScrollCoordinator> make();

    void setScrollView(const std::shared_ptr<ScrollView>&);
    void setTopView(const std::shared_ptr<View>&);
    void setTopViewMinimisedHeight(double height) { m_topViewMinimisedHeight = height; }
    double topViewMinimisedHeight() const { return m_topViewMinimisedHeight; }
    void setBottomView(const std::shared_ptr<View>&);

    std::shared_ptr<ScrollView> scrollView() const { return m_scrollView.lock(); }
    std::shared_ptr<View> topView() const { return m_topView.lock(); }
    std::shared_ptr<View> bottomView() const { return m_bottomView.lock(); }

    // Both views back in full.
    void expand();

    void scrollViewContentOffsetDidChange(ScrollView&) override;

private:
    BarHidingScrollCoordinator() = default;
    // The content offset within the scrollable range: bounces past either end move nothing.
    static double settledOffset(const ScrollView&);
    void place();

    std::weak_ptr<ScrollView> m_scrollView;
    std::weak_ptr<View> m_topView;
    std::weak_ptr<View> m_bottomView;
    double m_topViewMinimisedHeight = 0;
    double m_lastOffset = 0;
    // How far each view has moved from its full place.
    double m_topShift = 0;
    double m_bottomShift = 0;
};

}
