/*
 * Turns the movement of a scroll view into the header's states and makes room for it while a
 * refresh runs. Offset changes move it between Idle and Pulling, the end of a drag in Pulling
 * starts the refresh, and the state hook then opens or closes the top inset. The steps share
 * m_originalTop, the inset to which the header's room is added and to which it returns.
 */
#include "platform/ui/RefreshHeader.h"

namespace platform::ui {

std::shared_ptr<RefreshHeader> RefreshHeader::make(Refreshing block)
{
    auto header = std::make_shared<RefreshHeader>();
    header->setRefreshingBlock(std::move(block));
    return header;
}

RefreshHeader::RefreshHeader()
    : RefreshComponent(kHeight, {{State::Idle, "下拉可以刷新"}, {State::Pulling, "松开立即刷新"},
                                 {State::Refreshing, "正在刷新数据中..."}})
{
}

void RefreshHeader::place(ScrollView& scrollView)
{
    setFrame(Rect{0, -kHeight, scrollView.bounds().width(), kHeight});
}

void RefreshHeader::didAttach(ScrollView& scrollView)
{
    scrollView.setAlwaysBounceVertical(true);
    m_originalTop = scrollView.contentInset().top;
}

void RefreshHeader::scrollViewContentSizeDidChange(ScrollView& scrollView)
{
    place(scrollView);
}

void RefreshHeader::scrollViewContentOffsetDidChange(ScrollView& scrollView)
{
    // During a refresh the inset already holds the header's room; reading it here would leave that
    // room behind after closing.
    if (state() == State::Refreshing)
        return;
    m_originalTop = scrollView.contentInset().top;
    const double offsetY = scrollView.contentOffset().y;
    const double restingY = -m_originalTop;
    m_pullingPercent = offsetY < restingY ? (restingY - offsetY) / kHeight : 0;
    if (!scrollView.isDragging())
        return;
    // With a top inset of 20 the content rests at -20 and the threshold is -74: offset -47 gives
    // 0.5, -75 turns to Pulling, and -74 goes back to Idle.
    const double pullingY = restingY - kHeight;
    if (state() == State::Idle && offsetY < pullingY)
        setState(State::Pulling);
    else if (state() == State::Pulling && offsetY >= pullingY)
        setState(State::Idle);
}

void RefreshHeader::scrollViewDidEndDragging(ScrollView&)
{
    if (state() == State::Pulling)
        beginRefreshing();
}

void RefreshHeader::stateDidChange(State previous)
{
    auto scrollView = this->scrollView();
    if (!scrollView)
        return;
    // Read afresh so that only the top edge changes and room added to the bottom meanwhile stays.
    EdgeInsets inset = scrollView->contentInset();
    if (state() == State::Refreshing) {
        inset.top = m_originalTop + kHeight;
        scrollView->setContentInset(inset);
        // A drag that is letting go settles there by itself.
        if (!scrollView->isDragging())
            scrollView->setContentOffset({scrollView->contentOffset().x, -inset.top}, true);
    } else if (previous == State::Refreshing) {
        inset.top = m_originalTop;
        scrollView->setContentInset(inset);
        m_pullingPercent = 0;
        if (!scrollView->isDragging() && scrollView->contentOffset().y < -inset.top)
            scrollView->setContentOffset({scrollView->contentOffset().x, -inset.top}, true);
    }
}

}
