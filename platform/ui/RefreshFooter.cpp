/*
 * Places a strip below the content and starts loading on a tap, on scrolling a long list to its
 * end, or on dragging a short one up. While visible it adds its height to the bottom inset, so
 * that it can be scrolled into view, and m_roomClaimed records this. It moves with each change of
 * the content size.
 */
#include "platform/ui/RefreshFooter.h"

#include "platform/ui/GestureRecognizer.h"

namespace platform::ui {

std::shared_ptr<RefreshFooter> RefreshFooter::make(Refreshing block)
{
    auto footer = std::make_shared<RefreshFooter>();
    footer->setRefreshingBlock(std::move(block));
    std::weak_ptr<RefreshFooter> weak = footer;
    footer->addGestureRecognizer(TapGestureRecognizer::make([weak](GestureRecognizer&) {
        auto self = weak.lock();
        if (self && self->canTrigger())
            self->beginRefreshing();
    }));
    return footer;
}

RefreshFooter::RefreshFooter()
    : RefreshComponent(kHeight, {{State::Idle, "点击或上拉加载更多"}, {State::Refreshing, "正在加载更多的数据..."},
                                 {State::NoMoreData, "已经全部加载完毕"}})
{
}

void RefreshFooter::endRefreshingWithNoMoreData()
{
    setState(State::NoMoreData);
}

void RefreshFooter::resetNoMoreData()
{
    // Leaves a refresh that is under way alone.
    if (state() == State::NoMoreData)
        setState(State::Idle);
}

void RefreshFooter::setHidden(bool hidden)
{
    View::setHidden(hidden);
    claimRoom(!hidden);
}

void RefreshFooter::claimRoom(bool claim)
{
    auto scrollView = this->scrollView();
    // Before attaching there is no inset to change, and didAttach() claims later. The flag keeps
    // the height from being added or taken twice in a row.
    if (!scrollView || claim == m_roomClaimed)
        return;
    EdgeInsets inset = scrollView->contentInset();
    inset.bottom += claim ? kHeight : -kHeight;
    scrollView->setContentInset(inset);
    m_roomClaimed = claim;
}

void RefreshFooter::place(ScrollView& scrollView)
{
    setFrame(Rect{0, scrollView.contentSize().height, scrollView.bounds().width(), kHeight});
}

void RefreshFooter::didAttach(ScrollView&)
{
    claimRoom(!isHidden());
}

void RefreshFooter::scrollViewContentSizeDidChange(ScrollView& scrollView)
{
    place(scrollView);
}

void RefreshFooter::scrollViewContentOffsetDidChange(ScrollView& scrollView)
{
    const EdgeInsets inset = scrollView.contentInset();
    const double contentHeight = scrollView.contentSize().height;
    const double viewHeight = scrollView.bounds().height();
    // Only a list longer than the view loads more by scrolling; a short one needs a drag up.
    if (!canTrigger() || contentHeight <= 0 || inset.top + contentHeight <= viewHeight)
        return;
    // The strip's end has reached the view's bottom: content 1000 high with a bottom inset of 50
    // in a view of 500 triggers from offset 550.
    if (scrollView.contentOffset().y >= contentHeight + inset.bottom - viewHeight)
        beginRefreshing();
}

void RefreshFooter::scrollViewDidEndDragging(ScrollView& scrollView)
{
    const EdgeInsets inset = scrollView.contentInset();
    const double contentHeight = scrollView.contentSize().height;
    if (!canTrigger() || inset.top + contentHeight > scrollView.bounds().height())
        return;
    // At rest the offset is -inset.top. With a top inset of 64, letting go at -40 counts as a drag
    // up, while -64 or -90 does not.
    if (scrollView.contentOffset().y > -inset.top)
        beginRefreshing();
}

}
