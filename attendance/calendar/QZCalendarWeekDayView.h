/*
 * Declares the weekday header, whose labels sit in the same order as the columns they name.
 */
#pragma once

#include "attendance/calendar/QZCalendarProtocols.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

#include <memory>
#include <vector>

namespace vq {

// The weekday names over a page, starting with the calendar's first weekday.
class QZCalendarWeekDayView : public platform::ui::View, public QZCalendarWeekDay {
public:
    static std::shared_ptr<QZCalendarWeekDayView> make();
    std::string className() const override { return "QZCalendarWeekDayView"; }

    void setManager(std::weak_ptr<QZCalendarManager> manager) override { m_manager = std::move(manager); }
    void reload() override;

    const std::vector<std::shared_ptr<platform::ui::Label>>& dayViews() const { return m_dayViews; }
    void layoutSubviews() override;

private:
    // Weak, so the header does not keep its manager alive; reload() does nothing once it is gone.
    std::weak_ptr<QZCalendarManager> m_manager;
    // Filled by make(); an instance constructed directly has no labels to fill or lay out.
    std::vector<std::shared_ptr<platform::ui::Label>> m_dayViews;
};

}
