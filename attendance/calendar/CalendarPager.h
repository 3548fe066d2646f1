#pragma once

#include "attendance/calendar/CalendarPageTrio.h"
#include "attendance/calendar/QZCalendarProtocols.h"
#include "platform/graphics/Geometry.h"
#include "platform/ui/ScrollView.h"

#include <memory>

namespace vq {

// What the horizontal and the vertical calendar pager share: the three pages, the shown date, the
// page mode, and when a scroll turns a page. Each pager lays the pages along its own axis.
class CalendarPager : public platform::ui::ScrollView, public QZContent {
public:
    void setManager(std::weak_ptr<QZCalendarManager>) override;
    platform::Date date() const override { return m_date; }
    void setDate(platform::Date) override;

    int pageMode() const { return m_pageMode; }

protected:
    // The scroll settings every pager starts with.
    static void setUpPaging(platform::ui::ScrollView& pager, const platform::Rect& frame);

    void contentOffsetDidChange() override;

    // Lays the pages for the page mode along the pager's axis.
    virtual void repositionViews() = 0;
    // Along the pager's axis: the scroll offset, one page's length, the content's length.
    virtual double offsetAlong() const = 0;
    virtual double pageLength() const = 0;
    virtual double contentLength() const = 0;

    void updatePageMode();
    // Turns the pages and tells the menu; false when there are no pages or no manager to turn them.
    bool turnPages(bool forward);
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
