#pragma once

#include "platform/foundation/Date.h"
#include "platform/ui/View.h"

#include <memory>

namespace vq {

class QZCalendarManager;

// The three pages (previous, current, next) a calendar pager rotates as the parent swipes, never
// rebuilt. The horizontal and the vertical pager share it and differ only in the axis they lay
// the pages on.
class CalendarPageTrio {
public:
    using Page = std::shared_ptr<platform::ui::View>;

    bool isBuilt() const { return m_current != nullptr; }
    const Page& previous() const { return m_previous; }
    const Page& current() const { return m_current; }
    const Page& next() const { return m_next; }

    // Builds the three pages once, as subviews of `pager`.
    void buildUnder(platform::ui::View& pager, const std::shared_ptr<QZCalendarManager>&);
    void setManager(const std::shared_ptr<QZCalendarManager>&);
    // The current page shows `date`, its neighbours the pages before and after it.
    void showAround(const QZCalendarManager&, platform::Date date);
    void sendMenuDates(QZCalendarManager&) const;
    // Which neighbours may show; those that may not are hidden when the settings ask so.
    int updatePageMode(const QZCalendarManager&);
    // The next page becomes the current one and the old previous page comes round as the next.
    void turnForward(const QZCalendarManager&);
    // The previous page becomes the current one and the old next page comes round as the previous.
    void turnBack(const QZCalendarManager&);

    static platform::Date dateOf(const Page&);
    static void reload(const Page&);
    // The delegate hears of a turn `delay` seconds later, when the manager still lives.
    static void announceTurn(std::weak_ptr<QZCalendarManager>, bool forward, double delay);

private:
    Page m_previous;
    Page m_current;
    Page m_next;
};

}
