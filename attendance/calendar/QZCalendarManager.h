#pragma once

#include "attendance/calendar/QZCalendarDelegate.h"
#include "attendance/calendar/QZCalendarDelegateManager.h"
#include "attendance/calendar/QZCalendarProtocols.h"
#include "attendance/calendar/QZCalendarScrollManager.h"
#include "attendance/calendar/QZCalendarSettings.h"
#include "attendance/calendar/QZDateHelper.h"

#include <memory>

namespace vq {

// The month calendar's hub: a screen makes one, becomes its delegate, adjusts the settings, hands
// it a menu and a pager (in that order) and sets a date; from then on it answers the delegate's
// questions. The manager owns its helpers; menu, pager and delegate are held weakly.
class QZCalendarManager : public std::enable_shared_from_this<QZCalendarManager> {
public:
    static std::shared_ptr<QZCalendarManager> make();

    std::shared_ptr<QZCalendarDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<QZCalendarDelegate> delegate) { m_delegate = std::move(delegate); }
    std::shared_ptr<QZMenu> menuView() const { return m_menuView.lock(); }
    void setMenuView(const std::shared_ptr<QZMenu>& menu);
    std::shared_ptr<QZContent> contentView() const { return m_contentView.lock(); }
    void setContentView(const std::shared_ptr<QZContent>& pager);

    const QZDateHelper& dateHelper() const { return m_dateHelper; }
    QZCalendarSettings& settings() { return m_settings; }
    const QZCalendarSettings& settings() const { return m_settings; }
    const QZCalendarDelegateManager& delegateManager() const { return m_delegateManager; }
    QZCalendarScrollManager& scrollManager() { return m_scrollManager; }

    // The centre page's date (now before a pager is set).
    platform::Date date() const;
    void setDate(platform::Date);
    // Redraws every page against the current settings and data.
    void reload();

private:
    QZDateHelper m_dateHelper;
    QZCalendarSettings m_settings;
    QZCalendarDelegateManager m_delegateManager;
    QZCalendarScrollManager m_scrollManager;
    std::weak_ptr<QZCalendarDelegate> m_delegate;
    std::weak_ptr<QZMenu> m_menuView;
    std::weak_ptr<QZContent> m_contentView;
};

}
