/*
 * Shows the titles of the previous, current and next page in a paging scroll view and reports its
 * scrolling to the scroll manager. Titles are built on the first setPreviousDate that finds a
 * manager and are refilled after that. Page mode, content ratio and width each feed
 * repositionViews, which places the titles and returns the strip to the centre one.
 */
#include "attendance/calendar/QZCalendarMenuView.h"

#include "attendance/calendar/QZCalendarManager.h"

namespace vq {

std::shared_ptr<QZCalendarMenuView> QZCalendarMenuView::make(const platform::Rect& frame)
{
    auto menu = std::make_shared<QZCalendarMenuView>();
    menu->setFrame(frame);
    menu->setClipsToBounds(true);
    menu->m_scrollView = platform::ui::ScrollView::make();
    menu->m_scrollView->setShowsHorizontalScrollIndicator(false);
    menu->m_scrollView->setShowsVerticalScrollIndicator(false);
    menu->m_scrollView->setPagingEnabled(true);
    // The menu clips but the scroll view does not, so with a content ratio below 1 the
    // neighbouring titles show on both sides of the centre one.
    menu->m_scrollView->setClipsToBounds(false);
    menu->m_scrollView->setDelegate(std::static_pointer_cast<platform::ui::ScrollViewDelegate>(menu));
    menu->addSubview(menu->m_scrollView);
    return menu;
}

void QZCalendarMenuView::setPreviousDate(std::optional<platform::Date> previous, std::optional<platform::Date> current,
    std::optional<platform::Date> next)
{
    auto manager = m_manager.lock();
    if (!manager)
        return;
    const auto& builder = manager->delegateManager();
    if (!m_center) {
        m_left = builder.buildMenuItemView();
        m_center = builder.buildMenuItemView();
        m_right = builder.buildMenuItemView();
        for (const auto& item : {m_left, m_center, m_right})
            m_scrollView->addSubview(item);
        // Layout may already have run for this size without any items, and it would not place them
        // again.
        repositionViews();
    }
    builder.prepareMenuItemView(*m_left, previous);
    builder.prepareMenuItemView(*m_center, current);
    builder.prepareMenuItemView(*m_right, next);
    if (manager->settings().pageViewHideWhenPossible) {
        // A missing date does not hide the item; only a date that may not be displayed does.
        m_left->setHidden(previous && !builder.canDisplayPageWithDate(*previous));
        m_right->setHidden(next && !builder.canDisplayPageWithDate(*next));
    } else {
        // Undoes hiding left over from a time when the setting was on.
        m_left->setHidden(false);
        m_right->setHidden(false);
    }
}

void QZCalendarMenuView::updatePageMode(int pageMode)
{
    // Repositioning resets the scroll offset, so an unchanged mode must not get that far.
    if (pageMode == m_pageMode)
        return;
    m_pageMode = pageMode;
    repositionViews();
}

void QZCalendarMenuView::repositionViews()
{
    const auto size = bounds().size;
    const double width = size.width * m_contentRatio;
    m_scrollView->setContentInset({});
    m_scrollView->setFrame({(size.width - width) / 2, 0, width, size.height});
    if (!m_center)
        return;
    // Without a previous page all items move one width left, which puts the left one out of reach.
    // With width 160, full mode has items at 0, 160 and 320, content 480 and offset 160;
    // centre-right has them at -160, 0 and 160, content 320 and offset 0.
    const bool shifted = m_pageMode == kPageModeCenter || m_pageMode == kPageModeCenterRight;
    const double origin = shifted ? -width : 0;
    m_left->setFrame({origin, 0, width, size.height});
    m_center->setFrame({origin + width, 0, width, size.height});
    m_right->setFrame({origin + 2 * width, 0, width, size.height});
    const int pages = m_pageMode == kPageModeFull ? 3 : (m_pageMode == kPageModeCenter ? 1 : 2);
    m_scrollView->setContentSize({pages * width, size.height});
    m_scrollView->setContentOffset({shifted ? 0 : width, 0});
}

void QZCalendarMenuView::layoutSubviews()
{
    const auto size = bounds().size;
    if (size.width != m_lastSize.width) {
        m_lastSize = size;
        // A change of height alone keeps the horizontal scroll position, which repositionViews
        // would reset.
        repositionViews();
    } else if (size.height != m_lastSize.height) {
        m_lastSize = size;
        auto frame = m_scrollView->frame();
        m_scrollView->setFrame({frame.origin.x, 0, frame.size.width, size.height});
        for (const auto& item : {m_left, m_center, m_right})
            if (item)
                item->setFrame({item->frame().origin.x, 0, item->frame().size.width, size.height});
        m_scrollView->setContentSize({m_scrollView->contentSize().width, size.height});
    }
}

void QZCalendarMenuView::scrollViewDidScroll(platform::ui::ScrollView& scroll)
{
    const double width = scroll.contentSize().width;
    auto manager = m_manager.lock();
    // The width is the divisor below, and it is zero until the content has been sized.
    if (width <= 0 || !manager)
        return;
    manager->scrollManager().updateHorizontalContentOffset(scroll.contentOffset().x / width);
}

}
