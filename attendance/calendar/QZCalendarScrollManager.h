#pragma once

#include "platform/foundation/Date.h"

#include <memory>
#include <optional>

namespace vq {

class QZCalendarManager;
class QZHorizontalCalendarView;
class QZMenu;

// Keeps the month strip and the horizontal pager at the same fraction of their content.
class QZCalendarScrollManager {
public:
    void setManager(std::weak_ptr<QZCalendarManager> manager) { m_manager = std::move(manager); }
    void setMenuView(std::weak_ptr<QZMenu> menu) { m_menuView = std::move(menu); }
    void setHorizontalContentView(std::weak_ptr<QZHorizontalCalendarView> pager) { m_horizontalContentView = std::move(pager); }
    std::shared_ptr<QZMenu> menuView() const { return m_menuView.lock(); }
    std::shared_ptr<QZHorizontalCalendarView> horizontalContentView() const { return m_horizontalContentView.lock(); }

    void setMenuPreviousDate(std::optional<platform::Date> previous, std::optional<platform::Date> current,
        std::optional<platform::Date> next) const;
    void updateMenuContentOffset(double fraction, int pageMode);
    void updateHorizontalContentOffset(double fraction);

private:
    std::weak_ptr<QZCalendarManager> m_manager;
    std::weak_ptr<QZMenu> m_menuView;
    std::weak_ptr<QZHorizontalCalendarView> m_horizontalContentView;
    // One side moving the other must not bounce back.
    bool m_coupling = false;
};

}
