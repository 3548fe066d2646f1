#pragma once

#include "attendance/calendar/CalendarPageTrio.h"
#include "attendance/calendar/QZCalendarProtocols.h"
#include "platform/graphics/Geometry.h"
#include "platform/ui/ScrollView.h"

#include <memory>

namespace vq {

// The horizontal pager: three pages (previous, current, next) rotated as the parent swipes,
// never rebuilt. A page change reaches the delegate on a later turn of the main loop.
class QZHorizontalCalendarView : public platform::ui::ScrollView, public QZContent {
public:
    static std::shared_ptr<QZHorizontalCalendarView> make(const platform::Rect& frame = {});
    std::string className() const override { return "QZHorizontalCalendarView"; }

    // Every page is this high: the main screen's width - 45 + 30.
    static double pageHeight();

    void setManager(std::weak_ptr<QZCalendarManager>) override;
    platform::Date date() const override { return m_date; }
    void setDate(platform::Date) override;
    void loadPreviousPage() override;
    void loadNextPage() override;
    void loadPreviousPageWithAnimation() override;
    void loadNextPageWithAnimation() override;

    int pageMode() const { return m_pageMode; }
    const std::shared_ptr<platform::ui::View>& leftView() const { return m_pages.previous(); }
    const std::shared_ptr<platform::ui::View>& centerView() const { return m_pages.current(); }
    const std::shared_ptr<platform::ui::View>& rightView() const { return m_pages.next(); }

    void layoutSubviews() override;

protected:
    void contentOffsetDidChange() override;

private:
    void updatePageMode();
    void repositionViews();
    // After a turn: the pages back at 0, 1 and 2 widths, the offset moved by `offsetShift` widths.
    void placeTurnedPages(double offsetShift);
    void resizeCheck();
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
