/*
 * Splits a set of emotions into pages inside a horizontal paging scroll view, with a row of dots
 * beneath. setEmotions rebuilds the page views, layoutSubviews places them side by side, and
 * scrolling moves the current dot.
 */
#include "kit/EmotionListView.h"

#include "platform/ui/PageControl.h"
#include "platform/ui/ScrollView.h"
#include "kit/EmotionPageView.h"

namespace vq {

namespace {

// The colours of the keyboard's page-dot images.
const platform::Color kDot = platform::Color::hex("#C8C8C8");
const platform::Color kCurrentDot = platform::Color::hex("#FF8200");

}

std::shared_ptr<EmotionListView> EmotionListView::make(const platform::Rect& frame)
{
    auto view = std::make_shared<EmotionListView>(frame);
    // setUp needs shared_from_this for the scroll delegate, so it runs after construction; it also
    // creates the subviews that setEmotions and layoutSubviews use.
    view->setUp();
    return view;
}

EmotionListView::EmotionListView(const platform::Rect& frame) : View(frame)
{
}

void EmotionListView::setUp()
{
    setBackgroundColor(platform::Color::white());
    m_scrollView = platform::ui::ScrollView::make();
    m_scrollView->setPagingEnabled(true);
    m_scrollView->setShowsHorizontalScrollIndicator(false);
    m_scrollView->setShowsVerticalScrollIndicator(false);
    m_scrollView->setDelegate(std::static_pointer_cast<EmotionListView>(shared_from_this()));
    addSubview(m_scrollView);
    m_pageControl = platform::ui::PageControl::make();
    m_pageControl->setHidesForSinglePage(true);
    // The dots only reflect the scroll position, and taps on them do not change the page.
    m_pageControl->setUserInteractionEnabled(false);
    m_pageControl->setPageIndicatorTintColor(kDot);
    m_pageControl->setCurrentPageIndicatorTintColor(kCurrentDot);
    addSubview(m_pageControl);
}

void EmotionListView::setEmotions(std::vector<Emotion> emotions)
{
    m_emotions = std::move(emotions);
    for (const auto& page : m_pages)
        page->removeFromSuperview();
    m_pages.clear();
    // Rounds up so that a partly filled page still counts: if kPageSize were 20, 45 emotions would
    // give 64 / 20 = 3 pages, the last holding 5. An empty set gives no pages.
    const std::size_t count = (m_emotions.size() + kPageSize - 1) / kPageSize;
    m_pageControl->setNumberOfPages(static_cast<long>(count));
    for (std::size_t i = 0; i < count; ++i) {
        auto page = EmotionPageView::make();
        const auto first = m_emotions.begin() + static_cast<std::ptrdiff_t>(i * kPageSize);
        // The minimum stops the last page at the end of the list.
        const auto last = m_emotions.begin() + static_cast<std::ptrdiff_t>(std::min(m_emotions.size(), (i + 1) * kPageSize));
        page->setEmotions({first, last});
        m_scrollView->addSubview(page);
        m_pages.push_back(page);
    }
    setNeedsLayout();
}

void EmotionListView::layoutSubviews()
{
    const double width = bounds().width();
    m_pageControl->setFrame({0, bounds().height() - kPageControlHeight, width, kPageControlHeight});
    m_scrollView->setFrame({0, 0, width, std::max(0.0, bounds().height() - kPageControlHeight)});
    // Read after the scroll view gets its frame, since the pages take their size from it.
    const auto pageSize = m_scrollView->bounds().size;
    for (std::size_t i = 0; i < m_pages.size(); ++i)
        m_pages[i]->setFrame({static_cast<double>(i) * pageSize.width, 0, pageSize.width, pageSize.height});
    // A content height of 0 leaves nothing to scroll vertically.
    m_scrollView->setContentSize({static_cast<double>(m_pages.size()) * pageSize.width, 0});
}

void EmotionListView::scrollViewDidScroll(platform::ui::ScrollView& scrollView)
{
    const double width = scrollView.bounds().width();
    // Before the first layout the width can be 0, and it is the divisor below.
    if (width <= 0)
        return;
    // Adding 0.5 before the cut rounds to the nearest page: at width 375, offset 180 gives 0.98
    // and page 0, while offset 200 gives 1.03 and page 1.
    m_pageControl->setCurrentPage(static_cast<long>(scrollView.contentOffset().x / width + 0.5));
}

}
