#pragma once

#include "attendance/calendar/CalendarPageTrio.h"
#include "attendance/calendar/QZCalendarProtocols.h"
#include "platform/graphics/Geometry.h"
#include "platform/ui/ScrollView.h"

#include <memory>

namespace vq {

// The horizontal pager's twin on the vertical axis: pages as large as the pager, the menu follows
// it but does not move it, and the page notices come later (1.0 s back, 0.5 s forward).
class QZVerticalCalendarView : public platform::ui::ScrollView, public QZContent {
public:
    static constexpr double kPreviousNoticeDelay = 1.0;
    static constexpr double kNextNoticeDelay = 0.5;

    static std::shared_ptr<QZVerticalCalendarView> make(const platform::Rect& frame = {});
    std::string className() const override { return "QZVerticalCalendarView"; }

    void setManager(std::weak_ptr<QZCalendarManager>) override;
    platform::Date date() const override { return m_date; }
    void setDate(platform::Date) override;
    void loadPreviousPage() override;
    void loadNextPage() override;
    void loadPreviousPageWithAnimation() override;
    void loadNextPageWithAnimation() override;

    int pageMode() const { return m_pageMode; }
    const std::shared_ptr<platform::ui::View>& centerView() const { return m_pages.current(); }

    void layoutSubviews() override;

protected:
    void contentOffsetDidChange() override;

private:
    void updatePageMode();
    void repositionViews();
    void scrollCheck();
    std::shared_ptr<QZCalendarManager> manager() const { return m_manager.lock(); }

    std::weak_ptr<QZCalendarManager> m_manager;
    platform::Date m_date;
    CalendarPageTrio m_pages;
    int m_pageMode = kPageModeFull;
    platform::Size m_lastSize;
    bool m_checking = false;
};

}
