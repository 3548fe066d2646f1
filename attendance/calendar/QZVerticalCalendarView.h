#pragma once

#include "attendance/calendar/CalendarPager.h"

#include <memory>

namespace vq {

// The horizontal pager's twin on the vertical axis: pages as large as the pager, the menu follows
// it but does not move it, and the page notices come later (1.0 s back, 0.5 s forward).
class QZVerticalCalendarView : public CalendarPager {
public:
    static constexpr double kPreviousNoticeDelay = 1.0;
    static constexpr double kNextNoticeDelay = 0.5;

    static std::shared_ptr<QZVerticalCalendarView> make(const platform::Rect& frame = {});
    std::string className() const override { return "QZVerticalCalendarView"; }

    void loadPreviousPage() override;
    void loadNextPage() override;
    void loadPreviousPageWithAnimation() override;
    void loadNextPageWithAnimation() override;

    const std::shared_ptr<platform::ui::View>& centerView() const { return m_pages.current(); }

    void layoutSubviews() override;

private:
    void repositionViews() override;
    double offsetAlong() const override { return contentOffset().y; }
    double pageLength() const override { return bounds().size.height; }
    double contentLength() const override { return contentSize().height; }
};

}
