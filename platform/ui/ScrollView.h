#pragma once

#include "platform/ui/ScrollViewDelegate.h"
#include "platform/ui/ScrollViewObserver.h"
#include "platform/ui/View.h"

#include <memory>
#include <vector>

namespace platform::ui {

class PanGestureRecognizer;
class PinchGestureRecognizer;

// A view whose bounds slide over a larger content. The content offset is the bounds' origin.
// Headless movement is immediate: a drag moves the content with the finger and, when the finger
// lifts, the content settles (on a page, inside its edges) at once, with the delegate told
// did-end-dragging, did-scroll and did-end-decelerating in the platform's order.
class ScrollView : public View {
public:
    explicit ScrollView(const Rect& frame = {});
    static std::shared_ptr<ScrollView> make(const Rect& frame = {});
    std::string className() const override { return "ScrollView"; }

    Size contentSize() const { return m_contentSize; }
    void setContentSize(Size);
    Point contentOffset() const { return bounds().origin; }
    // Animated or not, the offset changes at once; an animated change reports its end on the
    // main loop when the animation would have finished.
    void setContentOffset(Point, bool animated = false);
    EdgeInsets contentInset() const { return m_contentInset; }
    void setContentInset(EdgeInsets);

    // The offsets the content rests between: top-left edge and bottom-right edge.
    Point minimumContentOffset() const;
    Point maximumContentOffset() const;

    bool isScrollEnabled() const { return m_scrollEnabled; }
    void setScrollEnabled(bool enabled) { m_scrollEnabled = enabled; }
    bool isPagingEnabled() const { return m_pagingEnabled; }
    void setPagingEnabled(bool paging) { m_pagingEnabled = paging; }
    bool bounces() const { return m_bounces; }
    void setBounces(bool bounces) { m_bounces = bounces; }
    // Lets a short content be dragged past its edges vertically (pull to refresh on short lists).
    bool alwaysBounceVertical() const { return m_alwaysBounceVertical; }
    void setAlwaysBounceVertical(bool always) { m_alwaysBounceVertical = always; }
    bool showsVerticalScrollIndicator() const { return m_showsVertical; }
    void setShowsVerticalScrollIndicator(bool shows) { m_showsVertical = shows; }
    bool showsHorizontalScrollIndicator() const { return m_showsHorizontal; }
    void setShowsHorizontalScrollIndicator(bool shows) { m_showsHorizontal = shows; }
    bool scrollsToTop() const { return m_scrollsToTop; }
    void setScrollsToTop(bool scrolls) { m_scrollsToTop = scrolls; }

    bool isDragging() const { return m_dragging; }
    bool isDecelerating() const { return m_decelerating; }

    // Zoom: the delegate's view for zooming is scaled; the content size follows. A pinch zooms
    // between the limits, keeping the content under the fingers' centre in place.
    double zoomScale() const { return m_zoomScale; }
    void setZoomScale(double scale, bool animated = false);
    double minimumZoomScale() const { return m_minimumZoomScale; }
    void setMinimumZoomScale(double scale);
    double maximumZoomScale() const { return m_maximumZoomScale; }
    void setMaximumZoomScale(double scale);
    bool isZooming() const { return m_zooming; }

    // Held weakly.
    std::shared_ptr<ScrollViewDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<ScrollViewDelegate> delegate) { m_delegate = std::move(delegate); }
    // Held weakly; told after the delegate.
    void addObserver(std::weak_ptr<ScrollViewObserver> observer);
    void removeObserver(const ScrollViewObserver* observer);

    // Scripted finger movement, the way the pan recogniser drives it: begin, move by a
    // translation from where the drag began, end (the content then settles).
    void beginDragging();
    void dragTo(Point translation);
    void endDragging();
    // Moves the content inside its edges by the turn (a paging view turns one page); a view that
    // cannot move that way passes the turn on.
    bool scrollWheel(const WheelTurn&) override;
    // Makes the rectangle (content coordinates) visible with the least movement.
    void scrollRectToVisible(const Rect&, bool animated);

    const std::shared_ptr<PanGestureRecognizer>& panGestureRecognizer() const { return m_pan; }
    // Enabled while the zoom limits leave room to zoom.
    const std::shared_ptr<PinchGestureRecognizer>& pinchGestureRecognizer() const { return m_pinch; }

protected:
    void didMoveToSuperview() override;
    // Subclasses that place content by the visible area (tables, collections) refresh here.
    virtual void contentOffsetDidChange() {}
    // Where the content settles after a drag from the offset where it was let go.
    virtual Point restingOffset(Point released) const;
    Point clampedOffset(Point) const;

private:
    void applyOffset(Point);
    void notifyObservers(void (ScrollViewObserver::*event)(ScrollView&));
    void handlePan();
    void handlePinch();
    void enablePinch();
    // Zooms to `scale`, keeping the content point at `anchor` (own coordinates) where it shows.
    void zoomAbout(double scale, Point anchor);
    void settle();
    bool canMoveVertically() const;
    bool canMoveHorizontally() const;

    Size m_contentSize;
    EdgeInsets m_contentInset;
    bool m_scrollEnabled = true;
    bool m_pagingEnabled = false;
    bool m_bounces = true;
    bool m_alwaysBounceVertical = false;
    bool m_showsVertical = true;
    bool m_showsHorizontal = true;
    bool m_scrollsToTop = true;
    bool m_dragging = false;
    bool m_decelerating = false;
    bool m_zooming = false;
    Point m_dragStartOffset;
    // Where the drag last put the content: an offset set since (a pager re-centring its pages)
    // carries the rest of the drag along.
    Point m_dragAppliedOffset;
    double m_zoomScale = 1;
    double m_pinchStartZoom = 1;
    double m_minimumZoomScale = 1;
    double m_maximumZoomScale = 1;
    Size m_unzoomedContentSize;
    std::weak_ptr<ScrollViewDelegate> m_delegate;
    std::vector<std::weak_ptr<ScrollViewObserver>> m_observers;
    std::shared_ptr<PanGestureRecognizer> m_pan;
    std::shared_ptr<PinchGestureRecognizer> m_pinch;
};

}
