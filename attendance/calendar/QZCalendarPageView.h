/*
 * Declares a page that keeps its date, header and rows between reloads, so a new date refills the
 * same views.
 */
#pragma once

#include "attendance/calendar/QZCalendarProtocols.h"
#include "attendance/calendar/QZCalendarWeekView.h"
#include "platform/ui/View.h"

#include <memory>
#include <vector>

namespace vq {

// One page: the weekday header over six week rows, of which a month shows its weeks and week
// display shows one row.
class QZCalendarPageView : public platform::ui::View, public QZCalendarPage {
public:
    // Six rows cover the longest case: 31 days beginning on the last day of a week take 1 day,
    // four full weeks and 2 days.
    static constexpr int kRows = 6;
    static constexpr double kHeaderHeight = 45;

    static std::shared_ptr<QZCalendarPageView> make() { return std::make_shared<QZCalendarPageView>(); }
    std::string className() const override { return "QZCalendarPageView"; }

    // Only stores the manager; the views appear with the next setDate or reload.
    void setManager(std::weak_ptr<QZCalendarManager> manager) override { m_manager = std::move(manager); }
    platform::Date date() const override { return m_date; }
    void setDate(platform::Date) override;
    void reload() override;

    const std::shared_ptr<platform::ui::View>& weekDayView() const { return m_weekDayView; }
    const std::vector<std::shared_ptr<platform::ui::View>>& weekViews() const { return m_weekViews; }
    unsigned numberOfWeeksDisplayed() const { return m_displayed; }
    void layoutSubviews() override;

private:
    std::weak_ptr<QZCalendarManager> m_manager;
    platform::Date m_date;
    std::shared_ptr<platform::ui::View> m_weekDayView;
    std::vector<std::shared_ptr<platform::ui::View>> m_weekViews;
    // Stays 0 until a reload finds a manager; hidden rows are not counted.
    unsigned m_displayed = 0;
};

}
