#pragma once

#include "attendance/bus/SafetySbusDayView.h"
#include "platform/foundation/Calendar.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <vector>

namespace vq {

// The bus screen's calendar: one week, or a whole month of six weeks, Sunday first, under a row
// of weekday names. Swipes turn the page. The screen styles every day on each reload and hears
// of taps and page turns.
class SafetySbusCalendarView : public platform::ui::View {
public:
    SafetySbusCalendarView();
    static std::shared_ptr<SafetySbusCalendarView> make();
    std::string className() const override { return "SafetySbusCalendarView"; }

    std::function<void(SafetySbusDayView&)> prepareDayView;
    std::function<void(SafetySbusDayView&)> didTouchDayView;
    std::function<void()> didLoadNextPage;
    std::function<void()> didLoadPreviousPage;

    // A date on the current page; the page is the week or the month around it.
    platform::Date date() const { return m_date; }
    void setDate(platform::Date date);
    bool weekModeEnabled() const { return m_weekMode; }
    void setWeekModeEnabled(bool enabled);

    // The first and last day of the page's month, for "outside the page's month".
    bool isInPageMonth(platform::Date date) const;
    bool isSameDay(platform::Date a, platform::Date b) const;

    void reload();
    void loadNextPage();
    void loadPreviousPage();

    const std::vector<std::shared_ptr<SafetySbusDayView>>& dayViews() const { return m_dayViews; }
    std::shared_ptr<SafetySbusDayView> dayView(const std::string& dayText) const;

    void layoutSubviews() override;

private:
    platform::Date firstShownDay() const;
    int rowCount() const { return m_weekMode ? 1 : 6; }
    void turnPage(int direction);

    platform::Calendar m_calendar;
    platform::Date m_date;
    bool m_weekMode = true;
    std::vector<std::shared_ptr<platform::ui::Label>> m_weekdayLabels;
    std::vector<std::shared_ptr<SafetySbusDayView>> m_dayViews;
};

}
