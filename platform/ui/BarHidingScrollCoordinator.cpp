/*
 * Turns changes of a scroll view's offset into translations of a top and a bottom view. Each
 * callback measures the movement since the previous settled offset, adds it to both shifts within
 * their limits and places the views. Both shifts return to zero at the top of the content.
 */
#include "platform/ui/BarHidingScrollCoordinator.h"

#include <algorithm>

namespace platform::ui {

std::shared_ptr<BarHidingScrollCoordinator> BarHidingScrollCoordinator::make()
{
    return std::shared_ptr<BarHidingScrollCoordinator>(new BarHidingScrollCoordinator());
}

void BarHidingScrollCoordinator::setScrollView(const std::shared_ptr<ScrollView>& scrollView)
{
    if (auto old = m_scrollView.lock())
        old->removeObserver(this);
    m_scrollView = scrollView;
    if (!scrollView)
        return;
    scrollView->addObserver(weak_from_this());
    // Starting from the current offset keeps the first callback from counting the whole distance
    // already scrolled as movement.
    m_lastOffset = settledOffset(*scrollView);
}

void BarHidingScrollCoordinator::setTopView(const std::shared_ptr<View>& view)
{
    // The view being released would otherwise stay where the last shift left it.
    if (auto old = m_topView.lock())
        old->setTransform(AffineTransform::identity());
    m_topView = view;
    m_topShift = 0;
}

void BarHidingScrollCoordinator::setBottomView(const std::shared_ptr<View>& view)
{
    if (auto old = m_bottomView.lock())
        old->setTransform(AffineTransform::identity());
    m_bottomView = view;
    m_bottomShift = 0;
}

void BarHidingScrollCoordinator::expand()
{
    m_topShift = 0;
    m_bottomShift = 0;
    place();
}

double BarHidingScrollCoordinator::settledOffset(const ScrollView& scrollView)
{
    const auto inset = scrollView.contentInset();
    const double top = -inset.top;
    // With content 1000 high, a view 600 high and insets of 64 and 49, the range is -64 to 449.
    // Content too short to scroll gets its top as both ends, which keeps the clamp's bounds in
    // order.
    const double bottom = std::max(top, scrollView.contentSize().height + inset.bottom - scrollView.bounds().height());
    return std::clamp(scrollView.contentOffset().y, top, bottom);
}

void BarHidingScrollCoordinator::scrollViewContentOffsetDidChange(ScrollView& scrollView)
{
    const double offset = settledOffset(scrollView);
    const double moved = offset - m_lastOffset;
    m_lastOffset = offset;
    if (offset <= -scrollView.contentInset().top) {
        expand();
        return;
    }
    if (auto top = m_topView.lock()) {
        // Up until its bottom edge, as laid out, stands the minimised height below its container's top.
        const double bottomEdge = top->center().y + top->bounds().height() / 2;
        // With a bottom edge at 64 and a minimised height of 20, the limit is 44: a shift of 30
        // moved by 20 stops at 44, and moving back by 10 gives 34 at once.
        m_topShift = std::clamp(m_topShift + moved, 0.0, std::max(0.0, bottomEdge - m_topViewMinimisedHeight));
    }
    if (auto bottom = m_bottomView.lock())
        m_bottomShift = std::clamp(m_bottomShift + moved, 0.0, bottom->bounds().height());
    place();
}

void BarHidingScrollCoordinator::place()
{
    if (auto top = m_topView.lock())
        top->setTransform(AffineTransform::translation(0, -m_topShift));
    if (auto bottom = m_bottomView.lock())
        bottom->setTransform(AffineTransform::translation(0, m_bottomShift));
}

}
