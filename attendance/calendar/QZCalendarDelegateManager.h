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

// Asks the manager's delegate each question, with the component's default where the delegate is
// gone or does not answer.
class QZCalendarDelegateManager {
public:
    void setManager(std::weak_ptr<QZCalendarManager> manager) { m_manager = std::move(manager); }

    std::shared_ptr<platform::ui::View> buildMenuItemView() const;
    // Default: the item (a label) reads the date as "yyyy年M月"; no text without a date.
    void prepareMenuItemView(platform::ui::View& item, std::optional<platform::Date> date) const;
    bool canDisplayPageWithDate(platform::Date) const;
    // Default: a week (week display) or a month earlier / later.
    platform::Date dateForPreviousPageWithCurrentDate(platform::Date) const;
    platform::Date dateForNextPageWithCurrentDate(platform::Date) const;
    std::shared_ptr<platform::ui::View> buildPageView() const;
    std::shared_ptr<platform::ui::View> buildWeekDayView() const;
    std::shared_ptr<platform::ui::View> buildWeekView() const;
    std::shared_ptr<platform::ui::View> buildDayView() const;
    void prepareDayView(QZCalendarDayView&) const;
    void didTouchDayView(QZCalendarDayView&) const;

private:
    std::weak_ptr<QZCalendarManager> m_manager;
};

}
