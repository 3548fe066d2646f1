#pragma once

#include "attendance/calendar/CalendarPager.h"

#include <memory>

namespace vq {

// The horizontal pager: three pages (previous, current, next) rotated as the parent swipes,
// never rebuilt. A page change reaches the delegate on a later turn of the main loop.
class QZHorizontalCalendarView : public CalendarPager {
public:
    static std::shared_ptr<QZHorizontalCalendarView> make(const platform::Rect& frame = {});
    std::string className() const override { return "QZHorizontalCalendarView"; }

    // Every page is this high: the main screen's width - 45 + 30.
    static double pageHeight();

    void loadPreviousPage() override;
    void loadNextPage() override;
    void loadPreviousPageWithAnimation() override;
    void loadNextPageWithAnimation() override;

    const std::shared_ptr<platform::ui::View>& leftView() const { return m_pages.previous(); }
    const std::shared_ptr<platform::ui::View>& centerView() const { return m_pages.current(); }
    const std::shared_ptr<platform::ui::View>& rightView() const { return m_pages.next(); }

    void layoutSubviews() override;

private:
    void repositionViews() override;
    double offsetAlong() const override { return contentOffset().x; }
    double pageLength() const override { return bounds().size.width; }
    double contentLength() const override { return contentSize().width; }
    // After a turn: the pages back at 0, 1 and 2 widths, the offset moved by `offsetShift` widths.
    void placeTurnedPages(double offsetShift);
    void resizeCheck();
};

}
