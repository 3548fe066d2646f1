/*
 * Builds a page of day buttons around a stored date and keeps it in step with swipes and taps.
 * setDate and setWeekModeEnabled merely store their values, so reload must follow before the page
 * changes; it rebuilds the day views from firstShownDay, lets the owner style them through
 * prepareDayView and asks for layout. turnPage moves the date and reloads by itself, after which
 * the page callbacks run.
 */
#include "attendance/bus/SafetySbusCalendarView.h"

#include "attendance/bus/SafetySbusDates.h"
#include "platform/foundation/TimeZone.h"
#include "platform/graphics/Font.h"
#include "platform/ui/GestureRecognizer.h"
#include "ui/ColorHex.h"

namespace vq {

namespace {

constexpr int kDaysInWeek = 7;
constexpr double kWeekdayRowHeight = 20;
constexpr const char* kWeekdayNames[kDaysInWeek] = {"日", "一", "二", "三", "四", "五", "六"};

platform::Calendar chinaCalendar()
{
    // Without the named zone the calendar falls back to UTC, as the date formatters do, so both
    // still cut days at the same moment. Weekday 1 is Sunday, matching the first name in
    // kWeekdayNames.
    platform::Calendar calendar(platform::TimeZone::named("Asia/Shanghai").value_or(platform::TimeZone::utc()));
    calendar.setFirstWeekday(1);
    return calendar;
}

}

SafetySbusCalendarView::SafetySbusCalendarView() : m_calendar(chinaCalendar()), m_date(platform::Date::now())
{
    setClipsToBounds(true);
    for (const char* name : kWeekdayNames) {
        auto label = platform::ui::Label::make(name, platform::Font::systemFont(12));
        label->setTextAlignment(platform::TextAlignment::Center);
        label->setTextColor(colorWithHexString("#999999").value_or(platform::Color::black()));
        addSubview(label);
        m_weekdayLabels.push_back(label);
    }
}

std::shared_ptr<SafetySbusCalendarView> SafetySbusCalendarView::make()
{
    auto view = std::make_shared<SafetySbusCalendarView>();
    // The swipe handlers need a weak pointer to the finished view, which a constructor cannot
    // give; a strong one would let the view hold itself alive through its own recognizers.
    std::weak_ptr<SafetySbusCalendarView> weak = view;
    view->addGestureRecognizer(platform::ui::SwipeGestureRecognizer::make(platform::ui::SwipeGestureRecognizer::Left,
        [weak](platform::ui::GestureRecognizer&) {
            if (auto self = weak.lock())
                self->loadNextPage();
        }));
    view->addGestureRecognizer(platform::ui::SwipeGestureRecognizer::make(platform::ui::SwipeGestureRecognizer::Right,
        [weak](platform::ui::GestureRecognizer&) {
            if (auto self = weak.lock())
                self->loadPreviousPage();
        }));
    return view;
}

void SafetySbusCalendarView::setDate(platform::Date date)
{
    m_date = date;
}

void SafetySbusCalendarView::setWeekModeEnabled(bool enabled)
{
    m_weekMode = enabled;
}

bool SafetySbusCalendarView::isInPageMonth(platform::Date date) const
{
    const auto page = m_calendar.components(m_date);
    const auto day = m_calendar.components(date);
    return page.year == day.year && page.month == day.month;
}

bool SafetySbusCalendarView::isSameDay(platform::Date a, platform::Date b) const
{
    return SafetySbusDates::dayText(a) == SafetySbusDates::dayText(b);
}

// In week mode this counts back from the stored date, in month mode from the first of its month. A
// first day on a Wednesday has weekday 4, so 3 days are taken off and the page opens on the Sunday
// before; a Sunday has weekday 1 and stays.
platform::Date SafetySbusCalendarView::firstShownDay() const
{
    auto start = m_calendar.startOfDay(m_date);
    if (!m_weekMode) {
        const auto parts = m_calendar.components(m_date);
        start = m_calendar.date(parts.year, parts.month, 1);
    }
    const int weekday = m_calendar.components(start).weekday;
    return m_calendar.adding(start, platform::CalendarUnit::day, -(weekday - 1));
}

void SafetySbusCalendarView::reload()
{
    for (const auto& day : m_dayViews)
        day->removeFromSuperview();
    m_dayViews.clear();
    auto day = firstShownDay();
    for (int i = 0; i < rowCount() * kDaysInWeek; ++i) {
        auto view = SafetySbusDayView::make();
        // The flag is left false in week mode, so a week that spans two months shows no day as
        // foreign.
        view->setDay(day, SafetySbusDates::dayText(day), m_calendar.components(day).day, !m_weekMode && !isInPageMonth(day));
        // This view owns its day views and they own their tap handlers, so both captures are weak
        // to avoid a cycle.
        std::weak_ptr<SafetySbusCalendarView> weak = std::static_pointer_cast<SafetySbusCalendarView>(shared_from_this());
        std::weak_ptr<SafetySbusDayView> weakDay = view;
        view->addTarget(platform::ui::Control::TouchUpInside, [weak, weakDay](platform::ui::Control&) {
            auto self = weak.lock();
            auto touched = weakDay.lock();
            if (self && touched && self->didTouchDayView)
                self->didTouchDayView(*touched);
        });
        addSubview(view);
        m_dayViews.push_back(view);
        day = m_calendar.adding(day, platform::CalendarUnit::day, 1);
    }
    // Styling waits until the page is complete, so the callback can already look up other days
    // with dayView.
    for (const auto& view : m_dayViews)
        if (prepareDayView)
            prepareDayView(*view);
    setNeedsLayout();
}

std::shared_ptr<SafetySbusDayView> SafetySbusCalendarView::dayView(const std::string& dayText) const
{
    for (const auto& view : m_dayViews)
        if (view->dayText() == dayText)
            return view;
    return nullptr;
}

void SafetySbusCalendarView::turnPage(int direction)
{
    m_date = m_weekMode ? m_calendar.adding(m_date, platform::CalendarUnit::day, direction * kDaysInWeek)
                        : m_calendar.adding(m_date, platform::CalendarUnit::month, direction);
    reload();
}

void SafetySbusCalendarView::loadNextPage()
{
    turnPage(1);
    if (didLoadNextPage)
        didLoadNextPage();
}

void SafetySbusCalendarView::loadPreviousPage()
{
    turnPage(-1);
    if (didLoadPreviousPage)
        didLoadPreviousPage();
}

void SafetySbusCalendarView::layoutSubviews()
{
    const double width = bounds().width() / kDaysInWeek;
    for (int i = 0; i < kDaysInWeek; ++i)
        m_weekdayLabels[i]->setFrame({i * width, 0, width, kWeekdayRowHeight});
    // With a height of 260 in month mode the rows are (260 - 20) / 6 = 40 high; index 9 then falls
    // in row 1, column 2, at y = 20 + 40 = 60.
    const double rowHeight = (bounds().height() - kWeekdayRowHeight) / rowCount();
    for (std::size_t i = 0; i < m_dayViews.size(); ++i) {
        const auto row = static_cast<double>(i / kDaysInWeek);
        const auto column = static_cast<double>(i % kDaysInWeek);
        m_dayViews[i]->setFrame({column * width, kWeekdayRowHeight + row * rowHeight, width, rowHeight});
    }
}

}
