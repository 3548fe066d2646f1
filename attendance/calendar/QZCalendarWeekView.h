#pragma once

#include "attendance/calendar/QZCalendarDayView.h"
#include "attendance/calendar/QZCalendarProtocols.h"
#include "platform/ui/View.h"

#include <memory>
#include <vector>

namespace vq {

// One week row of a page: seven day cells built at the first start date and reused.
class QZCalendarWeekView : public platform::ui::View, public QZCalendarWeek {
public:
    static std::shared_ptr<QZCalendarWeekView> make() { return std::make_shared<QZCalendarWeekView>(); }
    std::string className() const override { return "QZCalendarWeekView"; }

    void setManager(std::weak_ptr<QZCalendarManager> manager) override { m_manager = std::move(manager); }
    platform::Date startDate() const override { return m_startDate; }
    // Marks the days outside the month date's month when asked, then gives each cell its date.
    void setStartDate(platform::Date start, bool updateAnotherMonth, platform::Date monthDate) override;

    const std::vector<std::shared_ptr<QZCalendarDayView>>& dayViews() const { return m_dayViews; }
    void layoutSubviews() override;

private:
    std::weak_ptr<QZCalendarManager> m_manager;
    platform::Date m_startDate;
    std::vector<std::shared_ptr<QZCalendarDayView>> m_dayViews;
};

}
