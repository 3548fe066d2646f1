/*
 * Builds one calendar page and fills its week rows from the page's date. Setting a date leads to
 * reload, which creates the header and rows when first needed, works out how many rows to show and
 * gives each its start date; layoutSubviews then shares out the height.
 */
#include "attendance/calendar/QZCalendarPageView.h"

#include "attendance/calendar/QZCalendarManager.h"
#include "attendance/calendar/QZCalendarWeekDayView.h"

#include <algorithm>

namespace vq {

namespace {

constexpr double kRowsTopGap = 5;

}

void QZCalendarPageView::setDate(platform::Date date)
{
    m_date = date;
    reload();
}

void QZCalendarPageView::reload()
{
    auto manager = m_manager.lock();
    // A date set before the manager is kept but draws nothing; a later setDate or reload must
    // follow.
    if (!manager)
        return;
    const auto& settings = manager->settings();
    const auto& helper = manager->dateHelper();
    if (settings.pageViewHaveWeekDaysView && !m_weekDayView) {
        m_weekDayView = manager->delegateManager().buildWeekDayView();
        addSubview(m_weekDayView);
        if (auto header = std::dynamic_pointer_cast<QZCalendarWeekDay>(m_weekDayView)) {
            header->setManager(manager);
            header->reload();
        }
    }
    if (m_weekViews.empty()) {
        // All six rows are made at once, so a later date that needs more weeks only has to unhide
        // them.
        for (int i = 0; i < kRows; ++i) {
            auto row = manager->delegateManager().buildWeekView();
            addSubview(row);
            if (auto week = std::dynamic_pointer_cast<QZCalendarWeek>(row))
                week->setManager(manager);
            m_weekViews.push_back(row);
        }
        setNeedsLayout();
    }
    platform::Date first;
    if (settings.weekModeEnabled) {
        // A setting of 0 gives 1 row and 9 gives 6.
        m_displayed = std::clamp(settings.pageViewWeekModeNumberOfWeeks, 1u, unsigned(kRows));
        first = helper.firstWeekDayOfWeek(m_date);
    } else {
        m_displayed = settings.pageViewNumberOfWeeks == 0 ? unsigned(helper.numberOfWeeks(m_date))
                                                          : std::min(settings.pageViewNumberOfWeeks, unsigned(kRows));
        first = helper.firstWeekDayOfMonth(m_date);
    }
    for (unsigned i = 0; i < m_weekViews.size(); ++i) {
        const auto& row = m_weekViews[i];
        if (i >= m_displayed) {
            row->setHidden(true);
            continue;
        }
        row->setHidden(false);
        // Rows 1 to 3 always lie inside the page's month.
        const bool mark = i == 0 || i == 4 || i == 5;
        // With a first day of 29 April, row 2 starts on 13 May.
        if (auto week = std::dynamic_pointer_cast<QZCalendarWeek>(row))
            week->setStartDate(helper.addToDateWeeks(first, int(i)), mark, m_date);
    }
    setNeedsLayout();
}

void QZCalendarPageView::layoutSubviews()
{
    if (m_weekViews.empty())
        return;
    const auto size = bounds().size;
    double start = 0;
    if (m_weekDayView) {
        m_weekDayView->setBackgroundColor(platform::Color::white());
        m_weekDayView->setFrame({0, 0, size.width, kHeaderHeight});
        start = kHeaderHeight;
    }
    // Height 345 with a header and 6 rows gives 50 a row, the first starting at 50. The lower
    // bound of 1 prevents division by zero.
    const double rowHeight = (size.height - start) / std::max(1u, m_displayed);
    for (std::size_t i = 0; i < m_weekViews.size(); ++i)
        m_weekViews[i]->setFrame({0, start + kRowsTopGap + double(i) * rowHeight, size.width, rowHeight});
}

}
