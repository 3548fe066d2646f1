/*
 * Fills a week row with seven consecutive days counted from a start date. The day cells are built
 * through the manager on the first call that finds one and are only given new dates after that;
 * layoutSubviews() places them in equal columns.
 */
#include "attendance/calendar/QZCalendarWeekView.h"

#include "attendance/calendar/QZCalendarManager.h"

namespace vq {

namespace {

constexpr int kRowDays = 7;

}

void QZCalendarWeekView::setStartDate(platform::Date start, bool updateAnotherMonth, platform::Date monthDate)
{
    // Stored before the manager check, so startDate() is right even when no cell can be filled.
    m_startDate = start;
    auto manager = m_manager.lock();
    if (!manager)
        return;
    if (m_dayViews.empty()) {
        for (int j = 0; j < kRowDays; ++j) {
            auto built = manager->delegateManager().buildDayView();
            // The delegate may build another kind of view or none; the cast then gives null and a
            // standard cell takes its place.
            auto day = std::dynamic_pointer_cast<QZCalendarDayView>(built);
            if (!day)
                day = QZCalendarDayView::make();
            addSubview(day);
            day->setManager(manager);
            m_dayViews.push_back(day);
        }
        setNeedsLayout();
    }
    const auto& helper = manager->dateHelper();
    for (int j = 0; j < kRowDays; ++j) {
        // With a start of 29 June and a month date in July, cells 0 and 1 are flagged and cell 2,
        // 1 July, is not.
        const auto day = helper.addToDateDays(start, j);
        // The flag comes first, so the screen's prepare step sees it.
        m_dayViews[j]->setIsFromAnotherMonth(updateAnotherMonth && !helper.dateIsTheSameMonthThan(day, monthDate));
        m_dayViews[j]->setDate(day);
    }
}

void QZCalendarWeekView::layoutSubviews()
{
    const auto size = bounds().size;
    const double width = size.width / kRowDays;
    for (std::size_t j = 0; j < m_dayViews.size(); ++j)
        m_dayViews[j]->setFrame({double(j) * width, 0, width, size.height});
}

}
