#pragma once

#include "platform/foundation/Date.h"

#include <memory>
#include <optional>

namespace platform::ui {
class View;
}

namespace vq {

class QZCalendarDayView;
class QZCalendarManager;

// The questions the calendar asks its screen. Each is optional: a builder answering nullptr, a
// question answering none or a prepare step answering false counts as not answered, and the
// delegate manager applies its default.
class QZCalendarDelegate {
public:
    virtual ~QZCalendarDelegate() = default;

    virtual std::shared_ptr<platform::ui::View> calendarBuildMenuItemView(QZCalendarManager&) { return nullptr; }
    virtual bool calendarPrepareMenuItemView(QZCalendarManager&, platform::ui::View&, std::optional<platform::Date>)
    {
        return false;
    }
    virtual std::optional<bool> calendarCanDisplayPageWithDate(QZCalendarManager&, platform::Date) { return std::nullopt; }
    virtual std::optional<platform::Date> calendarDateForPreviousPageWithCurrentDate(QZCalendarManager&, platform::Date)
    {
        return std::nullopt;
    }
    virtual std::optional<platform::Date> calendarDateForNextPageWithCurrentDate(QZCalendarManager&, platform::Date)
    {
        return std::nullopt;
    }
    // Sent on a later turn of the main loop, once the new pages are complete.
    virtual void calendarDidLoadPreviousPage(QZCalendarManager&) {}
    virtual void calendarDidLoadNextPage(QZCalendarManager&) {}
    virtual std::shared_ptr<platform::ui::View> calendarBuildPageView(QZCalendarManager&) { return nullptr; }
    virtual std::shared_ptr<platform::ui::View> calendarBuildWeekDayView(QZCalendarManager&) { return nullptr; }
    virtual std::shared_ptr<platform::ui::View> calendarBuildWeekView(QZCalendarManager&) { return nullptr; }
    virtual std::shared_ptr<platform::ui::View> calendarBuildDayView(QZCalendarManager&) { return nullptr; }
    virtual void calendarPrepareDayView(QZCalendarManager&, QZCalendarDayView&) {}
    virtual void calendarDidTouchDayView(QZCalendarManager&, QZCalendarDayView&) {}
};

}
