/*
 * Moves the content by changing the bounds' origin, from drags, pinches and direct calls. Drags go
 * through beginDragging, dragTo and endDragging, zooms through setZoomScale, and both change the
 * offset in applyOffset. That tells the subclass hook first, then the delegate, then the
 * observers, so cells are in place before others react. Delegates and observers may change insets
 * or offset while they are told, so the drag code allows for such changes.
 */
#include "platform/ui/ScrollView.h"

#include "platform/foundation/Dispatch.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/PinchGestureRecognizer.h"
#include "platform/ui/ScrollsByDrag.h"

#include <algorithm>
#include <cmath>

namespace platform::ui {

namespace {

constexpr double kScrollAnimationDuration = 0.3;

// The lower bound wins when the bounds cross: clampTo(5, 10, 0) gives 10.
double clampTo(double v, double lo, double hi)
{
    return std::max(lo, std::min(v, hi));
}

// Whether `inner` can move the way a drag of `translation` pulls it without passing its edge.
bool movesAlong(const ScrollView& inner, Point translation)
{
    if (!inner.isScrollEnabled())
        return false;
    const Point offset = inner.contentOffset();
    const Point low = inner.minimumContentOffset();
    const Point high = inner.maximumContentOffset();
    // The larger axis decides, vertical on a tie. A finger moving down lowers the offset, so it
    // needs room above; no movement at all answers false.
    if (std::abs(translation.y) >= std::abs(translation.x))
        return translation.y > 0 ? offset.y > low.y : translation.y < 0 && offset.y < high.y;
    return translation.x > 0 ? offset.x > low.x : offset.x < high.x;
}

bool innerScrollViewTakesDrag(ScrollView& outer, const PanGestureRecognizer& pan)
{
    // A scroll view or a page inside `outer` (in a pull-to-refresh view) keeps the drag while it can
    // move along it; `outer` moves only once the inner one is at its edge.
    const Point translation = pan.translationIn(&outer);
    const Point now = pan.locationIn(&outer);
    // Tests where the finger came down, not where it is now: at (100, 260) after moving (0, 60),
    // that is (100, 200).
    const auto hit = outer.hitTest({now.x - translation.x, now.y - translation.y});
    // The innermost scroller decides alone; those between it and `outer` are not asked.
    for (auto v = hit; v && v.get() != &outer; v = v->superview()) {
        if (const auto* inner = dynamic_cast<const ScrollView*>(v.get()))
            return movesAlong(*inner, translation);
        if (const auto* inner = dynamic_cast<const ScrollsByDrag*>(v.get()))
            return inner->movesAlong(translation);
    }
    return false;
}

}

ScrollView::ScrollView(const Rect& frame)
    : View(frame)
{
    setClipsToBounds(true);
}

std::shared_ptr<ScrollView> ScrollView::make(const Rect& frame)
{
    return std::make_shared<ScrollView>(frame);
}

void ScrollView::didMoveToSuperview()
{
    // The recognisers need the view's shared owner, which a constructor does not have yet.
    if (m_pan)
        return;
    // Captures a plain `this`: a shared pointer in a recogniser the view owns would keep the view
    // alive forever.
    m_pan = PanGestureRecognizer::make([this](GestureRecognizer&) { handlePan(); });
    addGestureRecognizer(m_pan);
    m_pinch = PinchGestureRecognizer::make([this](GestureRecognizer&) { handlePinch(); });
    addGestureRecognizer(m_pinch);
    // Limits set before the recogniser existed could not reach it, so they are applied now.
    enablePinch();
}

void ScrollView::setMinimumZoomScale(double scale)
{
    m_minimumZoomScale = scale;
    enablePinch();
}

void ScrollView::setMaximumZoomScale(double scale)
{
    m_maximumZoomScale = scale;
    enablePinch();
}

void ScrollView::enablePinch()
{
    // A view that cannot zoom lets a pinch through to the one around it.
    if (m_pinch)
        m_pinch->setEnabled(m_maximumZoomScale > m_minimumZoomScale);
}

void ScrollView::setContentSize(Size size)
{
    m_contentSize = size;
    // Only at scale 1 is this also the unzoomed size, from which setZoomScale works out the scaled
    // one.
    if (m_zoomScale == 1)
        m_unzoomedContentSize = size;
    contentOffsetDidChange();
    notifyObservers(&ScrollViewObserver::scrollViewContentSizeDidChange);
}

// Moves nothing and tells no one; a caller that wants the content to follow sets the offset too,
// as the refresh header does.
void ScrollView::setContentInset(EdgeInsets inset)
{
    m_contentInset = inset;
}

Point ScrollView::minimumContentOffset() const
{
    return {-m_contentInset.left, -m_contentInset.top};
}

Point ScrollView::maximumContentOffset() const
{
    const Point min = minimumContentOffset();
    // Never below the minimum, so short content has one resting place: height 200 in a view of 600
    // with a top inset of 20 gives -20 for both.
    return {std::max(min.x, m_contentSize.width + m_contentInset.right - bounds().width()),
            std::max(min.y, m_contentSize.height + m_contentInset.bottom - bounds().height())};
}

Point ScrollView::clampedOffset(Point p) const
{
    const Point min = minimumContentOffset();
    const Point max = maximumContentOffset();
    return {clampTo(p.x, min.x, max.x), clampTo(p.y, min.y, max.y)};
}

void ScrollView::setContentOffset(Point offset, bool animated)
{
    applyOffset(offset);
    if (!animated)
        return;
    // Weak, so a pending report does not keep a removed view alive.
    std::weak_ptr<View> weak = weak_from_this();
    dispatch::after(kScrollAnimationDuration, [weak] {
        if (auto self = std::static_pointer_cast<ScrollView>(weak.lock()))
            if (auto d = self->delegate())
                d->scrollViewDidEndScrollingAnimation(*self);
    });
}

void ScrollView::applyOffset(Point offset)
{
    // An unchanged offset is silent, which also stops a listener that sets the same offset again
    // from looping.
    if (offset == contentOffset())
        return;
    setBounds({offset, bounds().size});
    contentOffsetDidChange();
    if (auto d = delegate())
        d->scrollViewDidScroll(*this);
    notifyObservers(&ScrollViewObserver::scrollViewContentOffsetDidChange);
}

void ScrollView::addObserver(std::weak_ptr<ScrollViewObserver> observer)
{
    m_observers.push_back(std::move(observer));
}

void ScrollView::removeObserver(const ScrollViewObserver* observer)
{
    // Also drops observers that no longer exist.
    std::erase_if(m_observers, [observer](const auto& weak) {
        auto live = weak.lock();
        return !live || live.get() == observer;
    });
}

void ScrollView::notifyObservers(void (ScrollViewObserver::*event)(ScrollView&))
{
    // A copy: an observer may add or remove observers while it is told.
    const auto observers = m_observers;
    // One removed during the round is still told this once, if it is alive.
    for (const auto& weak : observers) {
        if (auto observer = weak.lock())
            ((*observer).*event)(*this);
    }
}

bool ScrollView::canMoveVertically() const
{
    return m_scrollEnabled && (m_alwaysBounceVertical || maximumContentOffset().y > minimumContentOffset().y);
}

bool ScrollView::canMoveHorizontally() const
{
    return m_scrollEnabled && maximumContentOffset().x > minimumContentOffset().x;
}

void ScrollView::beginDragging()
{
    if (!m_scrollEnabled || m_dragging)
        return;
    m_dragging = true;
    m_dragStartOffset = contentOffset();
    m_dragAppliedOffset = m_dragStartOffset;
    if (auto d = delegate())
        d->scrollViewWillBeginDragging(*this);
}

void ScrollView::dragTo(Point translation)
{
    if (!m_dragging)
        return;
    // The translation counts from the start of the drag, so an offset set from outside shifts that
    // start. Begun at 300 and dragged by 40, the content is at 260; if a pager then sets 560, the
    // start becomes 600 and a translation of 50 gives 550.
    m_dragStartOffset.x += contentOffset().x - m_dragAppliedOffset.x;
    m_dragStartOffset.y += contentOffset().y - m_dragAppliedOffset.y;
    Point target = m_dragStartOffset;
    if (canMoveHorizontally())
        target.x -= translation.x;
    if (canMoveVertically())
        target.y -= translation.y;
    if (!m_bounces)
        target = clampedOffset(target);
    // Recorded before applying, because a listener may set another offset during the call and the
    // next dragTo must see the difference.
    m_dragAppliedOffset = target;
    applyOffset(target);
}

void ScrollView::endDragging()
{
    if (!m_dragging)
        return;
    // Cleared before anyone is told, so listeners that ask isDragging() see the drag as over.
    m_dragging = false;
    const Point released = contentOffset();
    const bool moved = released != m_dragStartOffset;
    // A paging view that moved counts as decelerating even when let go exactly on a page.
    const bool willDecelerate = restingOffset(released) != released || (m_pagingEnabled && moved);
    if (auto d = delegate())
        d->scrollViewDidEndDragging(*this, willDecelerate);
    notifyObservers(&ScrollViewObserver::scrollViewDidEndDragging);
    // The delegate may have changed the insets (a refresh header holding itself open).
    const Point target = restingOffset(contentOffset());
    // Once deceleration was announced, its end is reported even if a listener has already put the
    // content at the target.
    if (!willDecelerate && target == contentOffset())
        return;
    m_decelerating = true;
    if (auto d = delegate())
        d->scrollViewWillBeginDecelerating(*this);
    applyOffset(target);
    m_decelerating = false;
    if (auto d = delegate())
        d->scrollViewDidEndDecelerating(*this);
}

Point ScrollView::restingOffset(Point released) const
{
    Point p = released;
    if (m_pagingEnabled) {
        const Size page = bounds().size;
        // Goes to the nearest page, whatever the finger's speed: 500 with a width of 320 is 1.56
        // pages, so 640. The check avoids dividing by zero.
        if (page.width > 0)
            p.x = std::round(p.x / page.width) * page.width;
        if (page.height > 0)
            p.y = std::round(p.y / page.height) * page.height;
    }
    return clampedOffset(p);
}

void ScrollView::handlePan()
{
    switch (m_pan->state()) {
    case GestureRecognizer::State::Began:
        // Decided once, at the start: without beginDragging the later Changed and Ended events of
        // this drag do nothing here.
        if (innerScrollViewTakesDrag(*this, *m_pan))
            break;
        beginDragging();
        dragTo(m_pan->translationIn(nullptr));
        break;
    case GestureRecognizer::State::Changed:
        dragTo(m_pan->translationIn(nullptr));
        break;
    case GestureRecognizer::State::Ended:
    case GestureRecognizer::State::Cancelled:
    case GestureRecognizer::State::Failed:
        // Cancelled and failed drags also end here, or m_dragging would stay set and block the
        // next one.
        endDragging();
        break;
    case GestureRecognizer::State::Possible:
        break;
    }
}

void ScrollView::scrollRectToVisible(const Rect& rect, bool animated)
{
    Point offset = contentOffset();
    const Size size = bounds().size;
    // Far edges first, near edges last, so a rectangle larger than the view shows its top-left
    // part. For 150 to 350 in a height of 100, the offset becomes 250, then 150.
    if (rect.maxX() > offset.x + size.width)
        offset.x = rect.maxX() - size.width;
    if (rect.minX() < offset.x)
        offset.x = rect.minX();
    if (rect.maxY() > offset.y + size.height)
        offset.y = rect.maxY() - size.height;
    if (rect.minY() < offset.y)
        offset.y = rect.minY();
    setContentOffset(clampedOffset(offset), animated);
}

void ScrollView::setZoomScale(double scale, bool)
{
    auto d = delegate();
    std::shared_ptr<View> zoomView = d ? d->viewForZoomingInScrollView(*this) : nullptr;
    if (!zoomView)
        return;
    // A maximum below the minimum counts as the minimum.
    scale = clampTo(scale, m_minimumZoomScale, std::max(m_minimumZoomScale, m_maximumZoomScale));
    if (scale == m_zoomScale)
        return;
    if (m_zoomScale == 1)
        m_unzoomedContentSize = m_contentSize;
    m_zooming = true;
    d->scrollViewWillBeginZooming(*this, zoomView.get());
    m_zoomScale = scale;
    zoomView->setTransform(AffineTransform::scale(scale, scale));
    const Size unscaled = zoomView->bounds().size;
    // Half the scaled size, so the view fills the content from its origin: 200 by 100 at scale 2
    // is centred at (200, 100).
    zoomView->setCenter({unscaled.width * scale / 2, unscaled.height * scale / 2});
    // Scaled from the unzoomed size, so repeated zooms do not build on each other.
    m_contentSize = {m_unzoomedContentSize.width * scale, m_unzoomedContentSize.height * scale};
    // Needs the new content size, which sets the range to clamp to.
    applyOffset(clampedOffset(contentOffset()));
    d->scrollViewDidZoom(*this);
    m_zooming = false;
    d->scrollViewDidEndZooming(*this, zoomView.get(), scale);
}

void ScrollView::handlePinch()
{
    switch (m_pinch->state()) {
    case GestureRecognizer::State::Began:
        m_pinchStartZoom = m_zoomScale;
        break;
    case GestureRecognizer::State::Changed:
        // The recogniser's scale is relative to the start of the pinch: begun at 2, a pinch of 1.5
        // asks for 3. Multiplying the current zoom instead would compound with each event.
        zoomAbout(m_pinchStartZoom * m_pinch->scale(), m_pinch->locationIn(this));
        break;
    default:
        break;
    }
}

void ScrollView::zoomAbout(double scale, Point anchor)
{
    auto d = delegate();
    std::shared_ptr<View> zoomView = d ? d->viewForZoomingInScrollView(*this) : nullptr;
    if (!zoomView)
        return;
    const Point offset = contentOffset();
    // Own coordinates include the offset, so taking it away gives the place within the visible
    // area.
    const Point onScreen{anchor.x - offset.x, anchor.y - offset.y};
    const Point onContent = zoomView->convertPointFrom(anchor, this);
    setZoomScale(scale);
    // Measured after zooming, not computed from `scale`, which setZoomScale may have limited.
    const Point after = zoomView->convertPoint(onContent, this);
    // Offset 100 and anchor 150 put the point 50 into view. Doubling from scale 1 moves it to 300,
    // so the offset becomes 250. Near an edge the clamp wins and the point shifts.
    setContentOffset(clampedOffset({after.x - onScreen.x, after.y - onScreen.y}));
}

}
